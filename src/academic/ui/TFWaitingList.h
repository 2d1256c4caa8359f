#pragma once
// Waiting list removal: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFWaitingList : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFWaitingList(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
