#pragma once
// The DC++ upload count: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFCalcUploadDC : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFCalcUploadDC(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
