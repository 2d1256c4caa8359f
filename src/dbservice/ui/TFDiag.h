#pragma once
// System diagnostics: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFDiag : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFDiag(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
