#include "academic/ui/TFMarkProgress.h"

namespace zt {

TFMarkProgress::TFMarkProgress(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр оценок в Зарвеле"), parent), context_(context)
{
}

}  // namespace zt
