#pragma once
// Rights repair by role map: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFRescueLogins : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFRescueLogins(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
