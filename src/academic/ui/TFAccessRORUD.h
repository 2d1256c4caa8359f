#pragma once
// Testing-system access: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFAccessRORUD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAccessRORUD(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
