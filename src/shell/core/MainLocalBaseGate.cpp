/*
 * Checks that LocalBase.mdb exists in the program folder before actions 16 and 46 open their
 * modules; without it, a danger dialog explains what is unavailable.
 */
#include "shell/core/MainLocalBaseGate.h"

#include <filesystem>

#include "config/core/AppContext.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/Dialogs.h"

namespace zt {

bool MainLocalBaseGate::allows(AppContext& context, int action)
{
    if (std::filesystem::exists(LocalBaseConnection::file(context.programFolder)))
        return true;
    std::vector<std::string> lines{"Файл локальной базы \"LocalBase.mdb\" не найден в корневой папке програмы.",
                                   "Все функции связанные с локальной базой данных недоступны."};
    // Action 46 gets the version-check line; any other action, such as 16, gets the base-restore
    // line.
    if (action == 46)
        lines.push_back("Модуль проверки версии ПО извлекает из локальной базы информацию об установленных ваших "
                        "приложениях.");
    else
        lines.push_back("Модуль восстановления баз извлекает из локальной базы информацию о профилях SQL серверов.");
    lines.push_back("Загрузить локальную базу вы можете из модуля обновлений.");
    context.dialogs.tell("Внимание", DialogIcon::Danger, lines);
    return false;
}

}  // namespace zt
