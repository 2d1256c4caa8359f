#include "academic/ui/TFTracertMark.h"

namespace zt {

TFTracertMark::TFTracertMark(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Трассировка оценки"), parent), context_(context)
{
}

}  // namespace zt
