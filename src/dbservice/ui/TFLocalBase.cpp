#include "dbservice/ui/TFLocalBase.h"

namespace zt {

TFLocalBase::TFLocalBase(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Локальная база"), parent), context_(context)
{
}

}  // namespace zt
