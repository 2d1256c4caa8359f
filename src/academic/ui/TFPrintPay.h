#pragma once
// Payment order print: the payer's data of a student or of the student's representative,
// the student's payment code kept in the local base, and the two-part payment order written
// as a page (opened for printing), printed on a printer or saved as PDF. The students are
// loaded once per showing; the statements run off the UI thread.

#include <memory>

#include "academic/core/PrintPay.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class TFFrameStudentList;
class WindowWorkGuard;

class TFPrintPay : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFPrintPay(AppContext& context, QWidget* parent = nullptr);
    ~TFPrintPay() override;

    // The operations of the controls.
    void loadStudents();
    void fillPayer();
    void addCode();
    void removeCode();
    void makeOrder();
    void printOrder();
    // Saves the payment order as a PDF file (asks for the name when file is empty).
    void saveOrderAsPdf(const QString& file = {});

    // The form as the order would print it now (the year is the clock's).
    PaymentOrderForm form() const;

    TFFrameStudentList& studentFrame() { return *frame_; }
    QCheckBox& representative() { return *representative_; }
    QLineEdit& payerName() { return *payerName_; }
    QLineEdit& payerAddress() { return *payerAddress_; }
    QLineEdit& payerInn() { return *payerInn_; }
    QLineEdit& payCode() { return *payCode_; }
    PictureButton& addCodeButton() { return *addCode_; }
    PictureButton& removeCodeButton() { return *removeCode_; }
    QComboBox& purpose() { return *purpose_; }
    QLineEdit& rubles() { return *rubles_; }
    QLineEdit& kopecks() { return *kopecks_; }
    QLineEdit& fileName() { return *fileName_; }
    PictureButton& fillButton() { return *fill_; }
    PictureButton& makeButton() { return *make_; }
    PictureButton& printButton() { return *print_; }
    PictureButton& pdfButton() { return *pdf_; }
    LogPane& log() { return *log_; }

private:
    QWidget* buildPayerPanel();
    QWidget* buildOrderPanel();
    std::optional<PayerChoice> choice();
    void showPayer(const PayerData& payer);
    void showError(const std::exception& error);

    AppContext& context_;
    LogPane* log_ = nullptr;
    std::unique_ptr<PrintPay> core_;
    WindowWorkGuard* guard_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    QCheckBox* representative_ = nullptr;
    PictureButton* fill_ = nullptr;
    QLineEdit* payerName_ = nullptr;
    QLineEdit* payerAddress_ = nullptr;
    QLineEdit* payerInn_ = nullptr;
    QLineEdit* payCode_ = nullptr;
    PictureButton* addCode_ = nullptr;
    PictureButton* removeCode_ = nullptr;
    QComboBox* purpose_ = nullptr;
    QLineEdit* rubles_ = nullptr;
    QLineEdit* kopecks_ = nullptr;
    PictureButton* make_ = nullptr;
    PictureButton* print_ = nullptr;
    PictureButton* pdf_ = nullptr;
    QLineEdit* fileName_ = nullptr;
};

}  // namespace zt
