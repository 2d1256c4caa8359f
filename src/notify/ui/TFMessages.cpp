/*
 * Shows the branch's personal messages as a checkable list of headers, with a form and an HTML
 * view for the selected one. Server calls go through PersonalMessages inside BackgroundJob::run.
 * Every result passes through present, which replaces messages_ and rebuilds the list. The list
 * row and the index into messages_ stay aligned, and showMessage and deleteTicked both depend on
 * that. Rows are read anew on each showing, and the post-sign-in chain can do the same from its
 * worker thread.
 */
#include "notify/ui/TFMessages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QThread>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "platform/Launcher.h"
#include "widgets/BackgroundJob.h"
#include "widgets/HtmlView.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The module is created in the initialiser list, so it exists before any control can trigger a
// refresh.
TFMessages::TFMessages(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Уведомления"), parent), context_(context),
      module_(std::make_unique<PersonalMessages>(context))
{
    buildControls();
    buildMenu();
    resize(800, 520);
}

TFMessages::~TFMessages() = default;

QLineEdit* TFMessages::readOnlyField(const char* name)
{
    // The object name set below lets the field be found by name.
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

void TFMessages::buildControls()
{
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("MessageList"));
    list_->setFixedWidth(260);
    // Selecting a row shows its message at once; present silences this while it rebuilds the list.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { showMessage(row); });
    sender_ = readOnlyField("From");
    dateSend_ = readOnlyField("DateSend");
    header_ = readOnlyField("Header");
    text_ = new HtmlView(this);
    text_->setObjectName(QStringLiteral("MessageText"));
    connect(text_, &HtmlView::linkActivated, this, [this](const QUrl& url) {
        // Only web links are handed to the launcher; any other link in a message does nothing.
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            context_.launcher.openDocument(url.toString().toStdString());
    });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("От:"), sender_);
    fields->addRow(QStringLiteral("Дата отправки:"), dateSend_);
    fields->addRow(QStringLiteral("Тема:"), header_);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(text_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(right, 1);
}

void TFMessages::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("MessageMenu"));
    connect(menu_->addAction(QString::fromUtf8(DeleteTickedCaption)), &QAction::triggered, this,
            [this] { deleteTicked(); });
    connect(menu_->addAction(QString::fromUtf8(DeleteAllCaption)), &QAction::triggered, this, [this] { deleteAll(); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's position is in viewport coordinates, so it is mapped from the viewport, not
    // the list, to place the menu under the cursor.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
}

void TFMessages::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    refreshMessages();
}

void TFMessages::refreshMessages()
{
    // The server is asked inside the background job and the result is presented here on the UI
    // thread.
    present(BackgroundJob::run([this] { return module_->refresh(); }));
}

bool TFMessages::refreshFromChain()
{
    auto messages = module_->refresh();
    // Computed before present moves the list away, since the moved-from vector could no longer be
    // tested.
    const bool any = messages && !messages->empty();
    // On the window's own thread present is called directly, since a blocking queued call to one's
    // own thread would deadlock; from the worker, blocking keeps the captured local alive until
    // present has run.
    if (QThread::currentThread() == thread())
        present(std::move(messages));
    else
        QMetaObject::invokeMethod(
            this, [this, &messages] { present(std::move(messages)); }, Qt::BlockingQueuedConnection);
    return any;
}

void TFMessages::present(std::optional<std::vector<PersonalMessage>> messages)
{
    // A failed read has already been reported; returning keeps the old list, its selection and the
    // shown message.
    if (!messages)
        return;
    messages_ = std::move(*messages);
    // Without the blocker, clearing and refilling would emit row changes and showMessage would
    // fill the form from the new list mid-rebuild.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const PersonalMessage& message : messages_) {
        auto* item = new QListWidgetItem(qt(message.header), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // No row is selected after the rebuild, so the form is emptied and the hint page shown instead
    // of a stale message.
    sender_->clear();
    dateSend_->clear();
    header_->clear();
    text_->showPage(QString::fromUtf8(PersonalMessages::HintPage));
}

void TFMessages::showMessage(int position)
{
    // Also guards the -1 that Qt sends when the list has no current row.
    if (position < 0 || static_cast<std::size_t>(position) >= messages_.size())
        return;
    const PersonalMessage& message = messages_[static_cast<std::size_t>(position)];
    sender_->setText(qt(message.sender));
    dateSend_->setText(qt(message.dateSend));
    header_->setText(qt(message.header));
    text_->showPage(qt(PersonalMessages::messagePage(message)));
}

void TFMessages::deleteTicked()
{
    std::vector<PersonalMessage> ticked;
    // Stops at the shorter of the list and messages_, so a row without a message behind it is
    // never read. Whole messages are copied, so the deletes use the IDs seen now.
    for (int row = 0; row < list_->count() && static_cast<std::size_t>(row) < messages_.size(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked)
            ticked.push_back(messages_[static_cast<std::size_t>(row)]);
    present(BackgroundJob::run([this, &ticked] { return module_->deleteTicked(ticked); }));
}

void TFMessages::deleteAll()
{
    present(BackgroundJob::run([this] { return module_->deleteAll(); }));
}

}  // namespace zt
