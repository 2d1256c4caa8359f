#pragma once
// Monitor of running testing-system sessions: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFScannerSessionRORUD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFScannerSessionRORUD(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
