/*
 * Keeps every text change on the thread that owns the pane. Calls from other threads are queued,
 * and calls on the owning thread first deliver the queued ones, so lines appear in the order they
 * were written.
 */
#include "widgets/LogPane.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace zt {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void LogPane::onUiThread(std::function<void()> change)
{
    if (QThread::currentThread() != thread()) {
        // The change is queued as a meta call to the pane's thread; the lambdas capture the text
        // by value, so the caller's string may go away.
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
        return;
    }
    // Lines a finished job queued and the event loop has not delivered yet come first.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    change();
}

void LogPane::addLine(const std::string& line)
{
    onUiThread([this, text = QString::fromStdString(line)] { appendPlainText(text); });
}

void LogPane::replaceContent(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromStdString(line);
    onUiThread([this, text = list.join(QLatin1Char('\n'))] { setPlainText(text); });
}

std::vector<std::string> LogPane::lines() const
{
    std::vector<std::string> out;
    const QStringList list = toPlainText().split(QLatin1Char('\n'));
    // An empty document splits into one empty string, and it is reported as no lines rather than
    // one blank line.
    if (list.size() == 1 && list.front().isEmpty() && blockCount() <= 1 && document()->isEmpty())
        return out;
    for (const QString& line : list)
        out.push_back(line.toStdString());
    return out;
}

}  // namespace zt
