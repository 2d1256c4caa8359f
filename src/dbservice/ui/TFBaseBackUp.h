#pragma once
// Backup of the branch databases: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFBaseBackUp : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFBaseBackUp(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
