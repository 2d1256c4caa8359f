#include "content/ui/TFFTPSend.h"

namespace zt {

TFFTPSend::TFFTPSend(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Отправка/получение заказов"), parent), context_(context)
{
}

}  // namespace zt
