#pragma once
// The student application's error log: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFErrorLogZarvelStudent : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFErrorLogZarvelStudent(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
