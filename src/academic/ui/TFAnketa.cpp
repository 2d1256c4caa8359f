#include "academic/ui/TFAnketa.h"

namespace zt {

TFAnketa::TFAnketa(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Формирование отчета по тестированию и анкетированию"), parent), context_(context)
{
}

}  // namespace zt
