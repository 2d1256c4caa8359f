// The installation window on the offscreen platform: its controls, the server list and
// record, the search filling the choosers, a run with the paths written back, and the
// hand-over to the rights repair.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "dbservice/RestoreFixture.h"
#include "dbservice/core/BaseServerRecord.h"
#include "dbservice/ui/TFRescueLogins.h"
#include "dbservice/ui/TFRestoreBase.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Turns a path into the text form the line edits hold.
struct RestoreWindow : RestoreFixture, ::testing::Test {
    QString text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
};

TEST_F(RestoreWindow, HoldsEveryControlWithItsInitialState)
{
    TFRestoreBase window(context);
    EXPECT_EQ(window.windowTitle(), "Установка баз");
    QStringList labels;
    for (auto* each : window.findChildren<QLabel*>())
        labels << each->text();
    for (const char* caption :
         {"Адрес SQL сервера:", "Логин администратора:", "Пароль администратора:", "Путь к бэкапам:",
          "Локальный путь для копирования бэкапов (вид с SQL сервера):",
          "Сетевой путь для копирования бэкапов (вид с этого компа):",
          "Локальный путь куда ставить базы (вид с SQL сервера):", "dbReports:", "dbCatalog:", "dbCurriculum:",
          "dbDictionary:", "dbExtraction:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    QStringList buttons;
    for (auto* each : window.findChildren<PictureButton*>())
        buttons << each->text();
    for (const char* caption : {"Загрузить", "Сохранить", "Удалить", "Выбор пути", "Поиск бэкапов",
                                "Начать установку бэкапов", "Стоп"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(caption))) << caption;
    // Stop is hidden until a run starts.
    EXPECT_FALSE(window.findChild<PictureButton*>("Stop")->isVisibleTo(&window));
    EXPECT_EQ(window.login().text(), "sa");
    EXPECT_EQ(window.password().echoMode(), QLineEdit::Password);
    // The backup folder starts as "/".
    EXPECT_EQ(window.backupFolder().text(), "/");
    EXPECT_EQ(window.archives().text(), "Бэкапы баз находятся в ZIP-архиве");
    EXPECT_FALSE(window.archives().isChecked());
    EXPECT_EQ(window.onOtherComputer().parentWidget()->property("title").toString(), "SQL сервер установлен");
    const auto radios = window.onOtherComputer().parentWidget()->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(radios[0]->text(), "На этом компе");
    EXPECT_TRUE(radios[0]->isChecked());
    EXPECT_EQ(radios[1]->text(), "На удаленном компе");
    EXPECT_TRUE(window.safetyBackup().isChecked());
    // Each chooser is empty and not editable until a search fills it.
    for (std::size_t i = 0; i < RestoreRequest::Count; ++i) {
        EXPECT_EQ(window.chooser(i).count(), 0) << i;
        EXPECT_FALSE(window.chooser(i).isEditable()) << i;
    }
    const QString help = window.findChild<QPlainTextEdit*>("Help")->toPlainText();
    EXPECT_TRUE(help.startsWith("Данный модуль позволяет быстро установить \nсвежие базы"));
    EXPECT_TRUE(help.contains("автоматически распакует перед установкой.\n\nВнимание!\n"));
    EXPECT_TRUE(help.endsWith("<Не устанавливать>. Программа пропустит его \nустановку."));
}

// "<Не устанавливать>" first, then the files found, the newest one selected; a folder typed
// without "/" gains it; a database without files stays on "<Не устанавливать>"; the safety
// backup an installation made is not offered.
TEST_F(RestoreWindow, SearchFillsTheChoosersAndSelectsTheNewestFile)
{
    writeBytes(backups() / "dbCatalog.bak", "x");
    writeBytes(backups() / "SRV_dbCatalog_01_12_2026", "x");
    writeBytes(backups() / "dbCatalog_2026.zip", "x");
    writeBytes(backups() / "dbReports.7z", "x");
    writeBytes(backups() / "SRV_dbCatalog_12_12_2026_233005_before_install", "x");
    // Clock trace: `SRV_dbCatalog_01_12_2026` is 24 h old and `dbCatalog.bak` 1 h old, while the
    // rest are just written. Without archives, dbCatalog's newest file is the .bak. With archives,
    // the fresh .zip wins.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(backups() / "SRV_dbCatalog_01_12_2026", now - std::chrono::hours(24));
    std::filesystem::last_write_time(backups() / "dbCatalog.bak", now - std::chrono::hours(1));
    TFRestoreBase window(context);
    window.backupFolder().setText(text(backups()));

    window.searchBackups();

    // The typed folder gains a trailing "/".
    EXPECT_EQ(window.backupFolder().text().toStdString(), backups().string() + "/");
    // dbCatalog is offered three entries: the placeholder, the SRV_ file and the .bak. The .zip is
    // left out while archives are off, and the before_install file is never offered.
    ASSERT_EQ(window.chooser(1).count(), 3);
    EXPECT_EQ(window.chooser(1).itemText(0), "<Не устанавливать>");
    EXPECT_EQ(window.chooser(1).itemText(1), "SRV_dbCatalog_01_12_2026");
    EXPECT_EQ(window.chooser(1).currentText(), "dbCatalog.bak");
    // dbReports has only a .7z, so without archives it offers just the placeholder.
    EXPECT_EQ(window.chooser(0).count(), 1);
    EXPECT_EQ(window.chooser(0).currentText(), "<Не устанавливать>");
    const auto lines = window.log().lines();
    EXPECT_EQ(lines.front(), "Поиск бэкапов...");
    EXPECT_EQ(lines.back(), "Поиск бэкапов окончен.");

    window.archives().setChecked(true);
    window.searchBackups();
    EXPECT_EQ(window.chooser(1).currentText(), "dbCatalog_2026.zip");
    // With archives on, the .7z is offered and selected for dbReports.
    EXPECT_EQ(window.chooser(0).currentText(), "dbReports.7z");
}

TEST_F(RestoreWindow, AMissingBackupFolderStopsTheSearch)
{
    TFRestoreBase window(context);
    window.backupFolder().setText("/nonexistent/backups");
    // Scripts the answer that dismisses the error dialog.
    dialogs.thenAnswer(1);

    window.searchBackups();

    const auto dialog = dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.icon, "IconDialogDanger.jpg");
    EXPECT_EQ(dialog.lines, (std::vector<std::string>{"Выбранный каталог бэкапов не существует!",
                                                      "Проверьте что указанный каталог существует и к нему есть доступ."}));
    // The search stops before touching the choosers or normalising the folder text.
    EXPECT_EQ(window.chooser(0).count(), 0);
    EXPECT_EQ(window.backupFolder().text(), "/nonexistent/backups");
}

// The server list keeps the typed text; "Загрузить" takes the record's paths and location;
// a server without a record leaves the fields.
TEST_F(RestoreWindow, ServerListAndRecordFillTheFields)
{
    localSql.answer(BaseServerRecord::listStatement(), {"NameServer"}, {{SqlValue("A")}, {SqlValue("BRANCH-SQL")}});
    // In this record the local copy path is NULL and WhereSQL is "1".
    localSql.answer(BaseServerRecord::loadStatement("BRANCH-SQL"),
                    {"PathBackup", "LocalPathForCopyBakup", "NetWorkPathForCopyBakup", "LocalPathForInstallBase", "WhereSQL"},
                    {{SqlValue("/srv/b/"), SqlValue::null(), SqlValue("/mnt/c/"), SqlValue("D:\\Data\\"), SqlValue("1")}});
    // NEW has no record: the query returns columns but no rows.
    localSql.answer(BaseServerRecord::loadStatement("NEW"),
                    {"PathBackup", "LocalPathForCopyBakup", "NetWorkPathForCopyBakup", "LocalPathForInstallBase", "WhereSQL"},
                    {});
    TFRestoreBase window(context);
    window.server().setEditText("NEW");
    window.localCopyPath().setText("kept");

    window.listServers();
    EXPECT_EQ(window.server().count(), 2);
    // Listing keeps the typed text even though NEW is not in the list.
    EXPECT_EQ(window.server().currentText(), "NEW");
    // With no row, loading changes no field, and the folder stays "/".
    window.loadRecord();
    EXPECT_EQ(window.localCopyPath().text(), "kept");
    EXPECT_EQ(window.backupFolder().text(), "/");

    window.server().setEditText("BRANCH-SQL");
    window.loadRecord();
    // The NULL column leaves the typed "kept" in place, and WhereSQL "1" comes back as
    // `OtherComputer`.
    EXPECT_EQ(window.currentPaths(),
              (InstallPaths{"/srv/b/", "kept", "/mnt/c/", "D:\\Data\\", ServerLocation::OtherComputer}));
}

TEST_F(RestoreWindow, PathChooserFillsTheBackupFolderUnlessCancelled)
{
    TFRestoreBase window(context);
    std::string answer = "/srv/chosen/";
    window.setPathChooser([&] { return answer; });
    // An empty string from the chooser counts as cancelled and leaves the folder text unchanged.
    window.choosePath();
    EXPECT_EQ(window.backupFolder().text(), "/srv/chosen/");
    answer.clear();
    window.choosePath();
    EXPECT_EQ(window.backupFolder().text(), "/srv/chosen/");
}

// A run from the window: the paths come back normalised, and "Перейти в модуль" hands the
// server (only) to the rights repair, which then shows instead of this window.
TEST_F(RestoreWindow, RunWritesThePathsBackAndHandsTheServerToTheRightsRepair)
{
    scriptServer();
    // Showing the window loads the server list, so that query needs an answer too.
    localSql.answer(BaseServerRecord::listStatement(), {"NameServer"}, {});  // the list loaded at showing
    makeArchive("dbDictionary_2026.zip", "zip", {{"dbDictionary", std::string(500, 'd')}});
    TFRescueLogins rights(context);
    TFRestoreBase window(context);
    // Without this link the window has no rights repair to hand over to.
    window.setRightsRepair(&rights);
    window.server().setEditText("BRANCH-SQL");
    window.password().setText("secret");
    window.backupFolder().setText(text(backups()));
    window.archives().setChecked(true);
    window.onOtherComputer().setChecked(true);
    window.localCopyPath().setText("C:\\SQLRestore");
    window.networkCopyPath().setText(text(copies()));
    window.installPath().setText("D:\\SQL\\Data");
    // The search has to run before the start so the choosers hold the archive.
    window.searchBackups();
    // The window must be visible for the hand-over to hide it.
    window.show();
    // This answer to the rights question hands over only the server and does not start the repair.
    dialogs.thenAnswer(2);

    const auto result = window.startInstallation();

    // Index 3 is dbDictionary, the fourth database label after dbReports, dbCatalog and
    // dbCurriculum, and the only one installed.
    EXPECT_EQ(result.outcomes[3], InstallOutcome::Installed);
    EXPECT_EQ(result.count(InstallOutcome::Installed), 1u);
    EXPECT_EQ(window.localCopyPath().text(), "C:\\SQLRestore\\");
    EXPECT_EQ(window.installPath().text(), "D:\\SQL\\Data\\");
    EXPECT_EQ(window.networkCopyPath().text().toStdString(), copies().string() + "/");
    EXPECT_EQ(window.log().lines().back(), "Готово!");
    EXPECT_TRUE(window.findChild<PictureButton*>("StartInstallation")->isVisibleTo(&window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(rights.isVisible());
    EXPECT_EQ(rights.server().currentText(), "BRANCH-SQL");
    // The last statement restores dbDictionary while connected to master.
    EXPECT_TRUE(sql.statements().back().starts_with("use [master]\r\nRESTORE DATABASE [dbDictionary]"));
}

// "Да" hands over the administrator too and starts the repair at once, on the same server.
TEST_F(RestoreWindow, YesStartsTheRightsRepairWithTheAdministrator)
{
    scriptServer();
    sql.addJson(R"({"rules": [{"regex": "exec sp_\\w+ +N'[^']*'(, N'[^']*')?"}]})");
    localSql.answer(BaseServerRecord::listStatement(), {"NameServer"}, {});
    TFRescueLogins rights(context);
    TFRestoreBase window(context);
    window.setRightsRepair(&rights);
    window.server().setEditText("BRANCH-SQL");
    window.login().setText("admin");
    window.password().setText("pw;1");
    // Unlike answer 2 above, this answer also passes the administrator and starts the repair at
    // once.
    dialogs.thenAnswer(1);

    const auto result = window.startInstallation();

    EXPECT_EQ(result.rolesAnswer, 1);
    EXPECT_TRUE(rights.isVisible());
    ASSERT_FALSE(rights.log().lines().empty()) << "the repair ran";
    const auto sent = sql.recorded();
    ASSERT_FALSE(sent.empty());
    // The repair's statements go to the same server with the administrator typed here, so both
    // were handed over.
    EXPECT_EQ(sent.back().connectionString, ServerQuery::connectionString({"BRANCH-SQL", "admin", "pw;1"}));
}

}  // namespace
}  // namespace zt::test
