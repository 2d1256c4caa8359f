#include "dbservice/ui/TFErrorLogZarvelStudent.h"

namespace zt {

TFErrorLogZarvelStudent::TFErrorLogZarvelStudent(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр лога ошибок из \"Зарвел-студент\""), parent), context_(context)
{
}

}  // namespace zt
