#pragma once
// The local database: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFLocalBase : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFLocalBase(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
