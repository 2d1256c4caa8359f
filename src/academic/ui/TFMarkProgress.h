#pragma once
// Marks in dbProgress: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFMarkProgress : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFMarkProgress(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
