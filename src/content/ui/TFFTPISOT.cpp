#include "content/ui/TFFTPISOT.h"

namespace zt {

TFFTPISOT::TFFTPISOT(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Скачивание контента "), parent), context_(context)
{
}

}  // namespace zt
