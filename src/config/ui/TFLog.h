#pragma once
// The event log viewer: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFLog : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFLog(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
