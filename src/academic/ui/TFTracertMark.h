#pragma once
// Tracing of a testing-system mark: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFTracertMark : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFTracertMark(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
