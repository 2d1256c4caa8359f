/*
 * Runs one server's backup with no window. run finds the saved profile, builds the login from the
 * injected environment lookup, and loads and normalises the profile. It then hands both to
 * BaseBackUp and turns the result into a summary line and an exit code. password prefers the
 * variable holding the password itself over the one naming a password file. Every failure before
 * the backup starts is written to the sink and returns CannotStart.
 */
#include "dbservice/core/HeadlessBackup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <stdexcept>

#include "config/core/AppContext.h"
#include "dbservice/core/BackupProfile.h"
#include "dbservice/core/BaseBackUp.h"
#include "dbservice/core/ServerProfileFile.h"
#include "platform/LogSink.h"

namespace zt {

HeadlessBackup::HeadlessBackup(AppContext& context, LogSink& out, Progress& progress, Environment environment)
    : context_(context), out_(out), progress_(progress), environment_(std::move(environment))
{
}

std::string HeadlessBackup::readPasswordFile(const std::filesystem::path& file)
{
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw std::runtime_error("the password file " + file.string() + " is missing or not a file");
    // 077 masks the group and other permission bits; any of them set, or an owner other than the
    // effective user, refuses the file, so mode 0600 passes and 0640 does not.
    if ((info.st_mode & 077) != 0 || info.st_uid != ::geteuid())
        throw std::runtime_error("the password file " + file.string() +
                                 " must belong to this user and be readable by nobody else (chmod 600)");
    std::ifstream in(file);
    std::string line;
    // Only the first line is the password; an empty file fails getline and throws.
    if (!in || !std::getline(in, line))
        throw std::runtime_error("cannot read the password file " + file.string());
    // Drops the carriage return left by a file written with CRLF line endings.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> HeadlessBackup::password()
{
    // Any value the lookup returns, even an empty one, is used, and the file variable is then not
    // consulted.
    if (auto value = environment_(PasswordVariable))
        return value;
    if (auto file = environment_(PasswordFileVariable))
        return readPasswordFile(*file);
    return std::nullopt;
}

int HeadlessBackup::run(const std::string& server)
{
    ServerProfileFile profiles(context_.programFolder, BackupProfile::FilePrefix);
    if (server.empty() || !profiles.exists(server)) {
        out_.addLine("Нет профиля бэкапов для сервера \"" + server + "\": " + profiles.path(server).string());
        return CannotStart;
    }
    // The login falls back to sa when its variable is unset; the password is filled in once it is
    // known.
    ServerLogin login{server, environment_(LoginVariable).value_or("sa"), {}};
    BackupProfile profile;
    // Reading the password file and loading the profile can throw; any exception becomes one sink
    // line and CannotStart instead of leaving run.
    try {
        const auto secret = password();
        if (!secret) {
            out_.addLine(std::string("Пароль администратора не задан: укажите ") + PasswordVariable + " или " +
                         PasswordFileVariable + ".");
            return CannotStart;
        }
        login.password = *secret;
        std::vector<std::string> problems;
        // load collects its faults in problems; any fault stops the run even though a profile was
        // returned.
        profile = BaseBackUp::normalisedPaths(BackupProfile::load(profiles.path(server), BackupProfile::initial(), problems));
        if (!problems.empty()) {
            out_.addLine("Бэкап не начат: ошибки в профиле " + profiles.path(server).string() + ":");
            for (const auto& problem : problems)
                out_.addLine("   " + problem);
            return CannotStart;
        }
    } catch (const std::exception& error) {
        out_.addLine(std::string("Бэкап не начат: ") + error.what());
        return CannotStart;
    }
    BackupObserver silent;
    const auto result = BaseBackUp(context_, out_, progress_).runBackup(login, profile, silent);
    const std::size_t done = result.count(DatabaseOutcome::Done);
    const std::size_t failed = result.count(DatabaseOutcome::Failed);
    out_.addLine("Итог: сделано " + std::to_string(done) + ", не удалось " + std::to_string(failed) +
                 (result.stopped ? ", остановлено" : "") + (result.pathsAccepted ? "" : ", пути не прошли проверку"));
    // A busy result is reported as CannotStart, after the summary line has already been written.
    if (result.busy)
        return CannotStart;
    // With paths accepted but no database saved, an extra line points this out; the exit code
    // still comes from succeeded().
    if (done == 0 && result.pathsAccepted)
        out_.addLine("Бэкап не выполнен: ни одна база не сохранена.");
    return result.succeeded() ? AllDone : SomeFailed;
}

}  // namespace zt
