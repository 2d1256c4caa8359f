#pragma once
// The news archive: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFNews : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFNews(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
