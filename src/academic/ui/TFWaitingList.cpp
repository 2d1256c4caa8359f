#include "academic/ui/TFWaitingList.h"

namespace zt {

TFWaitingList::TFWaitingList(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Удаление листа ожидания"), parent), context_(context)
{
}

}  // namespace zt
