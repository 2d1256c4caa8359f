#include "notify/ui/TFNews.h"

namespace zt {

TFNews::TFNews(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Архив новостей"), parent), context_(context)
{
}

}  // namespace zt
