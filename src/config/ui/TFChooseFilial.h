#pragma once
// The branch chooser: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFChooseFilial : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFChooseFilial(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
