#pragma once
// The digital library: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFLibary : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFLibary(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
