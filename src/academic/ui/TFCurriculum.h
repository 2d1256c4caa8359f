#pragma once
// Curricula viewer: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFCurriculum : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFCurriculum(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
