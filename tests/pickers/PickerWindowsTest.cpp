// The pickers, the branch keys window, the event-log viewer and the About window as real
// windows on the offscreen platform, over scripted SQL.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "PickersFixture.h"
#include "config/core/ChooseFilial.h"
#include "config/core/EventLogViewer.h"
#include "config/ui/TFChooseFilial.h"
#include "config/ui/TFChoosePath.h"
#include "config/ui/TFKeyFilial.h"
#include "config/ui/TFLog.h"
#include "shell/core/AboutDonations.h"
#include "shell/ui/TFAbout.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

// Upper limit in milliseconds for qWaitFor on work that the windows finish after being shown.
// qWaitFor returns as soon as its condition holds, so the limit is reached only when a test is
// failing.
constexpr int WaitMs = 10000;

// Returns an empty QString for a cell that has no item, so a missing cell shows up as a text
// mismatch instead of a null dereference.
QString cell(QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

// Matches the caption exactly. When nothing matches it records a non-fatal failure and returns
// nullptr.
QAction* menuItem(QMenu& menu, const QString& caption)
{
    for (QAction* action : menu.actions())
        if (action->text() == caption)
            return action;
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    return nullptr;
}

// --- path chooser ---------------------------------------------------------------------

class PathChooser : public testing::Test {
protected:
    // Each test starts with a nested folder to click, the master sound switch on, and the
    // path-choice sound set to "choose.wav". That file name is resolved under the fixture folder's
    // Sound directory.
    PathChooser()
    {
        f.folder.write("content/internal/readme.txt", "x");
        f.settings.soundOn = true;
        f.settings.sound(SoundEventId::PathChoice).file = "choose.wav";
    }

    // Runs the modal chooser; while it is open, clicks the folder and then presses button.
    std::string chooseWith(const QString& folder, const char* button)
    {
        // choosePath runs modally and returns only once the window closes, so the clicks are
        // queued on a zero-delay timer that fires inside the modal loop. Using the window as the
        // context object drops the queued call if the window is gone.
        QTimer::singleShot(0, &window, [this, folder, button] {
            window.selectFolder(folder);
            auto* press = window.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(press, nullptr);
            QTest::mouseClick(press, Qt::LeftButton);
        });
        return window.choosePath();
    }

    test::PickersFixture f;
    TFChoosePath window{f.context};
};

// The same window is used for both runs. Ok returns the clicked folder and hides the window.
// Cancel returns "" even after a folder was clicked, and it clears path() as well.
TEST_F(PathChooser, OkReturnsTheClickedFolderAndCancelAnEmptyPath)
{
    const QString folder = QString::fromStdString((f.folder / "content/internal").string());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Выбор пути"));

    EXPECT_EQ(chooseWith(folder, "OkButton"), folder.toStdString());
    EXPECT_FALSE(window.isVisible());

    EXPECT_EQ(chooseWith(folder, "CancelButton"), "") << "cancel empties Path even after a click";
    EXPECT_EQ(window.path(), "");
}

// Closing the window counts as a cancel and does not call the onClosed callback.
TEST_F(PathChooser, ClosingTheWindowIsACancelAndDoesNotShowTheMainWindow)
{
    bool mainWindowAsked = false;
    window.setOnClosed([&] { mainWindowAsked = true; });
    QTimer::singleShot(0, &window, [this] {
        window.selectFolder(QString::fromStdString(f.folder.path().string()));
        window.close();
    });
    EXPECT_EQ(window.choosePath(), "");
    EXPECT_FALSE(mainWindowAsked);
}

// ProgramEnd is also switched on, yet only the path-choice sound plays when the window is shown.
// With soundOn false nothing more plays, so the count stays at one.
TEST_F(PathChooser, PlaysThePathSoundWhenShownAndItsGateIsOn)
{
    const std::string sound = (f.folder / "Sound/choose.wav").string();
    f.settings.sound(SoundEventId::ProgramEnd).on = true;
    chooseWith(QString::fromStdString(f.folder.path().string()), "OkButton");
    EXPECT_EQ(f.sound.played(), std::vector<std::string>{sound});

    f.settings.soundOn = false;
    chooseWith(QString::fromStdString(f.folder.path().string()), "OkButton");
    EXPECT_EQ(f.sound.played().size(), 1u) << "no sound with the master switch off";
}

// --- branch keys ----------------------------------------------------------------------

TEST(BranchKeysWindow, ShowsTheKeysOnShowingAndCopiesFromTheCurrentRow)
{
    test::PickersFixture f;
    f.sql.answer(KeyFilial::statement(), {"Филиал", "ID филиала", "Ключ 1", "Ключ 2"},
                 {{SqlValue("Северный филиал"), SqlValue("42"), SqlValue("K1-north"), SqlValue("IV-north")},
                  {SqlValue("Южный филиал"), SqlValue("43"), SqlValue("K1-south"), SqlValue("IV-south")}});
    TFKeyFilial window(f.context);
    window.show();
    // The rows arrive after show returns, so the test waits for both of them to reach the grid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.grid().rowCount() == 2; }, WaitMs));

    QTableWidget& grid = window.grid();
    EXPECT_EQ(grid.horizontalHeaderItem(3)->text(), QStringLiteral("Ключ 2"));
    // The design widths, widened where a caption needs more ("ID филиала" in bold does).
    EXPECT_EQ(grid.columnWidth(0), 200);
    EXPECT_GE(grid.columnWidth(1), 80);
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));
    // The profile's branch string gets the ADO provider prefix, while its data source and user are
    // kept.
    EXPECT_EQ(f.sql.recorded().at(0).connectionString.find("Provider=SQLOLEDB.1;"), 0u);
    EXPECT_NE(f.sql.recorded().at(0).connectionString.find("Data Source=branch;User ID=sa;"), std::string::npos);
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Успешно получил ключи филиала"});

    // Every copy item acts on the current row, here the second one.
    grid.setCurrentCell(1, 0);
    const std::pair<const char*, const char*> copies[] = {{"Скопировать название филиала", "Южный филиал"},
                                                          {"Скопировать 1-ый ключ", "K1-south"},
                                                          {"Скопировать 2-ой ключ", "IV-south"}};
    for (const auto& [caption, text] : copies) {
        QAction* item = menuItem(window.copyMenu(), QString::fromUtf8(caption));
        // menuItem returns nullptr on a miss, and the ASSERT stops the loop before the null
        // pointer would be triggered.
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(text)) << caption;
    }
    window.hide();
}

// Each showing runs the statement again and records one more failure event. The hint is appended
// to the note only once, after a blank line.
TEST(BranchKeysWindow, AFailureAddsTheHintToTheNoteOnlyOnce)
{
    test::PickersFixture f;
    f.sql.fail(KeyFilial::statement(), "Login failed for user 'sa'.");
    TFKeyFilial window(f.context);
    const QString hint =
        QStringLiteral("Не удалось подключится к базе ContingentF. Проверьте настройки подключения в Настройках программы.");
    for (int showing = 1; showing <= 2; ++showing) {
        window.show();
        // Waits for the event count to equal the number of showings, which shows that each load
        // finished before the window is hidden.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.events.texts().size() == static_cast<std::size_t>(showing); }, WaitMs));
        window.hide();
    }
    EXPECT_EQ(window.note().toPlainText().count(hint), 1);
    EXPECT_TRUE(window.note().toPlainText().endsWith(QStringLiteral("\n\n") + hint));
    EXPECT_EQ(window.grid().rowCount(), 0);
    EXPECT_EQ(f.events.texts(), (std::vector<std::string>{"Не смог получить ключи филиала", "Не смог получить ключи филиала"}));
}

// --- branch chooser -------------------------------------------------------------------

TEST(BranchChooserWindow, ListsTheBranchesAndTheChosenOneBecomesTheBranchNumber)
{
    test::PickersFixture f;
    f.sql.answer(ChooseFilial::statement(), {"Филиал", "ID филиала"},
                 {{SqlValue("Северный филиал"), SqlValue("42")}, {SqlValue("Южный филиал"), SqlValue("43")}});
    TFChooseFilial window(f.context);
    bool mainWindowAsked = false;
    window.setOnClosed([&] { mainWindowAsked = true; });
    // choose returns only once the window closes. listLoaded fires after the list is filled, so
    // the handler checks the list, picks index 1 and closes the window from there.
    QObject::connect(&window, &TFChooseFilial::listLoaded, &window, [&] {
        EXPECT_EQ(window.list().count(), 2);
        EXPECT_EQ(window.list().currentText(), QStringLiteral("Северный филиал"));
        // Emits the combo box's activated signal for index 1, as a user's pick would.
        window.list().activated(1);
        window.close();
    });
    window.choose();
    // The pick sets filialId to "43", and closing does not call the onClosed callback.
    EXPECT_EQ(f.session.filialId, "43");
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(mainWindowAsked);
}

TEST(BranchChooserWindow, AFailedListIsEmptyAndChangesNothing)
{
    test::PickersFixture f;
    f.sql.fail(ChooseFilial::statement(), "Invalid object name 'FilialKey'.");
    TFChooseFilial window(f.context);
    QObject::connect(&window, &TFChooseFilial::listLoaded, &window, [&] { window.close(); });
    window.choose();
    EXPECT_EQ(window.list().count(), 0);
    // A failed list leaves the fixture's branch number "42" untouched.
    EXPECT_EQ(f.session.filialId, "42");
}

// --- event-log viewer -----------------------------------------------------------------

class EventLogWindow : public testing::Test {
protected:
    // The window is shown in the constructor, so each test starts with both dates set to the fixed
    // clock's day, 15 March 2024. It is hidden again in the destructor.
    EventLogWindow() { window.show(); }
    ~EventLogWindow() override { window.hide(); }

    static std::chrono::year_month_day day(int y, unsigned m, unsigned d)
    {
        return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    }
    // The tests check the grid right after this click without waiting, so the read must finish
    // within the click.
    void pressShow() { QTest::mouseClick(window.findChild<PictureButton*>(QStringLiteral("ShowButton")), Qt::LeftButton); }

    test::PickersFixture f;
    TFLog window{f.context};
};

// The grid puts the program first, then the date, then the event, unlike the statement's column
// order. Dates are shown as dd.MM.yyyy. Reads go over the session's central connection string.
TEST_F(EventLogWindow, ListsTheEntriesOfTheChosenDaysInTheGridOrder)
{
    EXPECT_EQ(window.fromDate().date(), QDate(2024, 3, 15)) << "both dates are today when shown";
    EXPECT_EQ(window.toDate().date(), QDate(2024, 3, 15));
    window.fromDate().setDate(QDate(2024, 3, 1));
    f.sql.answer(EventLogViewer::statement(day(2024, 3, 1), day(2024, 3, 15), "42"), {"Дата", "Событие", "Программа"},
                 {{SqlValue("2024-03-01 00:00:00"), SqlValue("Вход в программу"), SqlValue("Зарвел-ИК Beta ver. 1.0")},
                  {SqlValue("2024-03-15 23:59:59"), SqlValue("Успешно изменил пароль"), SqlValue("Зарвел-ИК Beta ver. 1.0")}});

    pressShow();

    QTableWidget& grid = window.grid();
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Программа"));
    EXPECT_EQ(grid.columnWidth(2), 550);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("Зарвел-ИК Beta ver. 1.0"));
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("01.03.2024"));
    EXPECT_EQ(cell(grid, 1, 2), QStringLiteral("Успешно изменил пароль"));
    EXPECT_EQ(f.sql.recorded().at(0).connectionString, f.session.centralConnectionString);

    // Copying the selection takes only the selected row. Copying all takes every row in grid
    // order.
    grid.selectRow(1);
    menuItem(window.copyMenu(), QStringLiteral("Скопировать выделенное в буфер обмена"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("В 15.03.2024 23:59:59 Успешно изменил пароль\n"));
    menuItem(window.copyMenu(), QStringLiteral("Скопировать весь лог в буфер обмена"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("В 01.03.2024 Вход в программу\n"
                                                                   "В 15.03.2024 23:59:59 Успешно изменил пароль\n"));
}

// A long entry stays on one line: its column widens and the grid scrolls sideways, so
// neither the row nor the text is cut.
TEST_F(EventLogWindow, ALongEntryWidensItsColumnInsteadOfWrapping)
{
    const std::string longText(40, 'x');
    const std::string entry = "Не смог сформировать академический отчет для " + longText;
    f.sql.answer(EventLogViewer::statement(day(2024, 3, 15), day(2024, 3, 15), "42"), {"Дата", "Событие", "Программа"},
                 {{SqlValue("2024-03-15 10:00:00"), SqlValue(entry), SqlValue("Зарвел-ИК Beta ver. 1.0")}});

    pressShow();

    QTableWidget& grid = window.grid();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(grid.wordWrap());
    EXPECT_GT(grid.columnWidth(2), 550);
    EXPECT_GE(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(QString::fromStdString(entry)));
    EXPECT_GE(grid.columnWidth(0), 150) << "the design widths are the least";
    EXPECT_GE(grid.columnWidth(1), 125);
}

// The first read fills one row. The second statement, starting on the 14th, is scripted to fail,
// and the old row stays in the grid.
TEST_F(EventLogWindow, AFailureIsReportedAndTheGridKeepsItsRows)
{
    const std::string today = EventLogViewer::statement(day(2024, 3, 15), day(2024, 3, 15), "42");
    f.sql.answer(today, {"Дата", "Событие", "Программа"},
                 {{SqlValue("2024-03-15 09:00:00"), SqlValue("Вход в программу"), SqlValue("Зарвел-ИК")}});
    pressShow();
    ASSERT_EQ(window.grid().rowCount(), 1);

    window.fromDate().setDate(QDate(2024, 3, 14));
    f.sql.fail(EventLogViewer::statement(day(2024, 3, 14), day(2024, 3, 15), "42"), "Timeout expired");
    f.dialogs.thenAnswer(1);
    pressShow();

    EXPECT_EQ(window.grid().rowCount(), 1);
    EXPECT_EQ(cell(window.grid(), 0, 2), QStringLiteral("Вход в программу"));
    // Exactly one dialog is raised, captioned "Ошибка", and the server's message is its only line.
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.lines, std::vector<std::string>{"Timeout expired"});
}

// Today resets both dates to the clock's day and sends no statement.
TEST_F(EventLogWindow, TodaySetsBothDatesWithoutReading)
{
    window.fromDate().setDate(QDate(2024, 1, 1));
    window.toDate().setDate(QDate(2024, 1, 2));
    QTest::mouseClick(window.findChild<PictureButton*>(QStringLiteral("TodayButton")), Qt::LeftButton);
    EXPECT_EQ(window.fromDate().date(), QDate(2024, 3, 15));
    EXPECT_EQ(window.toDate().date(), QDate(2024, 3, 15));
    EXPECT_TRUE(f.sql.statements().empty());
}

// --- About ----------------------------------------------------------------------------

TEST(AboutWindow, ShowsVersionTotalAndTheListOnRequest)
{
    // The version comes from the session. The Donation entry in Addresses.ini is the address
    // opened through the How to donate link.
    test::PickersFixture f;
    f.session.programVersion = "1.4.2";
    f.folder.write("Addresses.ini", "Donation=http://127.0.0.1/donate/\r\n");
    f.sql.answer(AboutDonations::totalStatement(), {"Donation"}, {{SqlValue("15300")}});
    f.sql.answer(AboutDonations::listStatement(), {"FilialText", "DonationRUR"},
                 {{SqlValue("Северный филиал"), SqlValue("15000")}, {SqlValue("Южный филиал"), SqlValue("300")}});
    TFAbout window(f.context);
    bool read = false;
    QObject::connect(&window, &TFAbout::donationsRead, [&] { read = true; });
    window.show();
    // The donations are read after show returns, and donationsRead marks the point at which they
    // are on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, WaitMs));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(window.versionLine().text(), QStringLiteral("Версия вашего клиента: 1.4.2"));
    EXPECT_EQ(window.donationLine().text(), QStringLiteral("Общая сумма пожертвовании инженерами: 15300 р."));
    // The grid stays hidden until the donation list link is activated.
    EXPECT_FALSE(window.grid().isVisible());
    // Emitting linkActivated directly runs the link's handler without clicking on the label text.
    window.findChild<QLabel*>(QStringLiteral("DonationList"))->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(window.grid().isVisible());
    ASSERT_EQ(window.grid().rowCount(), 2);
    EXPECT_EQ(cell(window.grid(), 1, 0), QStringLiteral("Южный филиал"));
    EXPECT_EQ(cell(window.grid(), 1, 1), QStringLiteral("300"));
    EXPECT_EQ(window.grid().columnWidth(0), 500);

    window.findChild<QLabel*>(QStringLiteral("HowToDonate"))->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(f.launcher.opened, std::vector<std::string>{"http://127.0.0.1/donate/"});
    window.hide();
}

// With no central server, donationsRead still fires, the no-donations line is shown, the grid is
// empty and no statement is sent.
TEST(AboutWindow, OpensWithoutTheCentralServer)
{
    test::PickersFixture f;
    f.session.centralConnectionString.clear();
    TFAbout window(f.context);
    bool read = false;
    QObject::connect(&window, &TFAbout::donationsRead, [&] { read = true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, WaitMs));
    EXPECT_EQ(window.donationLine().text(), QStringLiteral("Пожертвований пока не было :("));
    EXPECT_EQ(window.grid().rowCount(), 0);
    EXPECT_TRUE(f.sql.statements().empty());
    window.hide();
}

}  // namespace
}  // namespace zt
