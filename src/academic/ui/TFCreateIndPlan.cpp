#include "academic/ui/TFCreateIndPlan.h"

namespace zt {

TFCreateIndPlan::TFCreateIndPlan(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Групповое создание индивидуального плана"), parent), context_(context)
{
}

}  // namespace zt
