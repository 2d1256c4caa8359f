#pragma once
// The About window of the program.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFAbout : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAbout(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
