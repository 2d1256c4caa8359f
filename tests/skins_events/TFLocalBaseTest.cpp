// The local-database window on the offscreen platform over a real LocalBase.mdb made from
// the distributed 1.0 script: the upgrade at creation, servers added per protocol and
// deleted through the window's buttons, the missing file, a failing upgrade in the
// standard error box, and a listing that keeps failing.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "dbservice/core/LocalBaseServers.h"
#include "dbservice/ui/TFLocalBase.h"
#include "widgets/LogPane.h"

namespace zt {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Closes the standard error box whenever one comes up, and keeps its text.
class ErrorBoxes {
public:
    // A modal box runs a nested event loop in which this timer still fires, so the box is recorded
    // and accepted and the test is not left waiting on it.
    ErrorBoxes()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer_.start(10);
    }
    // Texts of the boxes closed, in the order shown.
    QStringList texts;

private:
    QTimer timer_;
};

struct WindowFixture : test::EventsFixture {
    // This branch id shows up as the FilialID column of every stored server in the add cases.
    WindowFixture() { session.filialId = "42"; }

    template <class Widget>
    Widget* child(const char* name)
    {
        // Looks the child up by object name through the whole widget tree; a missing one is
        // reported by name.
        auto* widget = window.findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString label(const char* name) { return child<QLabel>(name)->text(); }
    void type(const char* name, const std::string& text) { child<QLineEdit>(name)->setText(QString::fromStdString(text)); }
    void click(const char* name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }

    // A cell without an item reads as "", so every row keeps the grid's column count.
    Rows gridRows()
    {
        QTableWidget& grid = window.grid();
        Rows rows;
        for (int row = 0; row < grid.rowCount(); ++row) {
            rows.emplace_back();
            for (int column = 0; column < grid.columnCount(); ++column)
                rows.back().push_back(grid.item(row, column) ? grid.item(row, column)->text().toStdString() : "");
        }
        return rows;
    }
    // Reads the table straight from LocalBase.mdb, ordered by ServerID so rows come back in
    // insertion order; the columns match AddCase::stored.
    Rows storedServers()
    {
        Rows rows;
        for (const auto& row :
             localRows("SELECT NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol "
                       "FROM Servers ORDER BY ServerID")
                 .rows) {
            rows.emplace_back();
            for (const auto& value : row)
                rows.back().push_back(value.text());
        }
        return rows;
    }
    std::vector<std::string> logLines()
    {
        // Pending events are processed first so lines posted to the log pane are there before it
        // is read.
        QCoreApplication::processEvents();
        return window.log().lines();
    }
    void showAndWaitForTheListing()
    {
        window.show();
        // The listing counts as done once the grid has nine columns: the eight stored columns plus
        // the ServerID that the delete statement uses.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window.grid().columnCount() == 9; }, 5000));
    }

    ErrorBoxes errorBoxes;
    // Declared after errorBoxes, so the box watcher is running before the window is built and is
    // destroyed after it.
    TFLocalBase window{context};
};

// One message per upgrade step from 1.0 up to 5.0, in order.
const std::vector<std::string> UpgradeMessages{
    "Успешно обновил версию локальной базы до 2.0", "Успешно обновил версию локальной базы до 2.1",
    "Успешно обновил версию локальной базы до 3.0", "Успешно обновил версию локальной базы до 3.1",
    "Успешно обновил версию локальной базы до 4.0", "Успешно обновил версию локальной базы до 5.0",
};

TEST(TFLocalBase, CreationUpgradesTheDistributedBaseToTheCurrentSchema)
{
    WindowFixture f;
    f.createDistributedLocalBase();
    QSignalSpy missing(&f.window, &TFLocalBase::localBaseMissing);

    f.window.prepareAtStartup();

    // Version and build must agree between the labels and the Info table.
    EXPECT_EQ(f.label("BaseVersion"), QStringLiteral("5.0"));
    EXPECT_EQ(f.label("BaseBuild"), QStringLiteral("9"));
    const auto info = f.localRows("SELECT Ver, Build FROM Info").rows.at(0);
    EXPECT_EQ(info[0].text(), "5.0");
    EXPECT_EQ(info[1].text(), "9");
    EXPECT_EQ(f.events.texts(), UpgradeMessages);
    EXPECT_TRUE(f.errorBoxes.texts.isEmpty());
    EXPECT_EQ(missing.count(), 0);
    EXPECT_TRUE(f.window.pages().isTabVisible(TFLocalBase::RoleMapPage));
    EXPECT_EQ(f.logLines(), (std::vector<std::string>{"Select *", "From Info"})) << "the last version read";
}

TEST(TFLocalBase, FailingUpgradeStepIsShownInTheStandardErrorBox)
{
    WindowFixture f;
    f.createDistributedLocalBase();
    // With an AppVersion table already present, the upgrade stops after 2.1. The box must name the
    // table, and the labels show 2.1 build 5, the last step that succeeded.
    f.localExecute("CREATE TABLE AppVersion (X int)");

    f.window.prepareAtStartup();

    ASSERT_EQ(f.errorBoxes.texts.size(), 1);
    EXPECT_TRUE(f.errorBoxes.texts.front().contains(QStringLiteral("AppVersion"))) << f.errorBoxes.texts.front().toStdString();
    EXPECT_EQ(f.label("BaseVersion"), QStringLiteral("2.1"));
    EXPECT_EQ(f.label("BaseBuild"), QStringLiteral("5"));
}

TEST(TFLocalBase, MissingFileShowsTheThreeLinesHidesTheRoleMapAndReportsTheActionDisabled)
{
    WindowFixture f;
    // Scripts an answer for the warning so the unanswered dialog does not fail the test.
    f.dialogs.answerAlways(1);
    QSignalSpy missing(&f.window, &TFLocalBase::localBaseMissing);

    f.window.prepareAtStartup();

    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Внимание");
    EXPECT_EQ(dialog.icon, DialogIcon::Warning);
    EXPECT_EQ(dialog.caption1, "ОК");
    EXPECT_EQ(dialog.lines, (std::vector<std::string>{
                                "Файл локальной базы \"LocalBase.mdb\" не найден в корневой папке програмы.",
                                "Все функции связанные с локальной базой данных будут недоступны.",
                                "Загрузить локальную базу вы можете из модуля обновлений.",
                            }));
    EXPECT_EQ(missing.count(), 1);
    EXPECT_FALSE(f.window.pages().isTabVisible(TFLocalBase::RoleMapPage));
    // The window must not create the file it reports as missing.
    EXPECT_FALSE(std::filesystem::exists(f.localBaseFile()));
    EXPECT_TRUE(f.errorBoxes.texts.isEmpty());
}

struct AddCase {
    // Also used as the suffix of the generated test name.
    const char* name;
    std::function<void(WindowFixture&)> fill;  // types into the page of the protocol
    const char* button;
    std::vector<std::string> stored;  // NameServer … Protocol
};

class AddingAServer : public testing::TestWithParam<AddCase> {};

TEST_P(AddingAServer, ShowsItInTheGridAndDeletingRemovesIt)
{
    const AddCase& c = GetParam();
    WindowFixture f;
    f.createDistributedLocalBase();
    f.window.prepareAtStartup();
    f.showAndWaitForTheListing();
    // The distributed base has no servers, so the grid starts empty.
    ASSERT_TRUE(f.gridRows().empty());

    c.fill(f);
    f.click(c.button);

    ASSERT_EQ(f.storedServers(), Rows{c.stored});
    const Rows shown = f.gridRows();
    ASSERT_EQ(shown.size(), 1u);
    // The first eight grid columns equal the stored row; the ninth holds the ServerID.
    EXPECT_EQ(std::vector<std::string>(shown[0].begin(), shown[0].begin() + 8), c.stored);
    EXPECT_EQ(f.logLines().back(), LocalBaseServers::AddedLine);

    // The only row is current, so this deletes it.
    f.click("DeleteServer");

    EXPECT_TRUE(f.storedServers().empty());
    EXPECT_TRUE(f.gridRows().empty());
    const auto log = f.logLines();
    // The log then holds just the delete statement, with the id from the ninth column, and
    // DeletedLine.
    EXPECT_EQ(log, (std::vector<std::string>{"Delete from Servers where ServerID = " + shown[0][8],
                                             LocalBaseServers::DeletedLine}));
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, AddingAServer,
    testing::Values(
        AddCase{"Ftp",
                [](WindowFixture& f) {
                    f.type("NameServer", "Склад Москва");
                    f.type("FTPServer", "ftp.branch.local");
                    f.type("FTPLogin", "loader");
                    // The quote must be stored as typed.
                    f.type("FTPPassword", "pa'ss");
                    f.type("FTPPort", "2121");
                },
                "AddFTP",
                {"Склад Москва", "ftp.branch.local", "loader", "pa'ss", "2121", "store\\internal\\", "42", "FTP"}},
        AddCase{"HttpWithItsDefaults", [](WindowFixture&) {}, "AddHTTP",
                {"NameServer", "HTTPServer", "", "", "80", "store\\internal\\", "42", "HTTP"}},
        AddCase{"NetBiosKeepsOnlyNameAndPath",
                [](WindowFixture& f) {
                    f.type("NameServer", "Шара");
                    f.type("FTPServer", "ignored");
                    // Text typed into the FTP server field is not stored; server, login, password
                    // and port are each stored as a single space.
                    f.type("NetBIOSPath", "\\\\srv\\Store\\Internal\\");
                },
                "AddNetBIOS", {"Шара", " ", " ", " ", " ", "\\\\srv\\Store\\Internal\\", "42", "NetBIOS"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TFLocalBase, DeletingTheSecondRowKeepsTheFirst)
{
    WindowFixture f;
    f.createDistributedLocalBase();
    f.window.prepareAtStartup();
    f.showAndWaitForTheListing();
    // Only the name is typed, so both rows take the FTP fields' other values as they stand.
    for (const char* name : {"Первый", "Второй"}) {
        f.type("NameServer", name);
        f.click("AddFTP");
    }
    ASSERT_EQ(f.gridRows().size(), 2u);

    // Makes the second row current so DeleteServer removes it and not the first.
    f.window.grid().setCurrentCell(1, 0);
    f.click("DeleteServer");

    const Rows shown = f.gridRows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][0], "Первый");
}

// A listing that keeps failing is reported once per showing, however often the window is
// activated, and never opens a dialog.
TEST(TFLocalBase, FailingListingIsReportedOncePerShowing)
{
    WindowFixture f;
    f.createDistributedLocalBase();
    f.window.prepareAtStartup();
    // Dropping the table after the upgrade makes every listing fail.
    f.localExecute("DROP TABLE Servers");
    auto failures = [&f] {
        const auto log = f.logLines();
        // Counts the failure lines in the log pane.
        return std::count(log.begin(), log.end(), std::string(LocalBaseServers::FailureLine));
    };

    f.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures() == 1; }, 5000));
    for (int i = 0; i < 3; ++i) {
        // Re-activating the window three times must not report the failure again.
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&f.window, &activation);
        QTest::qWait(20);
    }
    EXPECT_EQ(failures(), 1);

    // Hiding and showing again counts as a new showing, so a second report is expected.
    f.window.hide();
    f.window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures() == 2; }, 5000));
    // A short wait so that a third report, if any, would be counted.
    QTest::qWait(50);
    EXPECT_EQ(failures(), 2);
    EXPECT_TRUE(f.dialogs.shown().empty());
    EXPECT_TRUE(f.errorBoxes.texts.isEmpty());
}

}  // namespace
}  // namespace zt
