#pragma once
// The transport packages: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFTransportPackage : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFTransportPackage(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
