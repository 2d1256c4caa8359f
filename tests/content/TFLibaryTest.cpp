// The digital library window on the offscreen platform: the students and the orders at the
// first showing, the login following the picked student, confirming the checked lines,
// and "Снять выделение" clearing every check, the first included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "academic/core/AcademicStatements.h"
#include "academic/ui/TFFrameStudentList.h"
#include "content/ui/TFLibary.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

class LibaryWindow : public ::testing::Test, protected AppFixture {
protected:
    // The window member is built before this body runs, so these scripted answers only need to be
    // in place by the time show() loads the lists.
    LibaryWindow()
    {
        profile.setAllDatabases("Data Source=branch;");
        settings.showSqlQuery = false;
        // Two students; the login field later takes the ContractNumber of whichever one is picked.
        sql.answer(AcademicStatements::contractList(), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"},
                   {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")},
                    {SqlValue("2002"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("305-14-0102")}});
        sql.answer(Library::orderListStatement(), {"КодРесурса", "Описание"},
                   {{SqlValue("301"), SqlValue("Экономическая теория. Учебник")}, {SqlValue("302"), SqlValue("Право")}});
    }

    // Polls for up to 20 seconds until both scripted orders are listed, which also means the
    // students have been read.
    void showAndLoad()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.orderList().count(), 2, 20000);
    }

    TFLibary window{context};
};

TEST_F(LibaryWindow, LoadsStudentsAndOrdersAndFollowsThePickedStudent)
{
    showAndLoad();
    EXPECT_EQ(window.studentFrame().rows().size(), 2u);
    // The first student is selected on showing, so its contract number is the login before any
    // pick.
    EXPECT_EQ(window.login().text(), QStringLiteral("305-14-0101"));
    // Changing the combo index alone updates the login field, with no other call in between.
    window.studentFrame().contractBox()->setCurrentIndex(1);
    EXPECT_EQ(window.login().text(), QStringLiteral("305-14-0102"));
    EXPECT_EQ(window.login().maxLength(), 15);
    EXPECT_EQ(window.password().maxLength(), 10);
    EXPECT_EQ(window.count().currentText(), QStringLiteral("500"));
    EXPECT_EQ(window.count().count(), 10);
}

TEST_F(LibaryWindow, ConfirmsOnlyTheCheckedLinesAndUnchecksAll)
{
    showAndLoad();
    // Only the second order, resource 302 "Право", is checked; the first stays unchecked.
    window.orderList().item(1)->setCheckState(Qt::Checked);
    // The confirm statement for 302 is scripted to affect one row; no statement is scripted for
    // 301, and the event log expects one success message naming that order.
    sql.count(Library::confirmOrderStatement("302"), 1);
    window.confirmChecked();
    EXPECT_THAT(events.texts(), ::testing::ElementsAre("Успешно подтвердил заказ Право в Цифровой библиотеке"));

    // Every line is checked first, so the loop after uncheckAll() shows that the first line is
    // cleared as well.
    for (int i = 0; i < window.orderList().count(); ++i)
        window.orderList().item(i)->setCheckState(Qt::Checked);
    window.uncheckAll();
    for (int i = 0; i < window.orderList().count(); ++i)
        EXPECT_EQ(window.orderList().item(i)->checkState(), Qt::Unchecked) << i;
}

}  // namespace
}  // namespace zt::test
