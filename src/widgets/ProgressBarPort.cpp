#include "widgets/ProgressBarPort.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <limits>

namespace zt {
namespace {

int clamped(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return value < 0 ? 0 : static_cast<int>(value);
}

}  // namespace

ProgressBarPort::ProgressBarPort(QWidget* parent) : QProgressBar(parent)
{
    QProgressBar::setRange(0, 100);
    QProgressBar::setValue(0);
}

void ProgressBarPort::onUiThread(std::function<void()> change)
{
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
    else
        change();
}

void ProgressBarPort::setMaximum(std::int64_t maximum)
{
    // Byte counts of files over 2 GiB do not fit the bar's int range: maximum and positions
    // are scaled down alike, so the bar still moves to its end.
    int shift = 0;
    while ((maximum >> shift) > std::numeric_limits<int>::max())
        ++shift;
    shift_ = shift;
    // A range of 0 to 0 would show a busy bar; an empty stage shows an empty bar instead.
    onUiThread([this, top = std::max(clamped(maximum >> shift), 1)] { QProgressBar::setRange(0, top); });
}

void ProgressBarPort::setPosition(std::int64_t position)
{
    onUiThread([this, value = clamped(position >> shift_.load())] { QProgressBar::setValue(value); });
}

}  // namespace zt
