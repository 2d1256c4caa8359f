#include "content/ui/TFFastDownLoad.h"

namespace zt {

TFFastDownLoad::TFFastDownLoad(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Загрузка файлов"), parent), context_(context)
{
}

}  // namespace zt
