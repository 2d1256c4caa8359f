/*
 * Turns the action table into Qt actions, the menu bar, the icon tool bar and the text-only
 * student tool bar. The actions are kept by number, and each one emits triggered with its number.
 * All of them start disabled and are only ever enabled. Enabling an order-exchange action also
 * inserts it into the menu of its neighbour action the first time.
 */
#include "shell/ui/MainActionSet.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "shell/core/MainActions.h"

namespace zt {
namespace {

struct ToolBarPicture {
    QStyle::StandardPixmap standard;
    const char* file;  // the style's own 32-pixel image of it, when it has one
};

// Pictures of the tool bar's actions, from the platform style's set.
ToolBarPicture pictureOf(int number)
{
    switch (number) {
    case 3: return {QStyle::SP_BrowserReload, "refresh"};
    case 1: return {QStyle::SP_FileDialogDetailedView, "viewdetailed"};
    case 5: return {QStyle::SP_MessageBoxInformation, nullptr};
    case 12: return {QStyle::SP_ArrowDown, "down"};
    case 11: return {QStyle::SP_DirOpenIcon, "diropen"};
    case 32: return {QStyle::SP_FileDialogInfoView, "fileinfo"};
    case 35: return {QStyle::SP_FileDialogContentsView, "filecontents"};
    case 40: return {QStyle::SP_FileDialogNewFolder, "newdirectory"};
    case 14: return {QStyle::SP_TrashIcon, "trash"};
    case 15: return {QStyle::SP_DriveHDIcon, "harddrive"};
    case 18: return {QStyle::SP_DialogApplyButton, "standardbutton-apply"};
    case 25: return {QStyle::SP_FileIcon, "file"};
    // SP_CustomBase marks "no picture"; createActions tests for it and leaves those actions
    // without an icon.
    default: return {QStyle::SP_CustomBase, nullptr};
    }
}

// One image per picture: the style's full icon decodes every size it carries (up to 128
// pixels) at once, which made a seventh of the program's start-up.
QIcon toolBarIcon(const ToolBarPicture& picture, QWidget* window)
{
    if (picture.file) {
        // The file name picks one fixed 32-pixel resource, for example "refresh" becomes
        // ".../refresh-32.png".
        QIcon icon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-32.png").arg(QLatin1String(picture.file)));
        if (!icon.isNull())
            return icon;
    }
    // This is reached for entries without a file name (number 5) and when the resource is missing.
    return window->style()->standardIcon(picture.standard);
}

}  // namespace

MainActionSet::MainActionSet(QWidget* window) : QObject(window)
{
    createActions(window);
    buildMenuBar(window);
    buildToolBars(window);
    // This must come after buildMenuBar, because enabling an order-exchange action searches
    // menuBar_ for its neighbour.
    enable(MainActions::alwaysEnabled());
}

void MainActionSet::createActions(QWidget* window)
{
    for (const MainAction& entry : MainActions::all()) {
        // The menu caption is used when present; the short caption always becomes the tooltip.
        auto* action = new QAction(QString::fromUtf8(entry.menuCaption ? entry.menuCaption : entry.caption), this);
        action->setObjectName(QStringLiteral("Action%1").arg(entry.number));
        action->setToolTip(QString::fromUtf8(entry.caption));
        if (const ToolBarPicture picture = pictureOf(entry.number); picture.standard != QStyle::SP_CustomBase)
            action->setIcon(toolBarIcon(picture, window));
        action->setEnabled(false);
        const int number = entry.number;
        // The number is copied into the lambda, so the signal carries the table number rather than
        // a pointer to the action.
        connect(action, &QAction::triggered, this, [this, number] { emit triggered(number); });
        // Later lookups use at(), which throws std::out_of_range for a number that is not in the
        // table.
        actions_[entry.number] = action;
    }
}

void MainActionSet::buildMenuBar(QWidget* window)
{
    menuBar_ = new QMenuBar(window);
    menuBar_->setObjectName(QStringLiteral("MainMenu"));
    for (const MainMenu& entry : MainActions::menus()) {
        QMenu* menu = menuBar_->addMenu(QString::fromUtf8(entry.title));
        for (int number : entry.items) {
            if (number == MainActions::Separator) {
                menu->addSeparator();
                continue;
            }
            if (!MainActions::byNumber(number).hiddenInMenu) {
                // The same QAction is shared by the menu and the tool bar, so enabling it once
                // enables it in both.
                menu->addAction(actions_.at(number));
                continue;
            }
            // A hidden QAction is also a disabled one: the menu holds an invisible stand-in,
            // so the action itself keeps its enabled state.
            QAction* standIn = menu->addAction(actions_.at(number)->text());
            standIn->setObjectName(QStringLiteral("MenuPlace%1").arg(number));
            standIn->setVisible(false);
        }
    }
}

void MainActionSet::buildToolBars(QWidget* window)
{
    toolBar_ = new QToolBar(window);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int number : MainActions::toolBar()) {
        if (number == MainActions::Separator)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(actions_.at(number));
    }
    // The student tool bar has buttons of its own, with the student captions; they share
    // the enabled state of their actions.
    studentToolBar_ = new QToolBar(window);
    studentToolBar_->setObjectName(QStringLiteral("StudentToolBar"));
    studentToolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int number : MainActions::studentToolBar()) {
        const MainAction& entry = MainActions::byNumber(number);
        auto* button = new QToolButton(studentToolBar_);
        button->setObjectName(QStringLiteral("StudentButton%1").arg(number));
        button->setText(QString::fromUtf8(entry.studentCaption ? entry.studentCaption : entry.caption));
        QAction* action = actions_.at(number);
        // The button copies the action's state now, and changed keeps it in step afterwards; a
        // click triggers the action, which emits triggered(number).
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        QAction* place = studentToolBar_->addWidget(button);
        // Hiding the placeholder action hides the button while keeping it on the bar.
        place->setVisible(!MainActions::hiddenOnStudentBar(number));
    }
    studentToolBar_->setVisible(false);
}

QAction* MainActionSet::action(int number) const { return actions_.at(number); }

void MainActionSet::enable(const std::set<int>& numbers)
{
    for (int number : numbers) {
        // Placement happens before enabling, so the action shows up in its menu in the same call.
        if (MainActions::orderExchangeActions().count(number))
            placeOrderExchangeAction(number);
        actions_.at(number)->setEnabled(true);
    }
}

void MainActionSet::placeOrderExchangeAction(int number)
{
    QAction* action = actions_.at(number);
    // An action that has already been added to any menu or bar is left where it is, which is what
    // makes the placement happen only once.
    if (!action->associatedObjects().isEmpty())
        return;
    QAction* neighbour = actions_.at(MainActions::OrderExchangeMenuNeighbour);
    // Only the top-level menus are searched. If no menu holds the neighbour, the action is put
    // nowhere.
    for (QAction* entry : menuBar_->actions()) {
        QMenu* menu = entry->menu();
        if (!menu || !menu->actions().contains(neighbour))
            continue;
        const auto items = menu->actions();
        const int at = static_cast<int>(items.indexOf(neighbour));
        // After the neighbour and the order-exchange actions placed before this one.
        int next = at + 1;
        // The number is read back from the object name: "Action17".mid(6) gives "17". The loop
        // walks past the order-exchange actions already placed, so a new one goes after them.
        while (next < items.size() && MainActions::orderExchangeActions().count(items[next]->objectName().mid(6).toInt()))
            ++next;
        // A null "before" appends the action at the end of the menu.
        menu->insertAction(next < items.size() ? items[next] : nullptr, action);
        return;
    }
}

std::set<int> MainActionSet::enabledNumbers() const
{
    std::set<int> numbers;
    // std::map iterates in key order, so the set is built in ascending number order.
    for (const auto& [number, action] : actions_)
        if (action->isEnabled())
            numbers.insert(number);
    return numbers;
}

}  // namespace zt
