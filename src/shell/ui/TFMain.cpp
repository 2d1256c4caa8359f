#include "shell/ui/TFMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/LogPane.h"

namespace zt {

TFMain::TFMain(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), context_(context)
{
    setWindowTitle(QStringLiteral("Зарвел-Информационный комплекс"));
    resize(DesignWidth, DesignHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    mainLog_ = new LogPane(this);
    mainLog_->setObjectName(QStringLiteral("MainLog"));
    mainLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mainLog_);
}

// Leaves the event loop directly: asking every window to close first would let the
// module windows, which only hide when closed, bring this window back.
void TFMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::exit(0);
}

}  // namespace zt
