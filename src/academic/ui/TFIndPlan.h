#pragma once
// Removal of individual plans: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFIndPlan : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFIndPlan(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
