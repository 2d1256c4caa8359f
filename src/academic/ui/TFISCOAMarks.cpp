#include "academic/ui/TFISCOAMarks.h"

namespace zt {

TFISCOAMarks::TFISCOAMarks(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр оценок в ZADUZU"), parent), context_(context)
{
}

}  // namespace zt
