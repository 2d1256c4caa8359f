#pragma once
// Removal of individual plans: the whole plan of the contract chosen in the student frame.

#include <memory>

#include "academic/ui/ContractRemovalWindow.h"

namespace zt {

struct AppContext;
class IndPlanRemoval;

class TFIndPlan : public ContractRemovalWindow {
    Q_OBJECT
public:
    explicit TFIndPlan(AppContext& context, QWidget* parent = nullptr);
    ~TFIndPlan() override;

private:
    std::unique_ptr<IndPlanRemoval> core_;
};

}  // namespace zt
