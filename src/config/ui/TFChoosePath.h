#pragma once
// The path chooser: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFChoosePath : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFChoosePath(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
