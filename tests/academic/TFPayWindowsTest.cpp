// The payments windows on the offscreen platform: the lists loaded once per showing, the
// payment kind lists kept in step and sent as the kind of the order list, the grid, the
// list page; the payer filled when the user leaves the student frame, the payment code
// kept in a real LocalBase.mdb and removed only after confirmation, and the payment order
// printed to PDF on one A4 page (read back with pdftotext).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/PayStatements.h"
#include "academic/ui/TFFrameStudentList.h"
#include "academic/ui/TFPay.h"
#include "academic/ui/TFPrintPay.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

using namespace std::chrono;
// Runs the payments window and the payment-order window offscreen. `TFPay` works over scripted SQL
// alone; `TFPrintPay` also routes local statements to a real SQLite file created in the test
// folder, which holds the `PayCodes` table. `PayWindow` scripts the contract list and the payment
// kinds, then builds the order filter the window should send from its choices. `PrintPayWindow`
// scripts students and one address and fixes the clock, and its tests start by choosing the second
// student. The PDF test calls the external `pdfinfo` and `pdftotext` tools.
constexpr int WaitMs = 20000;

// Matches whole log lines only.
bool logHas(LogPane& log, const std::string& line)
{
    const auto lines = log.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Counts exact repeats of a statement text in a recorded list.
std::size_t count(const std::vector<std::string>& all, const std::string& statement)
{
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), statement));
}

// Columns of the payment order answer. `PayOffCentre` at index 4 is null in the scripted row and
// is shown as text in the grid.
const std::vector<std::string> OrderColumns{"FIO", "PrintDate", "PayDate", "PaySum", "PayOffCentre", "PayNumber", "Marker"};

class PayWindow : public ::testing::Test, protected AcademicFixture {
protected:
    PayWindow()
    {
        settings.showSqlQuery = false;
        // Two contracts so the frame can switch to the second one; the two kinds fill the pay text
        // and pay number lists.
        sql.answer(AcademicStatements::contractList(), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"},
                   {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")},
                    {SqlValue("2002"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("305-14-0102")}});
        sql.answer(PayStatements::payKinds(), {"PayText", "PayNumber"},
                   {{SqlValue("Оплата за обучение"), SqlValue("1")}, {SqlValue("Доп. оплата"), SqlValue("7")}});
    }

    TFPay window{context};
};

TEST_F(PayWindow, ListsOnceAContractsOrdersOfTheChosenKindAndSavesTheList)
{
    window.show();
    // Three entries come from the two kinds plus one more, and the pay number list starts with an
    // empty entry, so an index refers to the same kind in both lists.
    QTRY_COMPARE_WITH_TIMEOUT(window.payTexts().count(), 3, WaitMs);
    EXPECT_EQ(window.studentFrame().studentText(), QStringLiteral("Андреева Анна Павловна"));
    EXPECT_EQ(window.payNumbers().itemText(0), QString());
    EXPECT_EQ(window.paid().checkedId(), 2);
    EXPECT_EQ(window.fromDay().date(), QDate(2000, 1, 1));
    EXPECT_EQ(window.toDay().date(), QDate(2010, 12, 31));
    // Activation after the load sends no second contract list.
    window.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(count(sql.statements(), AcademicStatements::contractList()), 1u);

    emit window.studentFrame().contractBox()->activated(1);
    // Choosing the kind at index 2 in the text list moves the number list to its number, 7; that
    // number then becomes the kind in the filter.
    window.payTexts().setCurrentIndex(2);
    emit window.payTexts().activated(2);
    EXPECT_EQ(window.payNumbers().currentText(), QStringLiteral("7"));
    window.paid().button(1)->click();
    // Contract 2002 from the frame, the two default day limits, kind 7, and paid button 1 giving
    // `PaidState::Yes`.
    const PaymentOrderFilter filter{"2002",
                                    {year_month_day{year{2000}, January, day{1}}, year_month_day{year{2010}, December, day{31}}},
                                    "7",
                                    PaidState::Yes};
    sql.answer(PayStatements::paymentOrders(filter), OrderColumns,
               {{SqlValue("Белов И. Н."), SqlValue("2010-03-01 00:00:00"), SqlValue("2010-03-15 00:00:00"),
                 SqlValue("7500"), SqlValue::null(), SqlValue("7"), SqlValue::null()}});
    // Answers the dialog the Show button raises, whose single line is the contract id, as checked
    // at 685.
    dialogs.thenAnswer(1);
    QTest::mouseClick(&window.showButton(), Qt::LeftButton);
    ASSERT_EQ(window.grid().rowCount(), 1);
    EXPECT_EQ(window.grid().item(0, 1)->text(), QStringLiteral("01.03.2010"));
    // A null `PayOffCentre` is shown as "Не платил", and the print date is shown as
    // day.month.year.
    EXPECT_EQ(window.grid().item(0, 4)->text(), QStringLiteral("Не платил"));
    EXPECT_EQ(window.grid().horizontalHeaderItem(5)->text(), QStringLiteral("Код"));
    EXPECT_EQ(dialogs.shown().back().lines, std::vector<std::string>{"2002"});

    dialogs.thenAnswer(1);
    QTest::mouseClick(&window.saveButton(), Qt::LeftButton);
    // The saved list is named after the paid choice and the student, is written at the top of the
    // folder, and is opened once.
    const auto file = folder.path() / "Проплаченные платежки - Белов Игорь Николаевич.htm";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(launcher.opened, std::vector<std::string>{file.string()});
}

class PrintPayWindow : public ::testing::Test, protected AcademicFixture {
protected:
    PrintPayWindow()
    {
        settings.showSqlQuery = false;
        // Local statements go to a real SQLite client instead of the scripted fake.
        useLocalSql(sqlite);
        // An empty file with the local base's name is created first; the table is then made in it
        // through the connection string built from the folder.
        folder.write(LocalBaseConnection::FileName, "");
        sqlite.execute(LocalBaseConnection::connectionString(folder.path()),
                       "CREATE TABLE PayCodes (PayCode text, Student text, Contract text)");
        sql.answer(PayStatements::students(), {"StudentID", "Surname", "Name", "SecName", "ContractNumber"},
                   {{SqlValue("1001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")},
                    {SqlValue("1002"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("305-14-0102")}});
        // Address of 1002 only, with null area and settlement, so the formatted address at 735
        // shows how empty parts are dropped.
        sql.answer(PayStatements::studentAddress("1002"),
                   {"LivStreet", "LivHouse", "LivFlat", "LivRegion", "LivArea", "LivCity", "LivSettlement", "LivPostIndex"},
                   {{SqlValue("Мира"), SqlValue("1"), SqlValue("12"), SqlValue("Кедровская обл."), SqlValue::null(),
                     SqlValue("Кедров"), SqlValue::null(), SqlValue("654321")}});
        // Fixed time, so the year printed on the order is known.
        clock.fixAt({2026, 12, 13, 10, 0, 0});
    }

    void showAndChooseBelov()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.studentFrame().rows().size(), std::size_t(2), WaitMs);
        // Unlike the other windows, this frame starts with no selection and is keyed by
        // `StudentID`, so the address lookup uses 1002.
        EXPECT_EQ(window.studentFrame().currentIndex(), -1);
        EXPECT_EQ(window.studentFrame().feedKey(), StudentFeedKey::StudentID);
        window.studentFrame().select(1);
    }

    SqliteSqlClient sqlite;
    TFPrintPay window{context};
};

TEST_F(PrintPayWindow, LeavingTheStudentListFillsThePayerAndTheCodeIsKeptInTheLocalBase)
{
    showAndChooseBelov();
    window.activateWindow();
    // Focus changes need the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.studentFrame().studentBox()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(window.studentFrame().studentBox()->hasFocus());
    // Moving focus out of the student combo is what fills the payer fields, without any button
    // press.
    window.payCode().setFocus(Qt::TabFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(window.payerName().text(), QStringLiteral("Белов Игорь Николаевич"), WaitMs);
    // Region, then "г." and the city, the street, "д." house, "кв." flat and the post index; the
    // null area and settlement leave no empty commas.
    EXPECT_EQ(window.payerAddress().text(), QStringLiteral("Кедровская обл., г. Кедров, Мира, д. 1 кв. 12, 654321"));
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Платежка для Белов Игорь Николаевич"));
    // Only one of the add/remove buttons is visible at a time, depending on whether a code is
    // stored.
    EXPECT_FALSE(window.addCodeButton().isHidden());
    EXPECT_TRUE(window.removeCodeButton().isHidden());

    window.payCode().setText(QStringLiteral("305-0102"));
    QTest::mouseClick(&window.addCodeButton(), Qt::LeftButton);
    EXPECT_TRUE(window.addCodeButton().isHidden());
    EXPECT_FALSE(window.removeCodeButton().isHidden());
    EXPECT_TRUE(logHas(window.log(), "Код оплаты студента успешно добавлен в базу."));

    dialogs.thenAnswer(3);  // "Нет": the code stays
    QTest::mouseClick(&window.removeCodeButton(), Qt::LeftButton);
    EXPECT_EQ(window.payCode().text(), QStringLiteral("305-0102"));
    // The code is still both in the field and in the table after the refusal.
    EXPECT_EQ(sqlite.open(LocalBaseConnection::connectionString(folder.path()), "Select PayCode From PayCodes").rows.size(), 1u);
    // Answer 1 confirms, so the field is cleared and the row deleted.
    dialogs.thenAnswer(1);
    QTest::mouseClick(&window.removeCodeButton(), Qt::LeftButton);
    EXPECT_TRUE(window.payCode().text().isEmpty());
    EXPECT_TRUE(sqlite.open(LocalBaseConnection::connectionString(folder.path()), "Select PayCode From PayCodes").rows.empty());
}

TEST_F(PrintPayWindow, ThePaymentOrderIsPrintedToPdfOnOneA4Page)
{
    showAndChooseBelov();
    // The fill button fills the payer without the focus change used in the test above.
    QTest::mouseClick(&window.fillButton(), Qt::LeftButton);
    ASSERT_EQ(window.payerName().text(), QStringLiteral("Белов Игорь Николаевич"));
    window.payCode().setText(QStringLiteral("305-0102"));
    window.rubles().setText(QStringLiteral("12500"));
    window.kopecks().setText(QStringLiteral("05"));
    const QString pdf = QString::fromStdString((folder.path() / "order.pdf").string());
    window.saveOrderAsPdf(pdf);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(WaitMs)) << "pdfinfo (poppler-utils) is needed";
    // `pdfinfo` reports exactly one page.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(WaitMs));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& part : {QStringLiteral("Платеж"), QStringLiteral("Квитанция"), QStringLiteral("Белов Игорь Николаевич"),
                                QStringLiteral("12500"), QStringLiteral("05"), QStringLiteral("305-0102 Оплата за обучение"),
                                QStringLiteral("2026 г.")})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
    // The payer's name appears twice, once in each of the two parts of the order.
    EXPECT_EQ(printed.count(QStringLiteral("Белов Игорь Николаевич")), 2) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("print1"))) << printed.toStdString();
    // `pdftotext` ends every page with a form feed, so a single `\f` confirms one page in the text
    // as well.
    EXPECT_EQ(printed.count(QLatin1Char('\f')), 1);
}

TEST_F(PrintPayWindow, AFileNameWithASeparatorIsRefusedAndNothingIsWritten)
{
    showAndChooseBelov();
    window.fileName().setText(QStringLiteral("../Платежка"));
    dialogs.thenAnswer(1);
    // A name containing a path separator is refused with an "Ошибка" dialog before anything is
    // written or opened.
    QTest::mouseClick(&window.makeButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.only().caption, "Ошибка");
    // Checks both the escaped path inside Платежки and the folder it would reach, so neither
    // received the file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Платежки" / "../Платежка.htm"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Платежка.htm"));
    EXPECT_TRUE(launcher.opened.empty());
}

}  // namespace
}  // namespace zt::test
