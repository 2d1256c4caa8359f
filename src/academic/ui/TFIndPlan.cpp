#include "academic/ui/TFIndPlan.h"

namespace zt {

TFIndPlan::TFIndPlan(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Удаление индивидуальных планов"), parent), context_(context)
{
}

}  // namespace zt
