#include "academic/ui/TFAccessRORUD.h"

namespace zt {

TFAccessRORUD::TFAccessRORUD(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление доступом авторизацией в ZADUZU"), parent), context_(context)
{
}

}  // namespace zt
