#pragma once
// Product name lookup for a ZIP file: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFNameProduct : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFNameProduct(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
