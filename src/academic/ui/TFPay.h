#pragma once
// Payments view: the payment orders of a study contract printed in a range of days, of one
// payment kind and by paid state, in a grid, and the list saved as a page. The lists are
// loaded once per showing; the statements run off the UI thread.

#include <memory>
#include <vector>

#include "academic/core/PayList.h"
#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QTableWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class TFFrameStudentList;
class WindowWorkGuard;

class TFPay : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFPay(AppContext& context, QWidget* parent = nullptr);
    ~TFPay() override;

    // The operations of the controls.
    void loadLists();
    void showOrders();
    void saveList();

    TFFrameStudentList& studentFrame() { return *frame_; }
    QComboBox& payNumbers() { return *payNumbers_; }
    QComboBox& payTexts() { return *payTexts_; }
    QDateEdit& fromDay() { return *from_; }
    QDateEdit& toDay() { return *to_; }
    QButtonGroup& paid() { return *paid_; }
    QTableWidget& grid() { return *grid_; }
    PictureButton& showButton() { return *show_; }
    PictureButton& saveButton() { return *save_; }
    LogPane& log() { return *log_; }
    const std::vector<PaymentOrderRow>& shownOrders() const { return orders_; }

private:
    QWidget* buildChoicePanel();
    void fillGrid();
    void fillKinds(const std::vector<PayKind>& kinds);

    AppContext& context_;
    LogPane* log_ = nullptr;
    std::unique_ptr<PayList> core_;
    WindowWorkGuard* guard_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    QComboBox* payNumbers_ = nullptr;
    QComboBox* payTexts_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QButtonGroup* paid_ = nullptr;
    QTableWidget* grid_ = nullptr;
    PictureButton* show_ = nullptr;
    PictureButton* save_ = nullptr;
    std::vector<PaymentOrderRow> orders_;
};

}  // namespace zt
