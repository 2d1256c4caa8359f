/*
 * Runs one FastDownload request inside a fixed-size, application-modal window. showModalAndWait
 * centres and shows the window, then spins a local event loop until closed is emitted. showEvent
 * queues work, which builds a FastDownload, runs it on a worker through BackgroundJob with the
 * shared gauges, and records the failure flag. Unless the outcome asks to keep the window open,
 * the window closes itself; otherwise it shows the failure text and a Закрыть button. running_
 * stops work from starting twice and, through confirmClose, keeps the window from closing mid-run.
 */
#include "content/ui/TFFastDownLoad.h"

#include <QEventLoop>
#include <QLabel>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "content/ui/TransferGauges.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt {

TFFastDownLoad::TFFastDownLoad(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Загрузка файлов"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    fileGauge_ = new QProgressBar(this);
    fileGauge_->setObjectName(QStringLiteral("Gauge1"));
    listGauge_ = new QProgressBar(this);
    listGauge_->setObjectName(QStringLiteral("Gauge2"));
    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("Failure"));
    failure_->setWordWrap(true);
    failure_->hide();
    close_ = new PictureButton(PictureButton::Kind::Cancel, QStringLiteral("Закрыть"), this);
    close_->setObjectName(QStringLiteral("CloseButton"));
    close_->setFixedSize(140, 25);
    close_->hide();
    connect(close_, &QAbstractButton::clicked, this, &QWidget::close);
    layout->addWidget(log_, 1);
    layout->addWidget(fileGauge_);
    layout->addWidget(listGauge_);
    layout->addWidget(failure_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    gauges_ = new TransferGauges(this);
    gauges_->bindFile(fileGauge_);
    gauges_->bindList(listGauge_);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(480, 300);
}

// If show() leaves the window invisible, the loop is skipped so the call cannot hang. The
// connection is dropped afterwards, so a later close never reaches the finished loop.
bool TFFastDownLoad::showModalAndWait()
{
    QEventLoop loop;
    const auto connection = connect(this, &ModuleWindow::closed, &loop, &QEventLoop::quit);
    // primaryScreen can be null, in which case the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    if (isVisible())
        loop.exec();
    disconnect(connection);
    return failed_;
}

void TFFastDownLoad::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    if (!running_)
        QMetaObject::invokeMethod(this, &TFFastDownLoad::work, Qt::QueuedConnection);
}

// Returns early when already running or hidden, because a queued call can arrive after the window
// has closed.
void TFFastDownLoad::work()
{
    if (running_ || !isVisible())
        return;
    running_ = true;
    failure_->hide();
    close_->hide();
    // Clears the previous run's log, so each showing reports only its own run.
    log_->replaceContent({});
    gauges_->begin();
    FastDownload download(context_, *log_, context_.newFtpClient, context_.http,
                          Addresses::load(context_.programFolder).webHost);
    // If run throws, outcome keeps these initial values and the exception message is written to
    // the log.
    FastDownloadOutcome outcome{true, true, {}};
    try {
        outcome = BackgroundJob::run([&] { return download.run(request_, *gauges_); });
    } catch (const std::exception& error) {
        log_->addLine(error.what());
    }
    gauges_->end();
    failed_ = outcome.failed;
    running_ = false;
    if (!outcome.keepOpen) {
        close();
        return;
    }
    // The window stays for the user to read why: it says so and can be closed.
    fileGauge_->setValue(fileGauge_->minimum());
    failure_->setText(QStringLiteral("Загрузка не завершена. ") +
                      QString::fromStdString(outcome.failure.empty() ? "Подробности в журнале выше." : outcome.failure));
    failure_->show();
    close_->show();
    close_->setFocus();
}

}  // namespace zt
