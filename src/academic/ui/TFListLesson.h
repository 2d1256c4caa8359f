#pragma once
// The academic performance and debt report: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFListLesson : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFListLesson(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
