#pragma once
// Course-work themes: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFThemeCurs : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFThemeCurs(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
