#pragma once
// Waiting list removal: the waiting list of the contract chosen in the student frame.

#include <memory>

#include "academic/ui/ContractRemovalWindow.h"

namespace zt {

struct AppContext;
class WaitingListRemoval;

class TFWaitingList : public ContractRemovalWindow {
    Q_OBJECT
public:
    explicit TFWaitingList(AppContext& context, QWidget* parent = nullptr);
    ~TFWaitingList() override;

private:
    std::unique_ptr<WaitingListRemoval> core_;
};

}  // namespace zt
