#pragma once
// Marks of the testing system: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFISCOAMarks : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFISCOAMarks(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
