#pragma once
// Database installation from backup: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFRestoreBase : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFRestoreBase(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
