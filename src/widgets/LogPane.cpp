#include "widgets/LogPane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QThread>

namespace zt {
namespace {

constexpr const char* FollowerName = "NewestLineFollower";

// Keeps the newest line of a pane in view unless the user has scrolled up to read, also
// while the pane is hidden: the text is laid out (and the bar's range known) only later, so
// the bar is moved to its end whenever its range changes, and when the pane is shown or
// resized. Only the user moves the bar away from the end; the pane's own moves keep it.
class NewestLineFollower : public QObject {
public:
    explicit NewestLineFollower(QPlainTextEdit& pane) : QObject(&pane), pane_(pane)
    {
        setObjectName(QString::fromLatin1(FollowerName));
        QScrollBar* bar = pane.verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
            if (!moving_)
                follow_ = value >= bar->maximum();
        });
        connect(bar, &QScrollBar::rangeChanged, this, [this] { toNewest(); });
        pane.installEventFilter(this);
    }

    // Runs a change of the pane's text that may move the bar as if the user had.
    template <typename Change>
    void change(Change&& apply, bool followAfter)
    {
        moving_ = true;
        apply();
        moving_ = false;
        if (followAfter)
            follow_ = true;
        toNewest();
    }

    void toNewest()
    {
        if (!follow_)
            return;
        moving_ = true;
        QScrollBar* bar = pane_.verticalScrollBar();
        bar->setValue(bar->maximum());
        pane_.horizontalScrollBar()->setValue(pane_.horizontalScrollBar()->minimum());
        moving_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &pane_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            QMetaObject::invokeMethod(this, [this] { toNewest(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QPlainTextEdit& pane_;
    bool follow_ = true;
    bool moving_ = false;
};

NewestLineFollower& followerOf(LogPane& pane)
{
    return *static_cast<NewestLineFollower*>(pane.findChild<QObject*>(QString::fromLatin1(FollowerName),
                                                                      Qt::FindDirectChildrenOnly));
}

}  // namespace

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    new NewestLineFollower(*this);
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
        followerOf(*this).change([&] { appendPlainText(text); }, false);
    });
}

void LogPane::replaceContent(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromStdString(line);
    onUiThread([this, text = list.join(QLatin1Char('\n'))] {
        followerOf(*this).change([&] { setPlainText(text); }, true);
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
