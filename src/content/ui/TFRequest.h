#pragma once
// Product orders: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFRequest : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFRequest(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
