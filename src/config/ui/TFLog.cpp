#include "config/ui/TFLog.h"

namespace zt {

TFLog::TFLog(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр событий"), parent), context_(context)
{
}

}  // namespace zt
