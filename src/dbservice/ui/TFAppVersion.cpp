#include "dbservice/ui/TFAppVersion.h"

namespace zt {

TFAppVersion::TFAppVersion(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Проверка версии программного обеспечения"), parent), context_(context)
{
}

}  // namespace zt
