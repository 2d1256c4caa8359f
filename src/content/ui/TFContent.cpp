#include "content/ui/TFContent.h"

namespace zt {

TFContent::TFContent(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Статистика заполнения контента"), parent), context_(context)
{
}

}  // namespace zt
