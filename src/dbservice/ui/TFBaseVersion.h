#pragma once
// Database version check: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFBaseVersion : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFBaseVersion(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
