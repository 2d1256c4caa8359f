#include "academic/ui/TFScannerSessionRORUD.h"

namespace zt {

TFScannerSessionRORUD::TFScannerSessionRORUD(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Мониторинг запущенных занятий в ZADUZU"), parent), context_(context)
{
}

}  // namespace zt
