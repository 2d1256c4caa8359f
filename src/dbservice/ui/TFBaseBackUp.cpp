#include "dbservice/ui/TFBaseBackUp.h"

namespace zt {

TFBaseBackUp::TFBaseBackUp(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Обслуживание баз"), parent), context_(context)
{
}

}  // namespace zt
