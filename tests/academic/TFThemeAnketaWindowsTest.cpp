// The course-work themes and the questionnaire results windows on the offscreen platform:
// the kinds loaded once per showing with the diploma themes last, the discipline lists in
// step, the search on the button or Enter and never on leaving a list, the diploma mode
// without codes; the questionnaire statement from the window's whole days, the grid, the
// file name and the page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "academic/AcademicFixture.h"
#include "academic/core/AnketaReport.h"
#include "academic/core/ThemeCurs.h"
#include "academic/ui/TFAnketa.h"
#include "academic/ui/TFThemeCurs.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

using namespace std::chrono;
// Upper bound, in milliseconds, for the QTRY polls on state that fills in only after show() rather
// than at once.
constexpr int WaitMs = 20000;

// Counts how many times one exact statement text appears in the recorded statements, so a test can
// check how often a query was sent. For example, the kinds query counted after two showings gives
// 2.
std::size_t count(const std::vector<std::string>& all, const std::string& statement)
{
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), statement));
}

// The fixture scripts the SQL answers in the constructor body, which runs after the window member
// is built. The tests depend on the window sending nothing until it is shown, so every answer is
// in place by then.
class ThemeWindow : public ::testing::Test, protected AcademicFixture {
protected:
    ThemeWindow()
    {
        // Only the course kind comes back from the database. The window adds the diploma kind
        // itself, which is why the kind box holds two items with the diploma kind last.
        sql.answer(ThemeCurs::kindsStatement(), {"TPKINDID", "Name"}, {{SqlValue("5"), SqlValue("Курсовая работа")}});
        // The course kind's two disciplines feed the name box and the code box row for row.
        // Choosing name 1 must therefore show code МАТ01.
        sql.answer(ThemeCurs::sectionsStatement(course, false), {"ModDiscipID", "Code", "FName"},
                   {{SqlValue("601"), SqlValue("ЭКО01"), SqlValue("Экономика")},
                    {SqlValue("602"), SqlValue("МАТ01"), SqlValue("Высшая математика")}});
        // Diploma sections have no code column. The name the window shows joins the direction and
        // the theme, giving "Экономика - Учёт".
        sql.answer(ThemeCurs::sectionsStatement(diploma, true), {"DiplomThemeSectionID", "DirectID", "Тема", "Направление", "Язык"},
                   {{SqlValue("31"), SqlValue("3"), SqlValue("Учёт"), SqlValue("Экономика"), SqlValue("Не определен")}});
        // This answer is sent only when the query is built from discipline 602 with the
        // current-only flag set. The window renders it as the module heading followed by a
        // numbered theme.
        sql.answer(ThemeCurs::themesStatement({false, course, {"602", "МАТ01", "Высшая математика"}, true}),
                   {"Name", "StatusID", "MName"}, {{SqlValue("Ряды"), SqlValue("4"), SqlValue("Модуль 1")}});
        // The diploma themes query is keyed by section id 31 with an empty code, and its name is
        // the joined direction and theme.
        sql.answer(ThemeCurs::themesStatement({true, diploma, {"31", "", "Экономика - Учёт"}, true}), {"Number", "Mname"},
                   {{SqlValue("1"), SqlValue("Учёт запасов")}});
    }

    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to act like
    // a user's choice. The kind index is checked to start at -1, so no section is chosen until the
    // user picks one.
    void showAndChooseCourse()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.kindBox().count(), 2, WaitMs);
        EXPECT_EQ(window.kindBox().itemText(1), QString::fromUtf8(ThemeCurs::DiplomaKind));
        EXPECT_EQ(window.kindBox().currentIndex(), -1);
        window.kindBox().setCurrentIndex(0);
        emit window.kindBox().activated(0);
        ASSERT_EQ(window.nameBox().count(), 2);
    }

    const ThemeKind course{"5", "Курсовая работа"};
    // The diploma kind carries an empty id; only its name marks it.
    const ThemeKind diploma{"", ThemeCurs::DiplomaKind};
    TFThemeCurs window{context};
};

TEST_F(ThemeWindow, TheSearchRunsOnEnterOrTheButtonNotWhenAListLosesFocus)
{
    showAndChooseCourse();
    EXPECT_TRUE(window.currentOnly().isChecked());
    window.nameBox().setCurrentIndex(1);
    emit window.nameBox().activated(1);
    EXPECT_EQ(window.codeBox().currentText(), QStringLiteral("МАТ01"));
    // Widgets take keyboard focus only inside the active window, so the test waits for activation
    // before moving focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::size_t before = sql.statements().size();
    window.nameBox().setFocus(Qt::OtherFocusReason);
    window.codeBox().setFocus(Qt::TabFocusReason);
    window.result().setFocus(Qt::TabFocusReason);
    // This gives any focus-out handler time to run before the statement count is compared.
    QTest::qWait(50);
    EXPECT_EQ(sql.statements().size(), before);

    window.nameBox().setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(window.nameBox().hasFocus());
    QTest::keyClick(&window.nameBox(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(window.result().toPlainText(), QStringLiteral("Модуль Модуль 1\n1. Ряды"), WaitMs);

    window.result().clear();
    QTest::mouseClick(&window.searchButton(), Qt::LeftButton);
    EXPECT_EQ(window.result().toPlainText(), QStringLiteral("Модуль Модуль 1\n1. Ряды"));
    // Two statements were added: one for the Enter search and one for the button search. The
    // earlier focus changes added none.
    EXPECT_EQ(sql.statements().size(), before + 2);

    QTest::mouseClick(&window.saveButton(), Qt::LeftButton);
    // The saved file name is built from the kind name and the discipline name, inside the "Темы по
    // дисциплинам" subfolder. Saving also opens that one file.
    const auto file = folder.path() / "Темы по дисциплинам" / "Темы по Курсовая работа по дисциплине Высшая математика.htm";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(launcher.opened, std::vector<std::string>{file.string()});
}

TEST_F(ThemeWindow, DiplomaModeFillsOnlyTheNamesAndSearchesTheSection)
{
    showAndChooseCourse();
    window.kindBox().setCurrentIndex(1);
    emit window.kindBox().activated(1);
    EXPECT_TRUE(window.diplomaMode());
    EXPECT_EQ(window.codeBox().count(), 0);
    ASSERT_EQ(window.nameBox().count(), 1);
    EXPECT_EQ(window.nameBox().itemText(0), QStringLiteral("Экономика - Учёт"));
    window.nameBox().setCurrentIndex(0);
    emit window.nameBox().activated(0);
    // In diploma mode the code box stays empty, both after switching the kind and after choosing a
    // section.
    EXPECT_EQ(window.codeBox().count(), 0);
    QTest::mouseClick(&window.searchButton(), Qt::LeftButton);
    EXPECT_EQ(window.result().toPlainText(), QStringLiteral("1. Учёт запасов"));
}

TEST_F(ThemeWindow, WithoutADisciplineTheSearchSendsNothing)
{
    showAndChooseCourse();
    const std::size_t before = sql.statements().size();
    QTest::mouseClick(&window.searchButton(), Qt::LeftButton);
    // With no discipline chosen, the search button sends no statement at all.
    EXPECT_EQ(sql.statements().size(), before);
    window.close();
    window.show();
    // Closing and showing the window again loads the kinds a second time, so the count of 2 proves
    // one load per showing.
    QTRY_COMPARE_WITH_TIMEOUT(count(sql.statements(), ThemeCurs::kindsStatement()), std::size_t(2), WaitMs);
}

class AnketaWindow : public ::testing::Test, protected AcademicFixture {
protected:
    TFAnketa window{context};
};

TEST_F(AnketaWindow, BuildsFromTheWindowsWholeDaysAndSavesUnderTheProposedName)
{
    window.show();
    EXPECT_EQ(window.fromDay().date(), QDate(2010, 9, 1));
    EXPECT_EQ(window.toDay().date(), QDate(2012, 9, 1));
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Название файла.htm"));
    // The choice built next must equal what the window builds from its own state. If it does not,
    // the scripted answer at the build step would never match.
    window.kind().button(1)->click();
    const AnketaChoice choice{AnketaKind::Test, AnketaFilter::Full,
                              {year_month_day{year{2010}, September, day{1}}, year_month_day{year{2012}, September, day{1}}}};
    const std::string statement = AnketaReport::statement(choice);
    // The end date is made a whole day. 2012-09-01 becomes "strictly before 2012-09-02 00:00", so
    // an answer given at 18:30 on the last day is still included.
    EXPECT_NE(statement.find("(TestResult.TestDate < CONVERT(DATETIME, '2012-09-02 00:00:00', 102))"), std::string::npos);
    sql.answer(statement, {"Имя_Теста", "Фамилия", "Имя", "Отчество", "Группа", "Дата_Ответов"},
               {{SqlValue("Тест 1"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("ЭК-14-1"),
                 SqlValue("2012-09-01 18:30:00")}});
    QTest::mouseClick(&window.buildButton(), Qt::LeftButton);
    ASSERT_EQ(window.grid().rowCount(), 1);
    EXPECT_EQ(window.grid().columnCount(), 6);
    // The date column is shown as dd.MM.yyyy HH:mm:ss rather than in the database's ISO form.
    EXPECT_EQ(window.grid().item(0, 5)->text(), QStringLiteral("01.09.2012 18:30:00"));
    // After a build, the placeholder name is replaced by a name proposed from the filter and the
    // kind. Saving adds .htm to it.
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Полный отчет по Тестированию студентов"));

    QTest::mouseClick(&window.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Полный отчет по Тестированию студентов.htm"));

    window.fileName().setText(QString());
    // Saving with an empty name shows one dialog, whose answer is queued here ahead of time.
    dialogs.thenAnswer(1);
    QTest::mouseClick(&window.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.only().lines, std::vector<std::string>{"Не указано имя файла."});
}

}  // namespace
}  // namespace zt::test
