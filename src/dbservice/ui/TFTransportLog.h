#pragma once
// The transport log: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFTransportLog : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFTransportLog(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
