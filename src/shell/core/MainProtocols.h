#pragma once
// Action 9, "Создание протоколов": after a confirmation, the testing system's protocols are
// created by a stored procedure of dbRORUDResult. Run off the UI thread.

#include <string>

namespace zt {

struct AppContext;

class MainProtocols {
public:
    static std::string statement();
    // False when the user declined or the server failed (after the error box).
    static bool create(AppContext& context);
};

}  // namespace zt
