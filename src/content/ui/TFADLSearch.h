#pragma once
// The DC++ ADL search file: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFADLSearch : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFADLSearch(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
