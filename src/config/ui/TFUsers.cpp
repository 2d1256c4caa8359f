/*
 * Creates the users module window with a fixed caption and keeps the context.
 */
#include "config/ui/TFUsers.h"

namespace zt {

TFUsers::TFUsers(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление пользователями"), parent), context_(context)
{
}

}  // namespace zt
