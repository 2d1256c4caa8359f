#include "content/ui/TFADLSearch.h"

namespace zt {

TFADLSearch::TFADLSearch(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление файлом ADLSearch.xml"), parent), context_(context)
{
}

}  // namespace zt
