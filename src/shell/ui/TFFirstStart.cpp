#include "shell/ui/TFFirstStart.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace zt {

TFFirstStart::TFFirstStart(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    setWindowTitle(QStringLiteral("Первый запуск программы \"Зарвел-Информационный комплекс\""));
}

void TFFirstStart::finish()
{
    hide();
    if (onFinished_)
        onFinished_();
}

void TFFirstStart::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::exit(0);
}

}  // namespace zt
