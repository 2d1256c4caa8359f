// The backup run without a window: where the password may come from, and an exit code that
// tells the truth about the run.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "dbservice/BackupFixture.h"
#include "dbservice/core/HeadlessBackup.h"
#include "platform/Progress.h"

namespace zt::test {
namespace {

struct Headless : BackupFixture, ::testing::Test {
    Headless()
    {
        // Setting deleteAfterCopy makes a successful run remove the source backup from the server
        // folder. The profile is saved where the headless job looks for "Backup_<server>.ini".
        auto p = backupProfile({0, 6});
        p.deleteAfterCopy = true;
        std::filesystem::create_directories(folder / "Profiles");
        p.save(folder / "Profiles" / (std::string("Backup_") + Server + ".ini"));
    }
    int run(const std::string& server = Server)
    {
        NullProgress progress;
        // The lookup reads the test's environment map instead of the process environment and
        // returns nullopt for a missing key.
        HeadlessBackup job(context, pane, progress, [this](const std::string& name) -> std::optional<std::string> {
            auto found = environment.find(name);
            return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
        return job.run(server);
    }
    std::filesystem::path passwordFile(mode_t mode)
    {
        // The file ends in a newline; the later connection check shows the password is read as
        // "from-file" without it. The mode decides whether the file counts as private: 0600 is
        // accepted and 0644 is refused.
        auto file = folder.write("secret", "from-file\n");
        chmod(file.c_str(), mode);
        return file;
    }
    std::map<std::string, std::string> environment;
};

TEST_F(Headless, RefusesToStartWithoutProfileOrPrivatePassword)
{
    // The four cases are: no password, a server with no saved profile, a password file others can
    // read, and a password file that does not exist.
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string server;
    } cases[] = {
        {"no password at all", {}, Server},
        {"no profile for the server", {{"ZARVEL_BACKUP_PASSWORD", "pw"}}, "OTHER"},
        {"password file others can read", {{"ZARVEL_BACKUP_PASSWORD_FILE", passwordFile(0644).string()}}, Server},
        {"password file missing", {{"ZARVEL_BACKUP_PASSWORD_FILE", (folder / "none").string()}}, Server},
    };
    for (const auto& c : cases) {
        environment = c.environment;
        EXPECT_EQ(run(c.server), HeadlessBackup::CannotStart) << c.what;
    }
    // This is checked once after all cases, so none of the four refusals sent any SQL.
    EXPECT_TRUE(sql.statements().empty());
}

TEST_F(Headless, BacksUpFromTheSavedProfileWithThePasswordFromAPrivateFile)
{
    scriptServer();
    environment["ZARVEL_BACKUP_PASSWORD_FILE"] = passwordFile(0600).string();
    environment["ZARVEL_BACKUP_LOGIN"] = "backup";

    EXPECT_EQ(run(), HeadlessBackup::AllDone);

    // The connection combines the profile's server, the login from the environment and the
    // password from the file.
    EXPECT_EQ(sql.recorded().at(0).connectionString, ServerQuery::connectionString({Server, "backup", "from-file"}));
    EXPECT_EQ(sizeOf(destination() / fileName("dbProgress")), 4096);
    EXPECT_FALSE(std::filesystem::exists(serverFolder() / fileName("dbProgress")));
    EXPECT_EQ(events.texts().size(), 2u);
    EXPECT_EQ(pane.lines().back(), "Итог: сделано 2, не удалось 0");
}

TEST_F(Headless, AnyFailedDatabaseMakesTheExitCodeNonZero)
{
    // Only the verify statement for dbProgress fails, so one database finishes and one fails. Any
    // failure changes the exit code from AllDone to SomeFailed.
    sql.fail(BaseBackUp::verifyStatement(std::string(ServerFolder) + fileName("dbProgress")), "corrupt");
    scriptServer();
    environment["ZARVEL_BACKUP_PASSWORD"] = "pw";

    EXPECT_EQ(run(), HeadlessBackup::SomeFailed);
    EXPECT_EQ(pane.lines().back(), "Итог: сделано 1, не удалось 1");
}

}  // namespace
}  // namespace zt::test
