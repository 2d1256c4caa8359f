#pragma once
// The branch keys: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFKeyFilial : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFKeyFilial(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
