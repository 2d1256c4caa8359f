#pragma once
// Test and questionnaire results: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFAnketa : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAnketa(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
