#pragma once
// Payment order printing: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFPrintPay : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFPrintPay(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
