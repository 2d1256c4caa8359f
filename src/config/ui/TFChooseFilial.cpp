#include "config/ui/TFChooseFilial.h"

namespace zt {

TFChooseFilial::TFChooseFilial(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Выбор филиала"), parent), context_(context)
{
}

}  // namespace zt
