#include "content/ui/TFCalcUploadDC.h"

namespace zt {

TFCalcUploadDC::TFCalcUploadDC(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Подсчет отданного контента"), parent), context_(context)
{
}

}  // namespace zt
