// The settings window's behaviour without the window: loading with the move of old files,
// saving through the central server, the profile buttons, the "Тест" and the file copy.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "support/AppFixture.h"
#include "common/TextFile.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/SettingsFile.h"
#include "config/core/SettingsService.h"

namespace zt {
namespace {

namespace fs = std::filesystem;
using test::AppFixture;

const std::string Central = "Provider=SQLOLEDB.1;Data Source=central;Initial Catalog=ZarvelToolKit";
// The statement must match the scripted answer text exactly, including CR LF; the filial id 12 in
// it is the one signedIn() sets.
const std::string UserIdStatement = "Use ZarvelToolKit\r\nSelect UserID from Filial\r\nWhere FilialID = 12";
// The first line of every UserID failure dialog, whichever step failed.
const std::string UserIdFailure =
    "Не удалось определить UserID по ID филиалу. Настройки не сохранены. Если такая ошибка будет возникать "
    "постоянно, попробуйте удалить файл настроек и пройти мастера первого запуска.";
// Written to the main log only when the query step itself fails; a query that runs but returns no
// usable id does not write it.
const std::string ServerLogLine =
    "Не удалось подключится к серверу авторизации. Проверьте подключение с Интернет и настройки FireWall.";

// Scripts a single row with a single UserID column for the UserID statement; SqlValue::null()
// stands for a NULL column.
void answerUserId(test::ScriptedSqlClient& sql, SqlValue value)
{
    sql.answer(UserIdStatement, {"UserID"}, {{std::move(value)}});
}

void setDate(const fs::path& file, std::time_t seconds)
{
    // Converts through system_clock so that a time_t can be given to the filesystem's own clock;
    // the clock conversion needs C++20.
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(seconds)));
}

std::time_t dateOf(const fs::path& file)
{
    // Zero-initialised, so if stat fails the expectation records it and the function returns 0.
    struct stat info{};
    EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
    // Seconds only, which is enough to show a moved file kept the time set by setDate.
    return info.st_mtime;
}

class SettingsServiceTest : public testing::Test {
protected:
    // Declared before pane and service because service is built from f.context and pane, and
    // members are built in the order they are declared.
    AppFixture f;
    test::RecordingLogSink pane;
    SettingsService service{f.context, pane};

    // Supplies the two things the UserID step needs: a central connection string and a branch id
    // that is a number.
    void signedIn()
    {
        f.session.centralConnectionString = Central;
        f.session.filialId = "12";
    }
    // Checks only that the file exists, since every failed save must leave no Settings.ini behind.
    bool settingsWritten() const { return fs::exists(f.folder / "Settings.ini"); }
};

TEST_F(SettingsServiceTest, DownloadFolderDefaultsToTheProgramFolder)
{
    // The default is set before any load: the program folder plus "Download", with a trailing
    // slash like every path setting.
    EXPECT_EQ(f.settings.pathDownLoadContent, (f.folder / "Download").string() + "/");
}

TEST_F(SettingsServiceTest, LoadMovesOldFilesKeepingTheirDatesAndListsNamesWhateverTheCase)
{
    // Old profile files in the program folder use mixed-case prefixes and extensions; the move
    // must match them whatever the case.
    f.folder.write("Profile_Main.Ini", "ContingentF=Data Source=M;\r\n");
    setDate(f.folder / "Profile_Main.Ini", 981'158'400);
    f.folder.write("Skin_Dark.INI", "x");
    f.folder.write("backup_srv.ini", "x");
    f.folder.write("Logins_Main.Ini", "x");
    // Already in Profiles, with a lower-case prefix; it is listed but not moved.
    f.folder.write("Profiles/profile_Spare.ini", "x");
    // A .txt file is not a profile, so it is neither moved nor listed.
    f.folder.write("Profiles/Profile_Old.txt", "x");
    f.folder.write("Sound/b.wav", "x");
    f.folder.write("Sound/A.WAV", "x");
    // A non-wave file in Sound, so soundFiles() must filter by extension.
    f.folder.write("Sound/readme.txt", "x");

    service.loadAllSettings();

    EXPECT_FALSE(fs::exists(f.folder / "Profile_Main.Ini"));
    ASSERT_TRUE(fs::exists(f.folder / "Profiles/Profile_Main.Ini"));
    // The move keeps the modification time that was set before the load.
    EXPECT_EQ(dateOf(f.folder / "Profiles/Profile_Main.Ini"), 981'158'400);
    EXPECT_EQ(f.folder.read("Profiles/Profile_Main.Ini"), "ContingentF=Data Source=M;\r\n");
    EXPECT_TRUE(fs::exists(f.folder / "Skins/Skin_Dark.INI"));
    EXPECT_TRUE(fs::exists(f.folder / "Profiles/backup_srv.ini"));
    EXPECT_TRUE(fs::exists(f.folder / "Profiles/Logins_Main.Ini"));
    // Names drop the Profile_ prefix and the extension; "Spare" comes from the lower-case file
    // already in Profiles.
    EXPECT_EQ(service.profileNames(), (std::vector<std::string>{"Main", "Spare"}));
    EXPECT_EQ(service.skinNames(), std::vector<std::string>{"Dark"});
    EXPECT_EQ(service.soundFiles(), (std::vector<std::string>{"A.WAV", "b.wav"}));
    EXPECT_EQ(service.contentServers(), SettingsService::presetContentServers());
    // The move line for a profile or skin comes before its "found" line; backup and login files
    // are moved but never listed as found.
    EXPECT_EQ(f.mainLog.lines(), (std::vector<std::string>{
                                     "Переносим профиль подключений: Main",
                                     "Найден профиль подключений: Main",
                                     "Найден профиль подключений: Spare",
                                     "Переносим скин: Dark",
                                     "Найден скин: Dark",
                                     "Переносим профиль бэкапа: srv",
                                     "Переносим профиль логинов: Main",
                                 }));
    // Nothing here created Settings.ini, so the only pane line is the "settings file not found"
    // notice.
    EXPECT_EQ(pane.lines(), std::vector<std::string>{
                                "Файл с настройками не найден! Для работы необходимо указать настройки подключения."});
}

TEST_F(SettingsServiceTest, LoadReadsTheSettingsAndTheirProfile)
{
    // The login is given as Windows-1251 bytes; the read converts it to the UTF-8 text asserted
    // below.
    f.folder.write("Settings.ini", "ProfileDefault=Main\r\nLoginFTPISOT=\xC8\xE2\xE0\xED\r\nLevelAccess=RYTP\r\n");
    f.folder.write("Profiles/Profile_Main.ini", "dbDictionary=Data Source=D;\r\nPathTempRORUD=/tmp/r\r\n");

    service.loadAllSettings();

    EXPECT_EQ(f.settings.loginFtpIsot, "Иван");
    EXPECT_EQ(f.settings.levelAccess, "RYTP");
    EXPECT_EQ(f.profile.value("dbDictionary"), "Data Source=D;");
    // A key missing from the profile file reads as empty.
    EXPECT_EQ(f.profile.value("ContingentF"), "");
    // Profile path values get a trailing slash like the settings' path keys.
    EXPECT_EQ(f.profile.value("PathTempRORUD"), "/tmp/r/");
    // pathCombatTemp is filled from the profile's PathTempRORUD, which is why the file test does
    // not read it back from Settings.ini.
    EXPECT_EQ(f.settings.pathCombatTemp, "/tmp/r/");
    EXPECT_EQ(f.mainLog.lines(), (std::vector<std::string>{"Найден профиль подключений: Main", "Чтение настроек...",
                                                           "Чтение профиля...", "Чтение настроек завершено!"}));
    EXPECT_TRUE(pane.lines().empty());
}

TEST_F(SettingsServiceTest, LoadWithoutTheProfileSaysSo)
{
    f.folder.write("Settings.ini", "ProfileDefault=Gone\r\n");
    service.loadAllSettings();
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Профиль подключения по умолчанию не найден! Для работы "
                                                     "необходимо указать настройки подключения."});
    // With no profile file the profile keeps its initial text and is not emptied.
    EXPECT_EQ(f.profile.value("ContingentF"), ConnectionProfile::InitialText);
}

TEST_F(SettingsServiceTest, UnreadableSettingsShowTheReadDialogAndReadAsError)
{
    // Every dialog answers 1 so that the call under test does not wait for input.
    f.dialogs.answerAlways(1);  // no Settings.ini at all
    // On a read failure loadSettings returns the error text "Ошибка" in place of a value.
    EXPECT_EQ(service.loadSettings("SkinDefault"), "Ошибка");
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.icon, "IconDialogError.jpg");
    // Two lines: a fixed heading and an error text from the platform, which is not compared.
    ASSERT_EQ(dialog.lines.size(), 2u);
    EXPECT_EQ(dialog.lines[0], "При чтении файла настроек Settings.ini произошла ошибка:");
    // Spelled with Latin letters here, while the save failure dialogs below expect the Cyrillic
    // "ОК".
    EXPECT_EQ(dialog.caption1, "OK");
}

TEST_F(SettingsServiceTest, SaveSendsTheUserIdStatementEchoesItAndWritesTheFile)
{
    signedIn();
    answerUserId(f.sql, SqlValue("77"));
    f.settings.profileDefault = "Main";
    // Marks the settings changed so that a successful save can be seen clearing the flag.
    service.markChanged();

    ASSERT_TRUE(service.saveSettings());

    const auto calls = f.sql.recorded();
    // Exactly one query, sent to the central connection string and not to any profile entry.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].connectionString, Central);
    EXPECT_EQ(calls[0].statement, UserIdStatement);
    // The echo is an empty line, a heading, 50 dashes, the statement split at CR LF into three
    // lines, 50 dashes and another empty line.
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"", "Посылаем SQL Запрос: ", std::string(50, '-'),
                                                      "Use ZarvelToolKit", "Select UserID from Filial",
                                                      "Where FilialID = 12", std::string(50, '-'), ""}));
    const auto lines = TextFile::readLines(f.folder / "Settings.ini");
    // The first line carries the UserID from the server, "77", and not any value held in Settings.
    EXPECT_EQ(lines.front(), "UserID=77");
    EXPECT_EQ(lines[1], "ProfileDefault=Main");
    // A successful save clears the changed flag and shows no dialog.
    EXPECT_FALSE(service.changed());
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST_F(SettingsServiceTest, SaveWithoutEchoWritesNothingToThePane)
{
    signedIn();
    answerUserId(f.sql, SqlValue("77"));
    // With the echo off, a save that succeeds writes nothing at all to the pane.
    f.settings.showSqlQuery = false;
    ASSERT_TRUE(service.saveSettings());
    EXPECT_TRUE(pane.lines().empty());
}

// One failing save step: how to arrange it, the expected dialog icon and lines, and whether the
// server line reaches the main log.
struct SaveFailure {
    const char* name;
    std::function<void(AppFixture&)> arrange;
    std::string icon;
    // An empty entry stands for a line whose wording comes from the platform; the test checks it
    // exists but not its text.
    std::vector<std::string> lines;
    bool mainLogLine;
};

class SaveSettingsFailure : public testing::TestWithParam<SaveFailure> {};

TEST_P(SaveSettingsFailure, ShowsItsDialogAndWritesNothing)
{
    // Builds its own fixture, service and signed-in session, since a parameterised test cannot use
    // the SettingsServiceTest members.
    AppFixture f;
    test::RecordingLogSink pane;
    SettingsService service(f.context, pane);
    f.session.centralConnectionString = Central;
    f.session.filialId = "12";
    f.dialogs.answerAlways(1);
    // Runs after the signed-in setup so each case can undo or replace one part of it.
    GetParam().arrange(f);
    // Marked changed first so the test can show that a failed save leaves the flag set.
    service.markChanged();

    EXPECT_FALSE(service.saveSettings());

    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.icon, GetParam().icon);
    EXPECT_EQ(dialog.caption1, "ОК");
    ASSERT_EQ(dialog.lines.size(), GetParam().lines.size());
    for (std::size_t i = 0; i < dialog.lines.size(); ++i) {
        if (!GetParam().lines[i].empty()) {  // empty: an error text whose wording is the platform's
            EXPECT_EQ(dialog.lines[i], GetParam().lines[i]);
        }
    }
    EXPECT_EQ(f.mainLog.contains(ServerLogLine), GetParam().mainLogLine);
    // Every failing step stops before the file is written.
    EXPECT_FALSE(fs::exists(f.folder / "Settings.ini"));
    EXPECT_TRUE(service.changed());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveSettingsFailure,
    testing::Values(
        SaveFailure{"ServerError",
                    [](AppFixture& f) { f.sql.fail(UserIdStatement, "Login failed for user 'ClientUser'."); },
                    "IconDialogError.jpg",
                    {UserIdFailure, "Расширенная ошибка:", "Login failed for user 'ClientUser'."},
                    true},
        SaveFailure{"LocalModeWithoutCentralServer",
                    [](AppFixture& f) { f.session.centralConnectionString.clear(); },
                    "IconDialogError.jpg",
                    {UserIdFailure, "Расширенная ошибка:", ""},
                    true},
        SaveFailure{"BranchNumberNotANumber",
                    [](AppFixture& f) { f.session.filialId = "12; drop table Filial"; },
                    "IconDialogError.jpg",
                    {UserIdFailure, "Расширенная ошибка:", ""},
                    true},
        SaveFailure{"NullUserId",
                    [](AppFixture& f) { answerUserId(f.sql, SqlValue::null()); },
                    "IconDialogDanger.jpg",
                    {UserIdFailure, "Посылаемый ID филиала на сервер Зарвел-ИК - 12"},
                    false},
        SaveFailure{"NoBranchRow",
                    [](AppFixture& f) { f.sql.answer(UserIdStatement, {"UserID"}, {}); },
                    "IconDialogDanger.jpg",
                    {UserIdFailure, "Посылаемый ID филиала на сервер Зарвел-ИК - 12"},
                    false}),
    [](const testing::TestParamInfo<SaveFailure>& info) { return std::string(info.param.name); });

TEST_F(SettingsServiceTest, SaveFailsWhenTheFileCannotBeWritten)
{
    // The program folder is a file, so nothing can be created in it (also for root).
    AppFixture g;
    test::RecordingLogSink gPane;
    // A plain file stands in the place of the program folder, so creating Settings.ini inside it
    // cannot succeed.
    const auto notAFolder = g.folder.write("program", "");
    // A copy of the context, so only this service sees the changed program folder.
    AppContext context = g.context;
    context.programFolder = notAFolder;
    SettingsService blocked(context, gPane);
    g.session.centralConnectionString = Central;
    g.session.filialId = "12";
    // The UserID step succeeds, so the failure comes from writing the file alone.
    answerUserId(g.sql, SqlValue("77"));
    g.dialogs.answerAlways(1);
    blocked.markChanged();

    EXPECT_FALSE(blocked.saveSettings());

    const auto dialog = g.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.icon, "IconDialogError.jpg");
    ASSERT_EQ(dialog.lines.size(), 3u);
    EXPECT_EQ(dialog.lines[0], "Не удалось записать файл настроек Settings.Ini. Проверьте имеются ли права на запись.");
    EXPECT_EQ(dialog.lines[1], "Расширенная ошибка:");
    // The platform's error text is not fixed, but it names the file it failed on.
    EXPECT_NE(dialog.lines[2].find("Settings.ini"), std::string::npos);
    EXPECT_TRUE(blocked.changed());
}

TEST_F(SettingsServiceTest, LocalModeCannotSaveSettingsButSavesTheProfile)
{
    // No signedIn(): the session has no central server, so the settings save fails at the UserID
    // step.
    f.dialogs.answerAlways(1);
    f.settings.profileDefault = "Main";
    f.profile.setValue("dbDictionary", "Data Source=LOCAL;");

    // saveAll writes the profile first and then the settings, so the profile is saved even though
    // the overall result is false.
    EXPECT_FALSE(service.saveAll());

    EXPECT_FALSE(settingsWritten());
    EXPECT_EQ(f.dialogs.only().lines.front(), UserIdFailure);
    const auto lines = TextFile::readLines(f.folder / "Profiles/Profile_Main.ini");
    // The profile is always written with its full key set, 20 lines, with dbDictionary at index
    // 10.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[10], "dbDictionary=Data Source=LOCAL;");
    // The settings step prints its own failure notice in the pane in place of "Готово!".
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{
                                "Запись профиля подключений...", "Готово!", "Запись настроек программы...",
                                "Не удалось сохранить настройки! Проверьте права на запись в папке где находится "
                                "программа. Возможно вы открыли её с компакт-диска."}));
}

TEST_F(SettingsServiceTest, EmptyProfileNameSavesProfileUnderscoreAndRecordsDefault)
{
    signedIn();
    f.settings.showSqlQuery = false;
    answerUserId(f.sql, SqlValue("77"));
    // Answers the one warning dialog that an empty profile name brings up.
    f.dialogs.thenAnswer(1);
    f.settings.profileDefault = "";

    // The empty name still counts as success: the profile is written as "Profile_.ini" and the
    // settings are saved.
    EXPECT_TRUE(service.saveAll());

    EXPECT_TRUE(fs::exists(f.folder / "Profiles/Profile_.ini"));
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Настройки не сохранены");
    EXPECT_EQ(dialog.icon, "IconDialogDanger.jpg");
    EXPECT_EQ(dialog.lines,
              std::vector<std::string>{"Вы не задали имя профиля, настройки профиля подключения не будут сохранены."});
    // Index 1 is the line after UserID; the empty name is stored as "Default" both in the file and
    // in memory.
    EXPECT_EQ(TextFile::readLines(f.folder / "Settings.ini")[1], "ProfileDefault=Default");
    EXPECT_EQ(f.settings.profileDefault, "Default");
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"Запись профиля подключений...", "Готово!",
                                                      "Запись настроек программы...", "Готово!"}));
}

TEST_F(SettingsServiceTest, ProfileThatCannotBeWrittenReportsAndLogs)
{
    f.dialogs.answerAlways(1);
    // A plain file where the Profiles folder should be, so the profile file cannot be created.
    f.folder.write("Profiles", "");  // a file where the folder should be
    f.settings.profileDefault = "Main";
    EXPECT_FALSE(service.qSaveProfile());
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.lines.at(0), "Не удалось сохранить файл профиля баз.");
    EXPECT_EQ(dialog.lines.at(1), "Расширенная ошибка:");
    // The last pane line is the profile failure notice that follows the dialog.
    EXPECT_EQ(pane.lines().back(), "Не удалось сохранить профиль! Проверьте права на запись в папке где находится "
                                   "программа. Возможно вы открыли её с компакт-диска.");
}

TEST_F(SettingsServiceTest, AccessCodesTheGroupCannotShowSurviveASave)
{
    signedIn();
    f.settings.showSqlQuery = false;
    answerUserId(f.sql, SqlValue("77"));
    // RYTP is not one of the AccessMethod codes, so the access group has no item to show for it.
    f.folder.write("Settings.ini", "ProfileDefault=Main\r\nLevelAccess=RYTP\r\n");
    service.loadAllSettings();
    ASSERT_TRUE(service.saveSettings());
    // Saving without touching the group writes the code back unchanged.
    EXPECT_EQ(service.loadSettings("LevelAccess"), "RYTP");

    // Item 4 is DTDRH in the code table; choosing it replaces the code, and this item shows no
    // warning.
    service.chooseAccessItem(4);
    ASSERT_TRUE(service.saveSettings());
    EXPECT_EQ(service.loadSettings("LevelAccess"), "DTDRH");
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST_F(SettingsServiceTest, StudentAccessMethodWarnsAndMarksTheSettingsChanged)
{
    f.dialogs.thenAnswer(1);
    // Item 3 (STD) is the one choice that brings up a warning; it also marks the settings changed.
    service.chooseAccessItem(3);
    EXPECT_EQ(f.settings.levelAccess, "STD");
    EXPECT_TRUE(service.changed());
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Внимание");
    EXPECT_EQ(dialog.icon, "IconDialogWarning.jpg");
    EXPECT_EQ(dialog.caption1, "ОК");
    EXPECT_EQ(dialog.lines,
              (std::vector<std::string>{
                  "Локальная идентификация для студента позволяет просматривать Темы курсовых работ, Академ "
                  "задолженности и Результаты КМТ без ввода пароля. ",
                  "Для возврата в обычный режим требуется в файле Settins.ini изменить параметр LevelAccess=0 (для "
                  "подключения через Интернет) или на  LevelAccess=1 (для подключения через Zivozi)."}));
}

TEST_F(SettingsServiceTest, LoadProfileButtonReadsTheFileAndMarksTheChange)
{
    f.settings.profileDefault = "Spare";
    // With no file for "Spare", the button only reports and does not mark the settings changed.
    service.loadProfile();
    EXPECT_FALSE(service.changed());
    EXPECT_EQ(pane.lines().back(),
              "Профиль подключения по умолчанию не найден! Для работы необходимо указать настройки подключения.");

    f.folder.write("Profiles/Profile_Spare.ini", "ContingentF=Data Source=SP;\r\n");
    // Once the file exists, loading it marks the settings changed and sets the unsaved status
    // text.
    service.loadProfile();
    EXPECT_TRUE(service.changed());
    EXPECT_EQ(service.statusText(), "Настройки не сохранены");
    EXPECT_EQ(f.profile.value("ContingentF"), "Data Source=SP;");
    EXPECT_EQ(pane.lines().back(), "Профиль подключения успешно загружен.");
}

TEST_F(SettingsServiceTest, CloseQuestionIsAskedOnlyWhenChanged)
{
    // Without changes it returns false and shows no dialog at all.
    EXPECT_FALSE(service.askSaveOnClose());
    service.markChanged();
    f.dialogs.thenAnswer(1);
    // Answer 1 is the "Да" button, so the caller is told to save.
    EXPECT_TRUE(service.askSaveOnClose());
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Внимание");
    EXPECT_EQ(dialog.icon, "IconDialogQuestion.jpg");
    EXPECT_EQ(dialog.lines, std::vector<std::string>{"Настройки были изменены. Сохранить их?"});
    EXPECT_EQ(dialog.caption1, "Да");
    // Only the first and third buttons are checked; they carry the yes and no captions.
    EXPECT_EQ(dialog.caption3, "Нет");
}

TEST_F(SettingsServiceTest, CopyRefusesAFileOntoItselfThroughASymlink)
{
    const auto source = f.folder.write("a.ini", "original");
    // The link points to the source, so the two paths name the same file.
    fs::create_symlink(source, f.folder / "link.ini");
    f.dialogs.thenAnswer(1);

    // The copy compares the files themselves and not their path text, so the link is seen as the
    // source.
    EXPECT_FALSE(service.copyFileKeepDate(source, f.folder / "link.ini"));

    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.lines, (std::vector<std::string>{"Произошла при копировании файла.",
                                                      "Исходный файл совпадает с конечным"}));
    // The refusal happens before any write, so the source keeps its content.
    EXPECT_EQ(f.folder.read("a.ini"), "original");
}

TEST_F(SettingsServiceTest, TestButtonUsesTheEntrysConnectionStringAndQuery)
{
    f.profile.setValue("ContingentF", "Data Source=C;");
    f.profile.setValue("Libary", "Data Source=L;");
    // Each entry has its own test query: ContingentF asks for dbInfo in its own database.
    f.sql.answer("use ContingentF Select * from dbInfo", {"DbVersion"}, {{SqlValue("1")}});
    // Failing this entry's query is what makes testEntry return false.
    f.sql.fail("Select * from Версия", "Invalid object name 'Версия'.");

    EXPECT_TRUE(service.testEntry(0));
    // indexOf gives the entry's position in the profile, which testEntry takes as its argument.
    EXPECT_FALSE(service.testEntry(static_cast<std::size_t>(ConnectionProfile::indexOf("Libary"))));

    const auto calls = f.sql.recorded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].connectionString, ConnectionPrefix() + "Data Source=C;");
    // The Libary entry's string is built with " Initial Catalog=Library;" placed between the
    // prefix and the stored value.
    EXPECT_EQ(calls[1].connectionString, ConnectionPrefix() + " Initial Catalog=Library; Data Source=L;");
    EXPECT_EQ(calls[0].statement, "use ContingentF Select * from dbInfo");
    EXPECT_EQ(calls[1].statement, "Select * from Версия");
    // The test button writes nothing to the pane, whether the query passes or fails.
    EXPECT_TRUE(pane.lines().empty());
}

TEST_F(SettingsServiceTest, VarDataHoldsTheEnvironment)
{
    // The last argument 1 overwrites any value already in the environment.
    setenv("ZT_SETTINGS_TEST", "значение", 1);
    service.fillVarData();
    EXPECT_EQ(f.session.environment("ZT_SETTINGS_TEST"), "значение");
    // Run after an EXPECT and not an ASSERT, so the variable is removed even when the check fails.
    unsetenv("ZT_SETTINGS_TEST");
}

}  // namespace
}  // namespace zt
