#include "dbservice/ui/TFRescueLogins.h"

namespace zt {

TFRescueLogins::TFRescueLogins(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Восстановление прав"), parent), context_(context)
{
}

}  // namespace zt
