#pragma once
// Actions 16 and 46 read the local database: without LocalBase.mdb they tell why and do
// not open their module.

namespace zt {

struct AppContext;

class MainLocalBaseGate {
public:
    // True when the module may open; otherwise the dialog has been shown.
    static bool allows(AppContext& context, int action);
};

}  // namespace zt
