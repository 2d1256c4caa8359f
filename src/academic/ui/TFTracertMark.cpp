/*
 * Traces the mark of the session named in the read-only edit. trace clears the log, runs MarkTrace
 * in a background job and keeps where it stopped in lastEnd_. While it works, the running_ flag
 * and the disabled button turn away a second request.
 */
#include "academic/ui/TFTracertMark.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

#include "academic/ui/MarkViewerParts.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt {

TFTracertMark::TFTracertMark(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Трассировка оценки"), parent), context_(context)
{
    identifier_ = new QLineEdit(this);
    identifier_->setObjectName(QStringLiteral("Edit1"));
    identifier_->setReadOnly(true);
    traceButton_ = viewerButton(QStringLiteral("Запустить трассировку"), "Trace", this);
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    auto* top = new QHBoxLayout;
    top->addWidget(identifier_, 1);
    top->addWidget(traceButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(log_, 1);
    connect(traceButton_, &PictureButton::clicked, this, [this] { trace(); });
    resize(560, 360);
}

void TFTracertMark::setIdentifier(const QString& identifier)
{
    identifier_->setText(identifier);
}

void TFTracertMark::trace()
{
    // Refuses a second tracing started while the first is still waiting for its job.
    if (running_)
        return;
    running_ = true;
    traceButton_->setEnabled(false);
    log_->replaceContent({});
    // Reset before the job, so a failed statement leaves no end from an earlier tracing.
    lastEnd_.reset();
    try {
        // The identifier is copied into a std::string on the UI thread before the job starts.
        lastEnd_ = BackgroundJob::run([this, id = identifier_->text().toStdString()] {
            return MarkTrace(context_, *log_).run(id);
        });
    } catch (const std::exception& error) {
        showViewerError(this, "Трассировка прервана: не удалось выполнить запрос.", error.what());
    }
    // The lines the job wrote are in the pane when the tracing is over.
    QCoreApplication::sendPostedEvents(log_, QEvent::MetaCall);
    // The button is enabled again and the flag cleared on both success and failure.
    traceButton_->setEnabled(true);
    running_ = false;
}

}  // namespace zt
