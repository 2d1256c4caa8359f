#include "academic/ui/TFThemeCurs.h"

namespace zt {

TFThemeCurs::TFThemeCurs(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Темы для работ"), parent), context_(context)
{
}

}  // namespace zt
