#pragma once
// The branch users: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFUsers : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFUsers(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
