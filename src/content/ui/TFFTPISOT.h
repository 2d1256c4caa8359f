#pragma once
// Content download from the content servers: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFFTPISOT : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFFTPISOT(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
