#pragma once
// Payments view: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFPay : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFPay(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
