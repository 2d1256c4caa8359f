#pragma once
// Content distribution across the branch servers: the module's window.

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;

class TFSyncContent : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFSyncContent(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace zt
