#include "academic/ui/TFPrintPay.h"

namespace zt {

TFPrintPay::TFPrintPay(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Печать платежек"), parent), context_(context)
{
}

}  // namespace zt
