#include "content/ui/TransferGauges.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

#include "common/NumberText.h"

namespace zt {
namespace {

// Progress bars count in int: large files are shown in KiB.
int scaled(std::int64_t value, std::int64_t maximum)
{
    const std::int64_t divisor = maximum > (1LL << 30) ? 1024 : 1;
    return static_cast<int>(std::clamp<std::int64_t>(value / divisor, 0, maximum / divisor));
}

}  // namespace

TransferGauges::TransferGauges(QObject* parent) : QObject(parent)
{
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &TransferGauges::refresh);
}

void TransferGauges::bindFile(QProgressBar* bytes, QLabel* name, QLabel* size, QLabel* loaded)
{
    bytes_ = bytes;
    name_ = name;
    size_ = size;
    loaded_ = loaded;
}

void TransferGauges::bindList(QProgressBar* list) { list_ = list; }

void TransferGauges::begin()
{
    stop_ = false;
    maximum_ = 0;
    position_ = 0;
    listIndex_ = 0;
    listMaximum_ = 0;
    timer_.start();
    refresh();
}

void TransferGauges::end()
{
    timer_.stop();
    refresh();
}

// A new file starts from nothing: the size and count of the previous one are not its own.
void TransferGauges::showFile(const std::string& name)
{
    std::lock_guard lock(mutex_);
    if (name != file_) {
        maximum_ = 0;
        position_ = 0;
    }
    file_ = name;
}

void TransferGauges::refresh()
{
    const std::int64_t maximum = std::max<std::int64_t>(maximum_, 0);
    const std::int64_t position = std::min<std::int64_t>(position_, maximum);
    if (bytes_) {
        // A range of 0..0 would draw a busy bar, which looks full: an unknown size shows empty.
        bytes_->setMaximum(std::max(1, scaled(maximum, maximum)));
        bytes_->setValue(scaled(position, maximum));
    }
    if (list_) {
        list_->setMaximum(std::max(1, listMaximum_.load()));
        list_->setValue(std::clamp(listIndex_.load(), 0, std::max(0, listMaximum_.load())));
    }
    // An unknown size (a new file, a server that did not say) shows nothing, not a stale one.
    if (size_)
        size_->setText(maximum > 0 ? QString::fromStdString(NumberText::bytes(maximum)) : QString());
    if (loaded_)
        loaded_->setText(maximum > 0 || position > 0 ? QString::fromStdString(NumberText::bytes(position)) : QString());
    if (name_) {
        std::lock_guard lock(mutex_);
        name_->setText(QString::fromStdString(file_));
    }
}

}  // namespace zt
