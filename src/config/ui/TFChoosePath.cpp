#include "config/ui/TFChoosePath.h"

namespace zt {

TFChoosePath::TFChoosePath(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Выбор пути"), parent), context_(context)
{
}

}  // namespace zt
