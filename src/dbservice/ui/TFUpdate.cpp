#include "dbservice/ui/TFUpdate.h"

namespace zt {

TFUpdate::TFUpdate(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Информация об обновлении"), parent), context_(context)
{
}

}  // namespace zt
