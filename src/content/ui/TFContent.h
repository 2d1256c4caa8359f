#pragma once
// Content statistics: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFContent : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFContent(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
