/*
 * Either collects the help-desk news through HelpDeskNews or, once shown, displays the stored
 * archive page in one HTML view. collectHelpDeskNews switches to collection mode and then collects
 * on the caller's thread. Showing the window switches to archive mode and loads the page from
 * NewsArchive in a background job. The mode only sets the window title and what mode() reports.
 */
#include "notify/ui/TFNews.h"

#include <QMetaObject>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

#include "config/core/AppContext.h"
#include "notify/core/HelpDeskNews.h"
#include "notify/core/NewsArchive.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "widgets/BackgroundJob.h"
#include "widgets/HtmlView.h"

namespace zt {

TFNews::TFNews(AppContext& context, QWidget* parent)
    : ModuleWindow(QString::fromUtf8(ArchiveCaption), parent), context_(context),
      collection_(std::make_unique<HelpDeskNews>(context))
{
    browser_ = new HtmlView(this);
    browser_->setObjectName(QStringLiteral("Browser"));
    // Only web links go to the launcher; other links are ignored rather than opened in the view.
    connect(browser_, &HtmlView::linkActivated, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            context_.launcher.openDocument(url.toString().toStdString());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(760, 560);
}

TFNews::~TFNews() = default;

void TFNews::setMode(Mode mode)
{
    mode_ = mode;
    setWindowTitle(QString::fromUtf8(mode == Mode::Collection ? CollectionCaption : ArchiveCaption));
}

bool TFNews::collectHelpDeskNews()
{
    // The title is a widget property and may only change on the UI thread. From the chain's worker
    // the call blocks, so the title is set before collecting starts.
    if (QThread::currentThread() == thread())
        setMode(Mode::Collection);
    else
        QMetaObject::invokeMethod(this, [this] { setMode(Mode::Collection); }, Qt::BlockingQueuedConnection);
    // The fetching and inserting run on the calling thread, which from the chain is the worker.
    return collection_->collect();
}

// Whoever shows the window wants to read the news: a window shown minimised in collection
// mode would leave the administrator with the main window hidden and nothing to look at.
void TFNews::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    setMode(Mode::Archive);
    showArchive();
}

void TFNews::showArchive()
{
    // An exception caught here leaves the previous page in the browser and is shown as an error
    // dialog.
    try {
        browser_->showPage(QString::fromStdString(BackgroundJob::run([this] { return NewsArchive::load(context_); })));
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Не удалось загрузить архив новостей.", "Расширенная ошибка:", error.what()});
    }
}

}  // namespace zt
