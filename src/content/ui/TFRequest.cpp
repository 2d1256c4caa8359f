#include "content/ui/TFRequest.h"

namespace zt {

TFRequest::TFRequest(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Модуль формирования/получения заказов учебных продуктов"), parent), context_(context)
{
}

}  // namespace zt
