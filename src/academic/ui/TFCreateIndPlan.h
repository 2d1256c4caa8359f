#pragma once
// Group creation of individual plans: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFCreateIndPlan : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFCreateIndPlan(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
