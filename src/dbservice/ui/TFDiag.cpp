#include "dbservice/ui/TFDiag.h"

namespace zt {

TFDiag::TFDiag(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Диагностика системы"), parent), context_(context)
{
}

}  // namespace zt
