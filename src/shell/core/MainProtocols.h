#pragma once
// Action 9, "Создание протоколов": after a confirmation, the testing system's protocols are
// created by a stored procedure of dbRORUDResult. Run off the UI thread.

#include <string>

namespace zt {

struct AppContext;

class MainProtocols {
public:
    static constexpr const char* ConnectionFailed =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbRORUDResult, а "
        "так же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой "
        "данных";

    static std::string statement();
    // False when the user declined or the server failed (after the error box, which blames
    // the connection only when it was the connection that failed).
    static bool create(AppContext& context);
};

}  // namespace zt
