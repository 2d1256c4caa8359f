/*
 * Fills a payment order for a student or the student's representative and turns it into a page, a
 * printed sheet or a PDF. The PrintPay core, bound to the log, runs the statements: fillPayer,
 * addCode and removeCode send a PayerChoice built from the student frame and get back payer data,
 * which showPayer writes into the fields. makeOrder has the core save the order page. form()
 * gathers the current fields into a PaymentOrderForm, which printOrder and saveOrderAsPdf compose
 * and render on the UI thread without taking the guard.
 */
#include "academic/ui/TFPrintPay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "academic/ui/PaymentOrderPrinter.h"
#include "academic/ui/TFFrameStudentList.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Clock.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Shown read-only beside the log, one item per line; the empty items make blank lines between
// paragraphs.
const QStringList HelpLines = {
    "Выберите студента и контракт и нажмите \"Заполнить\": данные плательщика берутся из ContingentF "
    "(студента или, при установленном флажке \"Оформлять на представителя\", его представителя).",
    "",
    "Код студента хранится в локальной базе: добавьте его один раз, и он будет подставляться при следующих "
    "заполнениях.",
    "",
    "\"Сформировать\" сохраняет платежку в папку \"Платежки\" и открывает ее для печати; ее можно также сразу "
    "напечатать или сохранить в PDF.",
};

// Each action button gets an object name and a minimum height of 25.
PictureButton* button(PictureButton::Kind kind, const QString& caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(kind, caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    return made;
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* made = new QLineEdit(parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

}  // namespace

TFPrintPay::TFPrintPay(AppContext& context, QWidget* parent)
    : ModuleWindow(QString::fromUtf8(PrintPay::Caption), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    core_ = std::make_unique<PrintPay>(context_, *log_);
    auto* help = new QPlainTextEdit(HelpLines.join(QLatin1Char('\n')), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setReadOnly(true);
    help->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* top = new QHBoxLayout;
    top->addWidget(buildPayerPanel(), 1);
    top->addWidget(buildOrderPanel(), 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(log_, 1);
    bottom->addWidget(help, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom, 1);

    // The fill button, clicking the representative box and the frame's listLeft signal all refill
    // the payer fields; listLeft does so only while the window is visible and a row is current.
    connect(fill_, &PictureButton::clicked, this, [this] { fillPayer(); });
    connect(representative_, &QCheckBox::clicked, this, [this] { fillPayer(); });
    connect(frame_, &TFFrameStudentList::listLeft, this, [this] {
        if (isVisible() && frame_->currentIndex() >= 0)
            fillPayer();
    });
    connect(addCode_, &PictureButton::clicked, this, [this] { addCode(); });
    connect(removeCode_, &PictureButton::clicked, this, [this] { removeCode(); });
    connect(make_, &PictureButton::clicked, this, [this] { makeOrder(); });
    connect(print_, &PictureButton::clicked, this, [this] { printOrder(); });
    connect(pdf_, &PictureButton::clicked, this, [this] { saveOrderAsPdf(); });
    // loadStudents becomes the guard's load step; the guard is created after every control it
    // fills.
    guard_ = new WindowWorkGuard(*this, [this] { loadStudents(); });
    resize(820, 560);
}

TFPrintPay::~TFPrintPay() = default;

QWidget* TFPrintPay::buildPayerPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new TFFrameStudentList(panel);
    layout->addWidget(frame_);
    auto* row = new QHBoxLayout;
    representative_ = new QCheckBox(QStringLiteral("Оформлять на представителя"), panel);
    representative_->setObjectName(QStringLiteral("Representative"));
    fill_ = button(PictureButton::Kind::Other, QStringLiteral("Заполнить"), "Fill", panel);
    row->addWidget(representative_, 1);
    row->addWidget(fill_);
    layout->addLayout(row);

    auto* payer = new QGroupBox(QStringLiteral("Данные плательщика"), panel);
    auto* form = new QFormLayout(payer);
    payerName_ = edit("PayerName", payer);
    payerAddress_ = edit("PayerAddress", payer);
    payerInn_ = edit("PayerInn", payer);
    form->addRow(QStringLiteral("ФИО плательщика:"), payerName_);
    form->addRow(QStringLiteral("Адрес плательщика:"), payerAddress_);
    form->addRow(QStringLiteral("ИНН плательщика:"), payerInn_);
    layout->addWidget(payer);
    layout->addStretch(1);
    return panel;
}

QWidget* TFPrintPay::buildOrderPanel()
{
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    payCode_ = edit("PayCode", panel);
    form->addRow(QStringLiteral("Код студента:"), payCode_);
    addCode_ = button(PictureButton::Kind::Ok, QStringLiteral("Добавить код в базу"), "AddCode", panel);
    removeCode_ = button(PictureButton::Kind::Cancel, QStringLiteral("Удалить код из базы"), "RemoveCode", panel);
    // Hidden at first; after any payer data is shown, exactly one of the add and remove buttons is
    // visible.
    removeCode_->setVisible(false);
    auto* codes = new QHBoxLayout;
    codes->addWidget(addCode_);
    codes->addWidget(removeCode_);
    form->addRow(codes);

    purpose_ = new QComboBox(panel);
    purpose_->setObjectName(QStringLiteral("Purpose"));
    // loadStudents sets these same items again and resets the choice to the first, so a change
    // must be made in both places.
    purpose_->addItems({QStringLiteral("Оплата за обучение"), QStringLiteral("Доп. оплата")});
    form->addRow(QStringLiteral("Назначение платежа:"), purpose_);
    rubles_ = edit("Rubles", panel);
    rubles_->setMaxLength(5);
    // Rubles take 0 to 5 digits (at most 99999) and kopecks 0 to 2; empty text passes both
    // validators, and form() hands the text on unconverted.
    rubles_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), rubles_));
    rubles_->setText(QStringLiteral("10000"));
    kopecks_ = edit("Kopecks", panel);
    kopecks_->setMaxLength(2);
    kopecks_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), kopecks_));
    kopecks_->setText(QStringLiteral("00"));
    auto* sum = new QHBoxLayout;
    sum->addWidget(rubles_, 2);
    sum->addWidget(new QLabel(QStringLiteral("р."), panel));
    sum->addWidget(kopecks_, 1);
    sum->addWidget(new QLabel(QStringLiteral("коп."), panel));
    form->addRow(QStringLiteral("Сумма платежа:"), sum);

    fileName_ = edit("FileName", panel);
    fileName_->setText(QStringLiteral("Имя файла"));
    form->addRow(QStringLiteral("Имя файла:"), fileName_);
    make_ = button(PictureButton::Kind::Ok, QStringLiteral("Сформировать"), "Make", panel);
    print_ = button(PictureButton::Kind::Other, QStringLiteral("Печать..."), "Print", panel);
    pdf_ = button(PictureButton::Kind::Other, QStringLiteral("Сохранить в PDF..."), "Pdf", panel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(make_);
    buttons->addWidget(print_);
    buttons->addWidget(pdf_);
    form->addRow(buttons);
    return panel;
}

void TFPrintPay::loadStudents()
{
    const auto students = BackgroundJob::run([this] { return core_->loadStudents(); });
    // When no student list comes back, the frame keeps its previous rows; the purpose list is
    // reset either way.
    if (students)
        frame_->setRows(*students, StudentSelection::None, StudentFeedKey::StudentID);
    purpose_->clear();
    purpose_->addItems({QStringLiteral("Оплата за обучение"), QStringLiteral("Доп. оплата")});
    purpose_->setCurrentIndex(0);
}

std::optional<PayerChoice> TFPrintPay::choice()
{
    const auto row = frame_->current();
    // Each caller returns without running a statement when this yields nothing.
    if (!row) {
        log_->addLine("Не выбран студент.");
        return std::nullopt;
    }
    // Carries the contract id, the frame's current student and contract texts and the
    // representative flag, as they are at this moment.
    return PayerChoice{row->contractId, frame_->studentText().toStdString(), frame_->contractText().toStdString(),
                       representative_->isChecked()};
}

void TFPrintPay::showPayer(const PayerData& payer)
{
    payerName_->setText(qt(payer.name));
    payerAddress_->setText(qt(payer.address));
    payCode_->setText(qt(payer.payCode));
    // Add is shown when the code is not yet stored and remove when it is; the INN field is not
    // written here.
    addCode_->setVisible(!payer.codeStored);
    removeCode_->setVisible(payer.codeStored);
    fileName_->setText(qt(payer.fileName));
}

void TFPrintPay::showError(const std::exception& error)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
}

void TFPrintPay::fillPayer()
{
    WindowWorkGuard::Run run(*guard_);
    // choice() runs before the guard check, so the missing-student line is logged even when the
    // guard refuses the run.
    const auto chosen = choice();
    if (!run.started() || !chosen)
        return;
    try {
        showPayer(BackgroundJob::run([&] { return core_->fillPayer(*chosen); }));
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFPrintPay::addCode()
{
    WindowWorkGuard::Run run(*guard_);
    const auto chosen = choice();
    if (!run.started() || !chosen)
        return;
    // The code is taken as typed, so an edit made after the fill is what gets stored.
    const std::string code = payCode_->text().toStdString();
    try {
        showPayer(BackgroundJob::run([&] { return core_->addCode(code, *chosen); }));
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFPrintPay::removeCode()
{
    WindowWorkGuard::Run run(*guard_);
    const auto chosen = choice();
    if (!run.started() || !chosen)
        return;
    try {
        // removeCode returns an optional; when it is empty the fields stay as they were.
        if (const auto payer = BackgroundJob::run([&] { return core_->removeCode(*chosen); }))
            showPayer(*payer);
    } catch (const std::exception& error) {
        showError(error);
    }
}

PaymentOrderForm TFPrintPay::form() const
{
    // Sum parts go as typed text, and the year comes from the application clock, so the same
    // fields give a different form in another year.
    return {payCode_->text().toStdString(),      purpose_->currentText().toStdString(),
            payerName_->text().toStdString(),    payerAddress_->text().toStdString(),
            rubles_->text().toStdString(),       kopecks_->text().toStdString(),
            context_.clock.now().year};
}

void TFPrintPay::makeOrder()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    // Inputs are read on the UI thread before the job starts; unlike the payer operations, no
    // chosen student is required, so an empty student text is passed on as it is.
    const PaymentOrderForm order = form();
    const std::string name = fileName_->text().toStdString();
    const std::string student = frame_->studentText().toStdString();
    try {
        BackgroundJob::run([&] { return core_->makeOrder(order, name, student); });
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFPrintPay::printOrder()
{
    // Runs on the UI thread without the guard, rendering the current form; a cancelled dialog
    // prints nothing.
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (PaymentOrderPrinter::print(PaymentOrderPage::compose(form()), printer))
        log_->addLine("Платежка отправлена на печать.");
    else
        log_->addLine("Не удалось напечатать платежку: принтер недоступен.");
}

void TFPrintPay::saveOrderAsPdf(const QString& file)
{
    QString target = file;
    // An empty name opens a save dialog in the payment order folder under the program folder;
    // cancelling it gives an empty name, and nothing is written.
    if (target.isEmpty())
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить платежку в PDF"),
                                              QString::fromStdString((context_.programFolder / PaymentOrderPage::Folder).string()),
                                              QStringLiteral("PDF (*.pdf)"));
    if (target.isEmpty())
        return;
    // The target path is used exactly as given; no suffix is added here.
    if (PaymentOrderPrinter::printToPdf(PaymentOrderPage::compose(form()), target))
        log_->addLine("Платежка сохранена в файл " + target.toStdString());
    else
        log_->addLine("Не удалось сохранить платежку в файл " + target.toStdString());
}

}  // namespace zt
