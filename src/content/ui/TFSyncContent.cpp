#include "content/ui/TFSyncContent.h"

namespace zt {

TFSyncContent::TFSyncContent(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Распределение контента"), parent), context_(context)
{
}

}  // namespace zt
