#include "notify/ui/TFMessages.h"

namespace zt {

TFMessages::TFMessages(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Уведомления"), parent), context_(context)
{
}

}  // namespace zt
