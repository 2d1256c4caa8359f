#include "widgets/LogPane.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QScrollBar>
#include <QThread>

namespace zt {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Only the user moves the bar away from the end; the pane's own moves keep following.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!scrolling_)
            follow_ = value >= verticalScrollBar()->maximum();
    });
    // The text is laid out after it was added (and again when the pane is first shown).
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scrollToNewest(); });
}

void LogPane::scrollToNewest()
{
    if (!follow_)
        return;
    scrolling_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    scrolling_ = false;
}

void LogPane::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    scrollToNewest();
}

void LogPane::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    scrollToNewest();
}

void LogPane::onUiThread(std::function<void()> change)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
        return;
    }
    // Lines a finished job queued and the event loop has not delivered yet come first.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    change();
}

void LogPane::addLine(const std::string& line)
{
    onUiThread([this, text = QString::fromStdString(line)] {
        scrolling_ = true;
        appendPlainText(text);
        scrolling_ = false;
        scrollToNewest();
    });
}

void LogPane::replaceContent(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromStdString(line);
    onUiThread([this, text = list.join(QLatin1Char('\n'))] {
        scrolling_ = true;
        setPlainText(text);
        scrolling_ = false;
        follow_ = true;
        scrollToNewest();
    });
}

std::vector<std::string> LogPane::lines() const
{
    std::vector<std::string> out;
    const QStringList list = toPlainText().split(QLatin1Char('\n'));
    if (list.size() == 1 && list.front().isEmpty() && blockCount() <= 1 && document()->isEmpty())
        return out;
    for (const QString& line : list)
        out.push_back(line.toStdString());
    return out;
}

}  // namespace zt
