#pragma once
// Order exchange through the file exchanger: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFFTPSend : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFFTPSend(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
