#include "dbservice/ui/TFRestoreBase.h"

namespace zt {

TFRestoreBase::TFRestoreBase(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Установка баз"), parent), context_(context)
{
}

}  // namespace zt
