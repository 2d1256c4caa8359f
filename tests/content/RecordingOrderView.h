#pragma once
// An order exchange view that keeps the last list and rows it was shown, and can ask for
// Stop once a number of byte positions have been reported.

#include <atomic>
#include <mutex>
#include <vector>

#include "content/core/OrderExchangeView.h"
#include "content/core/OrderList.h"

namespace zt::test {

class RecordingOrderView : public OrderExchangeView {
public:
    explicit RecordingOrderView(int stopAfterPositions = 0) : stopAfter_(stopAfterPositions) {}

    void setMaximum(std::int64_t maximum) override { maximum_ = maximum; }
    void setPosition(std::int64_t position) override
    {
        if (position > 0)
            ++positions_;
    }
    bool stopRequested() const override { return stop || (stopAfter_ > 0 && positions_ > stopAfter_); }
    void showFile(const std::string&) override {}
    void showListPosition(int, int maximum) override { listMaximum_ = maximum; }
    void showList(const OrderList& list) override
    {
        std::lock_guard lock(mutex_);
        rows_ = list.rows();
    }
    void showRow(std::size_t index, const OrderRow& row) override
    {
        std::lock_guard lock(mutex_);
        if (index < rows_.size())
            rows_[index] = row;
    }
    void selectFolder(std::size_t index) override { folder_ = static_cast<int>(index); }

    std::vector<OrderRow> rows() const
    {
        std::lock_guard lock(mutex_);
        return rows_;
    }
    // The cells of the row of a file, or nothing when it is not listed.
    std::vector<std::string> cellsOf(const std::string& file) const
    {
        for (const auto& row : rows())
            if (row.file == file)
                return OrderList::cells(row);
        return {};
    }
    std::int64_t maximum() const { return maximum_; }
    int listMaximum() const { return listMaximum_; }
    int folder() const { return folder_; }

    std::atomic<bool> stop = false;

private:
    int stopAfter_;
    std::atomic<int> positions_ = 0;
    std::atomic<std::int64_t> maximum_ = -1;
    std::atomic<int> listMaximum_ = -1, folder_ = -1;
    mutable std::mutex mutex_;
    std::vector<OrderRow> rows_;
};

}  // namespace zt::test
