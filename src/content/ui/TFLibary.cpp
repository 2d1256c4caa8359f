#include "content/ui/TFLibary.h"

namespace zt {

TFLibary::TFLibary(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление цифровой библиотекой"), parent), context_(context)
{
}

}  // namespace zt
