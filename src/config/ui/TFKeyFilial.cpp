#include "config/ui/TFKeyFilial.h"

namespace zt {

TFKeyFilial::TFKeyFilial(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Ключи филиала"), parent), context_(context)
{
}

}  // namespace zt
