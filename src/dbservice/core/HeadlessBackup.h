#pragma once
// The backup run without a window, for cron or a systemd timer: the saved profile of one
// server (Profiles/Backup_<server>.ini) says what to back up; the administrator's login and
// password come from the environment or from a file only its owner can read, never from the
// command line. Progress lines go to the given sink; the exit code tells whether every
// chosen database was backed up, verified (and copied when the profile asks).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zt {

struct AppContext;
class LogSink;
class Progress;

class HeadlessBackup {
public:
    static constexpr const char* LoginVariable = "ZARVEL_BACKUP_LOGIN";
    static constexpr const char* PasswordVariable = "ZARVEL_BACKUP_PASSWORD";
    static constexpr const char* PasswordFileVariable = "ZARVEL_BACKUP_PASSWORD_FILE";

    // CannotStart: no profile, a fault in the profile, no password, or another run of the same
    // server and folder under way (nothing was done).
    enum ExitCode { AllDone = 0, SomeFailed = 1, CannotStart = 2 };

    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    HeadlessBackup(AppContext& context, LogSink& out, Progress& progress, Environment environment);

    int run(const std::string& server);

    // The first line of a password file; refuses (std::runtime_error) a file that is not a
    // regular file of this user readable by nobody else.
    static std::string readPasswordFile(const std::filesystem::path& file);

private:
    std::optional<std::string> password();

    AppContext& context_;
    LogSink& out_;
    Progress& progress_;
    Environment environment_;
};

}  // namespace zt
