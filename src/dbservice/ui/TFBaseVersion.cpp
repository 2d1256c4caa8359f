#include "dbservice/ui/TFBaseVersion.h"

namespace zt {

TFBaseVersion::TFBaseVersion(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Сверка версии баз."), parent), context_(context)
{
}

}  // namespace zt
