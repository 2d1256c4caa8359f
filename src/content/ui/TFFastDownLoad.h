#pragma once
// Fast download of files: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFFastDownLoad : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFFastDownLoad(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
