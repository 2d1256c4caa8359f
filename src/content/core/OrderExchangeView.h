#pragma once
// What the order exchange shows while it works: Gauge1 through the Progress part (records
// of a rebuild, bytes of a transfer; its stopRequested() is "Стоп"), Gauge2 through
// showListPosition, the order list, and the content folder being looked at.

#include "content/core/DownloadMonitor.h"

namespace zt {

class OrderList;
struct OrderRow;

class OrderExchangeView : public DownloadMonitor {
public:
    // The whole list, after a rebuild (also one ended by Stop).
    virtual void showList(const OrderList& list) = 0;
    virtual void showRow(std::size_t index, const OrderRow& row) = 0;
    // The content folder of the list that a stage is looking in.
    virtual void selectFolder(std::size_t index) = 0;
};

}  // namespace zt
