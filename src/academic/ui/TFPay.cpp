#include "academic/ui/TFPay.h"

namespace zt {

TFPay::TFPay(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр платежек"), parent), context_(context)
{
}

}  // namespace zt
