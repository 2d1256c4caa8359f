#include "shell/ui/TFAbout.h"

namespace zt {

TFAbout::TFAbout(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("О программе"), parent), context_(context)
{
}

}  // namespace zt
