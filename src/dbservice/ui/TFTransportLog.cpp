#include "dbservice/ui/TFTransportLog.h"

namespace zt {

TFTransportLog::TFTransportLog(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр лога транспорта"), parent), context_(context)
{
}

}  // namespace zt
