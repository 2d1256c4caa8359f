// "zarvel --backup <server>" as cron or a systemd timer runs it: the real program against the
// TDS stand-in, the password from the environment, and an exit code that tells the truth.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <ctime>
#include <sstream>
#include <thread>

#include <signal.h>

#include "dbservice/core/BackupProfile.h"
#include "support/TempFolder.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// status stays -1 when the program could not be spawned or did not exit normally.
struct ProgramRun {
    int status = -1;
    std::string output;
};

class BackupCommand : public ::testing::Test {
protected:
    // DD_MM_YYYY of today, as the program names today's backups.
    static std::string today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%d_%m_%Y", &local);
        return text;
    }

    // extraRule is placed ahead of the two general rules. backupOptions is spliced into the backup
    // rule's object, so it must end with a comma, as "delay_ms": 120000, does. The disk map sends
    // the server's D:\SQLBackup to home/server. The profile picks databases 0 and 6 and is saved
    // under the name built from the same server string that spawn passes.
    void startServer(const std::string& extraRule, const std::string& backupOptions = "")
    {
        fs::create_directories(home / "Profiles");
        fs::create_directories(home / "server");
        fs::create_directories(home / "copies");
        const auto script = temp.write("script.json", R"({"rules": [)" + extraRule + R"(
            {"regex": "BACKUP DATABASE \\[\\w+\\] TO  DISK = N'[^']*' WITH[\\s\\S]*", "effect": {"kind": "backup", "bytes": 8192}, )" + backupOptions + R"( "comment": ""},
            {"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*'", "effect": {"kind": "verify"}}]})");
        standin = std::make_unique<StandinProcess>(
            std::vector<fs::path>{script}, std::vector<std::string>{"--disk-map", "D:\\SQLBackup=" + (home / "server").string()});
        server = "127.0.0.1," + std::to_string(standin->port());
        BackupProfile profile;
        profile.databases[0] = profile.databases[6] = true;
        profile.localPath = "D:\\SQLBackup";
        profile.location = DatabaseLocation::OtherComputer;
        profile.networkPath = (home / "server").string();
        profile.destination = (home / "copies").string();
        profile.deleteAfterCopy = true;
        profile.save(home / "Profiles" / ("Backup_" + server + ".ini"));
    }

    ProgramRun launch(const std::vector<std::string>& environment)
    {
        return finish(spawn(environment));
    }

    // The child gets a minimal environment: ZARVEL_HOME, a fixed PATH and the given extras.
    // posix_spawn does not search PATH, so ZT_PROGRAM must be a full path. stdout goes to a
    // truncated output.txt and stderr is duplicated onto it, so both streams land in one file. A
    // failed spawn returns -1.
    pid_t spawn(const std::vector<std::string>& environment)
    {
        std::vector<std::string> arguments{ZT_PROGRAM, "--backup", server};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables{"ZARVEL_HOME=" + home.string(), "PATH=/usr/bin:/bin"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const auto output = temp / "output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t child = -1;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    // The output file is read even when no child ran, so a failed spawn still shows whatever the
    // file holds.
    ProgramRun finish(pid_t child)
    {
        ProgramRun result;
        if (child > 0) {
            int status = 0;
            waitpid(child, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::ifstream in(temp / "output.txt");
        std::ostringstream text;
        text << in.rdbuf();
        result.output = text.str();
        return result;
    }

    TempFolder temp;
    // Built from temp, which is declared just above and so is initialised first.
    fs::path home = temp / "program";
    std::unique_ptr<StandinProcess> standin;
    std::string server;
};

// Exit code 0 needs both databases backed up and verified. With deleteAfterCopy the two copies
// arrive and the server folder ends up empty.
TEST_F(BackupCommand, SucceedsOnlyWhenEveryDatabaseIsBackedUpAndVerified)
{
    startServer("");
    const auto run = launch({"ZARVEL_BACKUP_PASSWORD=secret"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Бэкап проверен сервером: verified."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Итог: сделано 2, не удалось 0"), std::string::npos) << run.output;
    std::size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(home / "copies"))
        copies += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(copies, 2u);
    EXPECT_TRUE(fs::is_empty(home / "server"));
}

// A single failed verification is enough for exit code 1.
TEST_F(BackupCommand, FailedVerificationGivesANonZeroExitCode)
{
    startServer(R"({"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*dbProgress[^']*'", "error": {"message": "damaged"}},)");
    const auto run = launch({"ZARVEL_BACKUP_PASSWORD=secret"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Не удалось произвести бэкап dbProgress"), std::string::npos) << run.output;
}

// Without ZARVEL_BACKUP_PASSWORD the program exits with 2 and sends no batch.
TEST_F(BackupCommand, WithoutAPasswordNothingIsAsked)
{
    startServer("");
    const auto run = launch({});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(standin->batchTexts().empty());
}

TEST_F(BackupCommand, SigtermInAStalledBackupEndsTheRunWithinSecondsAndKeepsTheDaysBackup)
{
    // The backup rule answers only after 120 s. The day's file for ContingentF is created first,
    // so the test can see whether a stopped run overwrites or removes it.
    startServer("", R"("delay_ms": 120000,)");
    std::ofstream(home / "server" / (server + "_ContingentF_" + today())) << "the day's verified backup";
    const pid_t child = spawn({"ZARVEL_BACKUP_PASSWORD=secret"});
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polling up to 30 s for the first batch ensures SIGTERM arrives while the BACKUP is stalled,
    // not before the program connects.
    while (standin->batchTexts().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(standin->batchTexts().empty()) << standin->diagnostics();

    const auto sent = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    const auto run = finish(child);

    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(20)) << "the BACKUP waits 120 s";
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("остановлено"), std::string::npos) << run.output;
    std::ifstream kept(home / "server" / (server + "_ContingentF_" + today()));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the day's verified backup");
}

// Codes checked in turn: an unreachable server gives 1. A profile value with a leading space, "
// 1", gives 2 and is quoted back. A profile selecting no database gives 1.
TEST_F(BackupCommand, ExitCodesForAnUnreachableServerAProfileFaultAndNothingChosen)
{
    startServer("");
    standin->stop();
    const auto unreachable = launch({"ZARVEL_BACKUP_PASSWORD=secret"});
    EXPECT_EQ(unreachable.status, 1) << unreachable.output;
    EXPECT_NE(unreachable.output.find("Не удалось произвести бэкап ContingentF"), std::string::npos);

    const auto profile = home / "Profiles" / ("Backup_" + server + ".ini");
    std::ofstream(profile, std::ios::app) << "dbPayment= 1\r\n";
    const auto fault = launch({"ZARVEL_BACKUP_PASSWORD=secret"});
    EXPECT_EQ(fault.status, 2) << fault.output;
    EXPECT_NE(fault.output.find("у ключа dbPayment значение \" 1\""), std::string::npos) << fault.output;

    BackupProfile none;
    none.localPath = "D:\\SQLBackup";
    none.location = DatabaseLocation::OtherComputer;
    none.networkPath = (home / "server").string();
    none.destination = (home / "copies").string();
    none.save(profile);
    const auto nothing = launch({"ZARVEL_BACKUP_PASSWORD=secret"});
    EXPECT_EQ(nothing.status, 1) << nothing.output;
    EXPECT_NE(nothing.output.find("Бэкап не выполнен: ни одна база не сохранена."), std::string::npos) << nothing.output;
}

}  // namespace
}  // namespace zt::test
