#include "dbservice/ui/TFTransportPackage.h"

namespace zt {

TFTransportPackage::TFTransportPackage(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр пакетов транспорта"), parent), context_(context)
{
}

}  // namespace zt
