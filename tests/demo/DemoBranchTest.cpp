// The demo branch: the program folder that demo/make-program-folder.sh (the step of
// scripts/run.sh that fills it) makes from the template, read by the program's own settings
// code, and the demo's SQL answers (demo/sql) reached through the real ODBC adapter, the
// FreeTDS driver and the TDS stand-in, with the statements the program's code builds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/KeyLookup.h"
#include "common/TextFile.h"
#include "config/core/AccessCheck.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventLog.h"
#include "config/core/LocalBaseConnection.h"
#include "config/core/ProfileFile.h"
#include "config/core/SettingsFile.h"
#include "config/core/SettingsService.h"
#include "dbservice/core/Archiver.h"
#include "dbservice/core/BackupSearch.h"
#include "dbservice/core/BaseBackUp.h"
#include "dbservice/core/BaseServerRecord.h"
#include "dbservice/core/LocalBasePane.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "dbservice/core/RestoreBase.h"
#include "dbservice/core/RescueLogins.h"
#include "dbservice/core/ServerProfileFile.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "platform/process/ChildProcess.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "sqlscript/Script.h"
#include "support/AppFixture.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"
#include "tdsstandin/StandinProcess.h"

extern char** environ;

namespace zt::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path SourceDir = ZT_SOURCE_DIR;
const fs::path DemoSql = SourceDir / "demo" / "sql";
const fs::path MakeFolderScript = SourceDir / "demo" / "make-program-folder.sh";
// The demo branch, found on the central server by the UserID of Settings.ini.
constexpr const char* DemoFilialId = "305";

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// True when something accepts a TCP connection on 127.0.0.1:port.
bool tcpAccepts(int port)
{
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socketFd);
    return accepted;
}

struct ScriptRun {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs demo/make-program-folder.sh with an argument list, as scripts/run.sh does.
ScriptRun makeProgramFolder(const fs::path& folder, const std::string& port, const fs::path& outputFile)
{
    const std::string script = MakeFolderScript.string();
    const std::string folderText = folder.string();
    const std::string maker = ZT_MAKE_LOCALBASE;
    std::vector<char*> argv{const_cast<char*>(script.c_str()), const_cast<char*>(folderText.c_str()),
                            const_cast<char*>(port.c_str()), const_cast<char*>(maker.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    ScriptRun run;
    if (posix_spawn(&child, script.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = fileBytes(outputFile);
    return run;
}

// A program folder made from the template for a running stand-in, and a context over it
// with the real ODBC adapter. The local base is never reached through localSql here, and
// any dialog fails the test.
class DemoBranch : public ::testing::Test, protected AppFixture {
protected:
    DemoBranch()
    {
        context.programFolder = home;
        useSql(odbc);
    }

    void SetUp() override
    {
        const ScriptRun run = makeProgramFolder(home, std::to_string(standin.port()), folder / "make.log");
        ASSERT_EQ(run.status, 0) << run.output;
    }

    std::string expectedConnectionText() const
    {
        return "Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;";
    }

    // What the access check leaves behind in the intranet mode the template selects: the
    // central server named by Addresses.ini, and the branch number it gives for the UserID
    // of Settings.ini.
    void connectAsDemoBranch()
    {
        session.operatingMode = OperatingModeName::Remote;
        session.centralConnectionString = ConnectionStrings::intranetCentral(Addresses::load(home).intranetServer);
        const std::string userId = KeyLookup::find(TextFile::readLines(home / SettingsFile::FileName), "UserID");
        const SqlResult branch = odbc.open(session.centralConnectionString, AccessCheck::filialIdStatement(userId));
        ASSERT_EQ(branch.rows.size(), 1u) << "UserID " << userId;
        session.filialId = branch.rows[0][0].text();
        ASSERT_EQ(session.filialId, DemoFilialId);
    }

    std::string folderPath(const std::string& relative) const { return home.string() + "/" + relative; }

    fs::path home = folder / "program";
    // As scripts/run.sh starts it: the demo server's backup folder is one of the program folder.
    StandinProcess standin{{DemoSql}, {"--disk-map", "C:\\SQLBackup=" + (home / "SQLServer" / "Backup").string()}};
    OdbcSqlClient odbc;
    RecordingLogSink pane;
};

TEST_F(DemoBranch, SettingsAndProfileLoadWithTheProgramsReader)
{
    SettingsService service(context, pane);
    service.loadAllSettings();

    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(mainLog.contains("Чтение настроек завершено!"));
    EXPECT_EQ(settings.profileDefault, "Default");
    EXPECT_THAT(service.skinNames(), Contains("Default"));
    EXPECT_EQ(settings.levelAccess, "1");
    EXPECT_EQ(settings.contentFolders,
              (std::vector<std::string>{folderPath("Content/Disk1/internal/"), folderPath("Content/Disk2/internal/")}));
    for (const auto& folder : settings.contentFolders)
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(settings.pathDownLoadContent, folderPath("Download/"));
    EXPECT_TRUE(settings.soundOn);
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        EXPECT_THAT(service.soundFiles(), Contains(settings.sound(event).file)) << "sound event " << event;

    for (std::size_t i = 0; i + 1 < ConnectionProfile::EntryCount; ++i)
        EXPECT_EQ(profile.at(i), expectedConnectionText()) << ConnectionProfile::entries()[i].key;
    EXPECT_EQ(profile.value("PathTempRORUD"), folderPath("TempRORUD/"));
    EXPECT_EQ(Addresses::load(home).intranetServer, "127.0.0.1," + std::to_string(standin.port()));
}

// UserID -> branch number -> UserID on the central server comes back to the UserID that
// Settings.ini holds, and the program's writer reproduces the template byte for byte:
// every key, in order, in Windows-1251 with CR LF.
TEST_F(DemoBranch, SavingTheSettingsFetchesTheDemoUserIdAndRewritesTheFileUnchanged)
{
    SettingsService service(context, pane);
    service.loadAllSettings();
    ASSERT_NO_FATAL_FAILURE(connectAsDemoBranch());
    const std::string before = fileBytes(home / SettingsFile::FileName);

    ASSERT_TRUE(service.saveSettings());

    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(fileBytes(home / SettingsFile::FileName), before);
    EXPECT_THAT(before, HasSubstr("UserID=7305\r\n"));
}

TEST_F(DemoBranch, EveryDatabaseTestOfTheSettingsWindowSucceeds)
{
    SettingsService service(context, pane);
    service.loadAllSettings();

    std::vector<std::string> sent;
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i) {
        const ProfileTest test = service.profileTest(i);
        if (test.statement.empty())
            continue;
        EXPECT_TRUE(SettingsService::runTest(odbc, test)) << ConnectionProfile::entries()[i].key << ": " << test.statement;
        sent.push_back(test.statement);
    }

    EXPECT_EQ(sent.size(), 19u);
    EXPECT_EQ(standin.batchTexts(), sent);
}

TEST_F(DemoBranch, EventLogEntriesOfTheDemoBranchAreAccepted)
{
    ASSERT_NO_FATAL_FAILURE(connectAsDemoBranch());
    RecordingLogSink localBasePane;
    EventLog eventLog(context, localBasePane);

    eventLog.sendlog("Успешно получил ключи филиала");
    eventLog.sendlog("Не смог сформировать академический отчет для О'Нил Анна");

    EXPECT_TRUE(dialogs.shown().empty());
    const auto batches = standin.batchTexts();
    ASSERT_EQ(batches.size(), 3u);  // the branch number, then the two entries
    EXPECT_THAT(batches[1], HasSubstr("VALUES( 305, GETDATE() , 'Успешно получил ключи филиала'"));
    EXPECT_THAT(batches[2], HasSubstr("'Не смог сформировать академический отчет для О''Нил Анна'"));
}

TEST_F(DemoBranch, LocalBaseHoldsTheDemoContentServers)
{
    SqliteSqlClient sqlite;
    const std::string base = LocalBaseConnection::connectionString(home);

    const SqlResult version = sqlite.open(base, "Select Ver from Info");
    const SqlResult servers = sqlite.open(base, "Select NameServer, Folder, FilialID, Protocol From Servers");

    ASSERT_EQ(version.rows.size(), 1u);
    // Brought to 4.0 by the demo script, so that it can hold the programs' paths and the
    // installation window's server record.
    EXPECT_EQ(version.rows[0][0].text(), "4.0");
    ASSERT_EQ(servers.rows.size(), 3u);
    std::vector<std::string> protocols;
    for (const auto& row : servers.rows)
        protocols.push_back(row[3].text());
    EXPECT_EQ(protocols, (std::vector<std::string>{"FTP", "HTTP", "NetBIOS"}));
    EXPECT_EQ(servers.rows[2][1].text(), folderPath("Share/internal/"));
    EXPECT_TRUE(fs::is_directory(servers.rows[2][1].text()));

    // The programs of the version check, each an executable in the folder's Programs.
    const SqlResult programs = sqlite.open(base, "Select App, Path From AppVersion");
    ASSERT_EQ(programs.rows.size(), 3u);
    EXPECT_EQ(programs.rows[2][0].text(), "Zarvel-Test");
    for (const auto& row : programs.rows)
        EXPECT_TRUE(fs::is_regular_file(row[1].text())) << row[1].text();
}

// demo/content-servers.sh as scripts/run.sh starts it, with nothing on PATH but the system's
// folders (as on a fresh machine): it starts both servers without a word on its error
// output, writes their ports into the local base, and the servers accept connections.
TEST_F(DemoBranch, ContentServersStartWithoutErrorsOnAFreshPath)
{
    pid_t owner = -1;
    const char* sleepArgs[] = {"/bin/sleep", "120", nullptr};
    ASSERT_EQ(posix_spawn(&owner, "/bin/sleep", nullptr, nullptr, const_cast<char**>(sleepArgs), environ), 0);
    const std::string script = (SourceDir / "demo" / "content-servers.sh").string();
    const std::string folderText = home.string();
    const std::string ownerText = std::to_string(owner);
    std::vector<char*> argv{const_cast<char*>(script.c_str()), const_cast<char*>(folderText.c_str()),
                            const_cast<char*>(ownerText.c_str()), nullptr};
    std::string path = "PATH=/usr/bin:/bin", homeVar = "HOME=" + folder.path().string();
    std::vector<char*> env{path.data(), homeVar.data(), nullptr};
    SqliteSqlClient sqlite;
    const std::string base = LocalBaseConnection::connectionString(home);
    for (int run = 0; run < 3; ++run) {
        const fs::path out = folder / ("servers-" + std::to_string(run) + ".out");
        const fs::path err = folder / ("servers-" + std::to_string(run) + ".err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = -1;
        ASSERT_EQ(posix_spawn(&child, script.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << fileBytes(err);
        EXPECT_EQ(fileBytes(err), "") << "run " << run;
        EXPECT_THAT(fileBytes(out), HasSubstr("content-servers.sh: demo FTP server on 127.0.0.1:"));

        const SqlResult ports =
            sqlite.open(base, "Select Protocol, Server, Port From Servers Where Protocol <> 'NetBIOS' Order By Protocol");
        ASSERT_EQ(ports.rows.size(), 2u);
        for (const auto& row : ports.rows) {
            EXPECT_EQ(row[1].text(), "127.0.0.1") << row[0].text();
            const int port = std::stoi(row[2].text());
            EXPECT_TRUE(tcpAccepts(port)) << row[0].text() << " port " << port;
        }
    }
    kill(owner, SIGTERM);
    waitpid(owner, nullptr, 0);
}

// Folder names that a text substitution, a code-page conversion or an SQL literal gets wrong.
class DemoFolderName : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoFolderName, PathsReadBackAsTheFolderItself)
{
    TempFolder temp;
    const fs::path home = temp / GetParam();
    ASSERT_EQ(makeProgramFolder(home, "1433", temp / "make.log").status, 0) << fileBytes(temp / "make.log");

    Settings settings;
    SettingsFile::apply(TextFile::readLines(home / SettingsFile::FileName), settings);
    ConnectionProfile profile;
    ProfileFile::apply(TextFile::readLines(home / "Profiles" / "Profile_Default.ini"), profile);
    SqliteSqlClient sqlite;
    const SqlResult share =
        sqlite.open(LocalBaseConnection::connectionString(home), "Select Folder From Servers Where Protocol = 'NetBIOS'");

    const std::string folder = home.string() + "/";
    EXPECT_EQ(settings.contentFolders.at(0), folder + "Content/Disk1/internal/");
    EXPECT_EQ(settings.pathCombatSL, folder + "SlideLectures/");
    EXPECT_EQ(profile.value("PathTempRORUD"), folder + "TempRORUD/");
    EXPECT_EQ(profile.value("ContingentF"), "Data Source=127.0.0.1,1433;User ID=demo;Password=demo;");
    ASSERT_EQ(share.rows.size(), 1u);
    EXPECT_EQ(share.rows[0][0].text(), folder + "Share/internal/");
}

INSTANTIATE_TEST_SUITE_P(Names, DemoFolderName,
                         ::testing::Values("demo", "Демо филиал", "a&b @HOME@ \\1 $x", "О'Нил; Drop"));

struct Refusal {
    const char* what;
    const char* folderName;
    const char* port;
    bool settingsAlreadyThere;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class DemoFolderRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DemoFolderRefusal, LeavesTheFolderAsItWas)
{
    TempFolder temp;
    const fs::path home = temp / GetParam().folderName;
    fs::create_directories(home);
    if (GetParam().settingsAlreadyThere)
        temp.write(std::string(GetParam().folderName) + "/Settings.ini", "UserID=1\r\n");

    const ScriptRun run = makeProgramFolder(home, GetParam().port, temp / "make.log");

    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_FALSE(fs::exists(home / "LocalBase.mdb"));
    EXPECT_FALSE(fs::exists(home / "Profiles"));
    if (GetParam().settingsAlreadyThere) {
        EXPECT_EQ(fileBytes(home / "Settings.ini"), "UserID=1\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoFolderRefusal,
    ::testing::Values(Refusal{"port zero", "program", "0", false}, Refusal{"port too large", "program", "65536", false},
                      Refusal{"port not a number", "program", "14a3", false},
                      Refusal{"empty port", "program", "", false},
                      Refusal{"folder already set up", "program", "1433", true},
                      Refusal{"folder name outside Windows-1251", "demo-\u6587", "1433", false}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == '-')
                c = '_';
        return name;
    });

// What a new user does first in the backup window: choose the demo server, whose profile
// the folder brings, and start the backup; the files appear, verified, in Backups.
TEST_F(DemoBranch, BackupOfTheDemoDatabasesLeavesVerifiedCopies)
{
    const std::string server = "127.0.0.1," + std::to_string(standin.port());
    ServerProfileFile profiles(home, BackupProfile::FilePrefix);
    ASSERT_EQ(profiles.list(), std::vector<std::string>{server});
    const auto chosen = BaseBackUp::normalisedPaths(BackupProfile::load(profiles.path(server), BackupProfile::initial()));
    NullProgress progress;
    BackupObserver silent;

    const auto result = BaseBackUp(context, pane, progress).runBackup({server, "sa", "demo"}, chosen, silent);

    ASSERT_TRUE(result.succeeded()) << ::testing::PrintToString(pane.lines());
    const LocalDateTime today = clock.now();
    std::size_t copies = 0;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i) {
        if (!chosen.databases[i])
            continue;
        const auto name = BaseBackUp::backupFileName(server, BackupDatabases::all()[i].name, today);
        EXPECT_TRUE(fs::exists(home / "Backups" / name)) << name;
        ++copies;
    }
    EXPECT_GE(copies, 3u);
    EXPECT_THAT(pane.lines(), Contains("Бэкап проверен сервером: verified."));
}

TEST_F(DemoBranch, RightsRepairOfTheDemoServerGrantsEveryRole)
{
    const std::string server = "127.0.0.1," + std::to_string(standin.port());
    ServerProfileFile profiles(home, LoginsProfile::FilePrefix);
    RescueInput input;
    input.logins = LoginsProfile::load(profiles.path(server));
    NullProgress progress;

    const auto result = RescueLogins(context, pane, progress).StartRescueLogins({server, "sa", "demo"}, input);

    EXPECT_EQ(result.groupsRun, 7u);
    EXPECT_EQ(result.refusedRoles, 0u);
    EXPECT_THAT(pane.lines(), Not(Contains("Не удалось удалить права для transport")));
}

// The local-database window's pane, for the schema upgrade the program runs at its start.
class QuietLocalBasePane : public LocalBasePane {
public:
    void addLine(const std::string&) override {}
    void replaceContent(const std::vector<std::string>&) override {}
};

// What a new user does in "Установка баз": the upgraded local base holds the demo server's
// record, the search finds an archive for every database in the folder's Restore, and the
// installation unpacks, copies, proves, backs up, drops and restores each of them.
TEST_F(DemoBranch, InstallationOfTheDemoDatabasesFromTheirArchives)
{
    const std::string server = "127.0.0.1," + std::to_string(standin.port());
    SqliteSqlClient sqlite;
    useLocalSql(sqlite);
    QuietLocalBasePane localPane;
    const auto upgrade = LocalBaseSchema(context, localPane, events).upgrade();
    ASSERT_TRUE(upgrade.succeeded()) << upgrade.error.value_or("");
    BaseServerRecord records(context, pane);
    ASSERT_EQ(records.servers(), std::vector<std::string>{server});
    RestoreRequest request;
    request.login = {server, "sa", "demo"};
    request.paths = RestoreBase::normalisedPaths(*records.load(server, {}));
    request.archives = true;
    BackupSearch search(pane);
    for (std::size_t i = 0; i < RestoreRequest::Count; ++i) {
        const auto found = search.FindBackup(request.paths.backupFolder, RestoreBase::databases()[i], true);
        ASSERT_EQ(found.size(), 1u) << RestoreBase::databases()[i];
        request.chosen[i] = found.back();
    }
    launcher.runner = ChildProcess::run;
    const Archiver archiver(launcher, Archiver::locate());
    dialogs.thenAnswer(3);
    NullProgress progress;

    const auto result = RestoreBase(context, pane, progress, archiver).run(request);

    ASSERT_TRUE(result.finished) << ::testing::PrintToString(pane.lines());
    EXPECT_EQ(result.count(InstallOutcome::Installed), RestoreRequest::Count);
    for (const auto& batch : standin.batches())
        EXPECT_FALSE(batch.unanswered) << batch.text;
    EXPECT_THAT(pane.lines(), Contains("База dbExtraction успешно установлена!"));
    std::size_t safetyBackups = 0;
    for (const auto& entry : fs::directory_iterator(home / "SQLServer" / "Backup"))
        safetyBackups += entry.path().filename().string().ends_with("_before_install") ? 1 : 0;
    EXPECT_EQ(safetyBackups, RestoreRequest::Count);
}

// An exact rule that an earlier rule already answers can never answer: its rows would
// silently not be what the demo shows (two files scripting one statement differently).
TEST(DemoScripts, EveryExactRuleAnswersItsOwnStatement)
{
    sqlscript::Script script;
    script.addPath(DemoSql);

    ASSERT_FALSE(script.rules().empty());
    for (const auto& rule : script.rules()) {
        if (!rule.sql)
            continue;
        sqlscript::NormalisedStatement statement;
        statement.body = *rule.sql;
        const sqlscript::Rule* answering = script.find(statement, rule.database.value_or("master"));
        ASSERT_NE(answering, nullptr) << rule.origin;
        EXPECT_EQ(answering, &rule) << rule.origin << " is answered by " << answering->origin << " first";
    }
}

}  // namespace
}  // namespace zt::test
