#pragma once
// Personal messages between branches: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFMessages : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFMessages(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
