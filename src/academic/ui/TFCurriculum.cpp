#include "academic/ui/TFCurriculum.h"

namespace zt {

TFCurriculum::TFCurriculum(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр учебных планов"), parent), context_(context)
{
}

}  // namespace zt
