#pragma once
// Self-update: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFUpdate : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFUpdate(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
