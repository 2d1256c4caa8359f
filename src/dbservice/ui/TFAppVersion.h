#pragma once
// Software version check: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFAppVersion : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAppVersion(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
