#include "widgets/LogPane.h"

#include <QMetaObject>
#include <QThread>

namespace zt {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void LogPane::addLine(const std::string& line)
{
    QString text = QString::fromStdString(line);
    if (QThread::currentThread() == thread()) {
        appendPlainText(text);
        return;
    }
    QMetaObject::invokeMethod(this, [this, text] { appendPlainText(text); }, Qt::QueuedConnection);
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
