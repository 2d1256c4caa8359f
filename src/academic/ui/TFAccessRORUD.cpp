/*
 * Shows the blocked and allowed access entries of RorudAccess as two check lists and changes them
 * from a context menu. refresh loads both lists off the UI thread and keeps them in lists_, whose
 * entries map item i of a list back to entries[i]. blockChecked and unblockChecked collect the
 * checked entries of one list, hand them to block or unblock, and reload. The guard is given
 * refresh and keeps a change from starting while another action holds it.
 */
#include "academic/ui/TFAccessRORUD.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

const QStringList HelpLines = {
    "Данный модуль позволяет запрещать вход в ",
    "систему ZADUZU.",
    "",
    "Данный модуль не блокирует вход в ZADUZU, если ",
    "студент уже вошел в систему, но предотвращает ",
    "последущий вход в систему.",
    "",
    "Блокировка студентов происходит очисткой номера ",
    "контракта в базе dbProgressRegister.",
    "Разблокировка возвращает номер контракта ",
    "студенту.",
    "",
    "После создания листа ожидания доступ снова ",
    "возращается всем студентам, для которых он ",
    "создавался.",
};

}  // namespace

TFAccessRORUD::TFAccessRORUD(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление доступом авторизацией в ZADUZU"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setPlainText(QStringLiteral("Log"));
    // The core is made after the log pane, since it is given a reference to it.
    core_ = std::make_unique<RorudAccess>(context_, *log_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    blocked_ = newList("Blocked");
    allowed_ = newList("Allowed");
    pages_->addTab(blocked_, QStringLiteral("Заблокированные"));
    pages_->addTab(allowed_, QStringLiteral("Разрешенные"));
    auto* help = new QPlainTextEdit(HelpLines.join(QLatin1Char('\n')), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setReadOnly(true);

    auto* top = new QHBoxLayout;
    top->addWidget(pages_, 3);
    top->addWidget(help, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(log_, 2);
    guard_ = new WindowWorkGuard(*this, [this] { refresh(); });
    resize(720, 520);
}

TFAccessRORUD::~TFAccessRORUD() = default;

QListWidget* TFAccessRORUD::newList(const char* name)
{
    auto* list = new QListWidget(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda keeps the list pointer, so one handler serves both lists and the menu knows which
    // one was clicked.
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& at) { showMenu(*list, at); });
    return list;
}

void TFAccessRORUD::showMenu(QListWidget& list, const QPoint& at)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Выделить всех"), this, [this, &list] { checkAll(list, true); });
    menu.addAction(QStringLiteral("Снять выделение"), this, [this, &list] { checkAll(list, false); });
    // Only the action that fits the page is offered: unblock on the blocked list, block on the
    // allowed one.
    if (&list == blocked_)
        menu.addAction(QStringLiteral("Разблокировать выделенных"), this, [this] { unblockChecked(); });
    else
        menu.addAction(QStringLiteral("Заблокировать выделенных"), this, [this] { blockChecked(); });
    // The click point is in viewport coordinates and is mapped to the screen to place the menu.
    menu.exec(list.viewport()->mapToGlobal(at));
}

void TFAccessRORUD::checkAll(QListWidget& list, bool checked)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFAccessRORUD::fill(QListWidget& list, const std::vector<AccessEntry>& entries)
{
    list.clear();
    for (const AccessEntry& entry : entries) {
        // Items are added in the order of entries, and checked relies on that order to map rows
        // back.
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

std::vector<AccessEntry> TFAccessRORUD::checked(const QListWidget& list, const std::vector<AccessEntry>& entries)
{
    std::vector<AccessEntry> result;
    // Row i stands for entries[i]. The loop stops at the shorter of the two, so a list and entries
    // of unequal size never index past either.
    for (int i = 0; i < list.count() && i < static_cast<int>(entries.size()); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            result.push_back(entries[static_cast<std::size_t>(i)]);
    return result;
}

// A failed load empties both lists, so no stale entry can be blocked or unblocked.
void TFAccessRORUD::refresh()
{
    const auto lists = BackgroundJob::run([this] { return core_->refresh(); });
    lists_ = lists ? *lists : AccessLists{};
    fill(*blocked_, lists_.blocked);
    fill(*allowed_, lists_.allowed);
}

void TFAccessRORUD::blockChecked()
{
    // Block acts on the checked rows of the allowed list and unblock on those of the blocked list,
    // each paired with the entries that filled it.
    changeChecked(*allowed_, lists_.allowed, &RorudAccess::block);
}

void TFAccessRORUD::unblockChecked()
{
    changeChecked(*blocked_, lists_.blocked, &RorudAccess::unblock);
}

// The lists are loaded again afterwards in every case, as far as the pass got or not.
void TFAccessRORUD::changeChecked(const QListWidget& list, const std::vector<AccessEntry>& entries,
                                  int (RorudAccess::*change)(const std::vector<AccessEntry>&))
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    // The checked entries are collected before the job, so the job works only on this copy and
    // never reads the list.
    const auto chosen = checked(list, entries);
    BackgroundJob::run([&] { return (core_.get()->*change)(chosen); });
    // refresh is called directly, while this run still holds the guard, so the reload follows the
    // change inside the same run.
    refresh();
}

}  // namespace zt
