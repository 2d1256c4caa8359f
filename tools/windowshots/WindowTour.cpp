#include "windowshots/WindowTour.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>

namespace zt {
namespace {

QString className(const QWidget& window)
{
    QString name = QString::fromLatin1(window.metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// The nearest tab widget holding the widget, or none.
QTabWidget* enclosingTabs(const QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            return tabs;
    return nullptr;
}

// The tab widgets of the window directly inside `outer` (none: at the window's top level).
QList<QTabWidget*> tabWidgetsIn(QWidget& window, const QTabWidget* outer)
{
    QList<QTabWidget*> found;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        if (tabs->window() == &window && enclosingTabs(tabs) == outer)
            found << tabs;
    return found;
}

void visitTabsIn(QWidget& window, const QTabWidget* outer, const QString& view, const WindowTour::Visit& visit);

// Every tab in turn, and inside each tab the tab widgets it holds; the tab shown before is
// already part of `view` and is chosen again at the end.
void visitTabWidget(QWidget& window, QTabWidget& tabs, const QString& view, const WindowTour::Visit& visit)
{
    const int shown = tabs.currentIndex();
    for (int i = 0; i < tabs.count(); ++i) {
        if (!tabs.isTabEnabled(i) || !tabs.isTabVisible(i))
            continue;
        const QString tabView = view + QStringLiteral(".tab%1").arg(i);
        if (i != shown) {
            tabs.setCurrentIndex(i);
            WindowTour::settle();
            visit(window, tabView);
        }
        visitTabsIn(window, &tabs, i == shown ? view : tabView, visit);
    }
    tabs.setCurrentIndex(shown);
}

void visitTabsIn(QWidget& window, const QTabWidget* outer, const QString& view, const WindowTour::Visit& visit)
{
    const QList<QTabWidget*> tabWidgets = tabWidgetsIn(window, outer);
    for (qsizetype t = 0; t < tabWidgets.size(); ++t) {
        if (!tabWidgets[t]->isVisible())
            continue;
        const QString prefix = tabWidgets.size() > 1 ? QStringLiteral(".tabs%1").arg(t) : QString();
        visitTabWidget(window, *tabWidgets[t], view + prefix, visit);
    }
}

}  // namespace

// A window that keeps its workers busy (a monitor on a timer) is given up to a minute.
void WindowTour::settle()
{
    QElapsedTimer waited;
    waited.start();
    for (int quietRounds = 0; quietRounds < 3 && waited.elapsed() < 60000;) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(20);
        const bool busy = QThreadPool::globalInstance()->activeThreadCount() > 0;
        quietRounds = busy ? 0 : quietRounds + 1;
    }
}

void WindowTour::visit(const std::vector<QWidget*>& windows, const Visit& visit, const Stage& stage)
{
    for (QWidget* window : windows) {
        const bool wasVisible = window->isVisible();
        window->show();
        window->raise();
        window->activateWindow();
        settle();
        if (stage) {
            stage(*window);
            settle();
        }
        if (!window->isVisible())
            continue;  // the stage showed it its own way
        visit(*window, className(*window));
        visitTabsIn(*window, nullptr, className(*window), visit);
        if (!wasVisible)
            window->hide();
        settle();
    }
}

}  // namespace zt
