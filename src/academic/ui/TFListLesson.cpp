#include "academic/ui/TFListLesson.h"

namespace zt {

TFListLesson::TFListLesson(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Отчет академической успеваемости студента"), parent), context_(context)
{
}

}  // namespace zt
