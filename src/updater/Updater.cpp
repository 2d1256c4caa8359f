/*
 * Installs or rolls back the program's executables from an update archive, as a separate
 * command-line program. parse turns the arguments into options. run waits for the program's
 * process to end, takes the ProgramSwap lock, settles any swap an earlier run left, and then
 * either rolls back or installs. install checks the marker file, validates the archive, prepares a
 * staging folder, extracts into it, marks the programs executable, runs the staged program with
 * --version and only then swaps the files in. Any refusal before the swap removes the work folder,
 * discards the marker and writes a report. Each path returns one of the class's result codes.
 */
#include "updater/Updater.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "dbservice/core/Archiver.h"
#include "dbservice/core/InterruptedUpdate.h"
#include "dbservice/core/ProgramSwap.h"
#include "dbservice/core/UpdateReport.h"
#include "platform/Launcher.h"
#include "updater/UpdaterLog.h"

namespace fs = std::filesystem;

namespace zt {
namespace {

// Time limits: two minutes for the program to end, ten minutes for each archive test, listing or
// extraction, and thirty seconds for the staged program's --version run.
constexpr auto ProgramEndLimit = std::chrono::seconds(120);
constexpr auto ArchiveTimeLimit = std::chrono::minutes(10);
constexpr auto VersionTimeLimit = std::chrono::seconds(30);

// Returns the text up to the first CR or LF, or the whole text when there is none. For example,
// "1.2\r\nx" gives "1.2", and an empty text gives an empty string.
std::string firstLine(const std::string& text)
{
    const auto end = text.find_first_of("\r\n");
    return text.substr(0, end);
}

}  // namespace

UpdaterOptions UpdaterOptions::parse(const std::vector<std::string>& arguments)
{
    UpdaterOptions options;
    // Returns the argument after option i and advances i past it; it throws when the option is the
    // last argument.
    const auto value = [&](std::size_t& i) {
        if (i + 1 >= arguments.size())
            throw std::invalid_argument("нет значения у " + arguments[i]);
        return arguments[++i];
    };
    // {"--program-folder", "/opt/z", "--wait-pid", "42"} sets the folder to /opt/z and waitPid to
    // 42. A repeated option keeps its last value, an unknown one throws, and a non-numeric pid
    // makes std::stol throw.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--program-folder")
            options.files.programFolder = value(i);
        else if (option == "--executable-folder")
            options.files.executableFolder = value(i);
        else if (option == "--wait-pid")
            options.waitPid = std::stol(value(i));
        else if (option == "--restart")
            options.restart = true;
        else if (option == "--rollback")
            options.rollback = true;
        else
            throw std::invalid_argument("неизвестный параметр " + option);
    }
    // Only the program folder is required; the executable folder, the pid and the flags are
    // optional.
    if (options.files.programFolder.empty())
        throw std::invalid_argument("не указана папка программы (--program-folder)");
    return options;
}

Updater::Updater(const UpdaterOptions& options, Launcher& launcher, const UpdaterLog& log)
    : options_(options), launcher_(launcher), log_(log)
{
}

bool Updater::waitForProgram() const
{
    // A pid of zero or less means there is nothing to wait for.
    if (options_.waitPid <= 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + ProgramEndLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Signal 0 only probes for the process. Only ESRCH counts as ended; any other failure,
        // such as EPERM, counts as still running. The process is polled every 100 ms for up to 120
        // s, about 1200 probes.
        if (::kill(static_cast<pid_t>(options_.waitPid), 0) != 0 && errno == ESRCH)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int Updater::run()
{
    // When the program is still running, nothing is locked or changed.
    if (!waitForProgram()) {
        log_.line("Программа (процесс " + std::to_string(options_.waitPid) +
                  ") не завершилась; обновление не установлено.");
        return StillRunning;
    }
    ProgramSwap swap(options_.files.executables());
    // While another process holds the lock, this run changes nothing and reports Refused.
    if (!swap.lock()) {
        log_.line("Установку уже выполняет другой процесс; этот запуск ничего не меняет.");
        return Refused;
    }
    // An earlier swap is settled even before a rollback; with --rollback, its result is dropped.
    const int earlier = finishEarlierSwap(swap);
    if (options_.rollback)
        return rollback();
    // A new install starts only when nothing earlier was pending. A finished, undone or stuck
    // earlier swap returns its own code, and the archive waits for a later run.
    return earlier == NothingEarlier ? install() : earlier;
}

// A swap an earlier run left is finished; when it cannot be finished it is undone, so the
// folder holds the version it held before and no journal keeps every later run out.
int Updater::finishEarlierSwap(ProgramSwap& swap) const
{
    const InterruptedUpdate::Outcome outcome = InterruptedUpdate::settle(swap, options_.files);
    switch (outcome.result) {
    case InterruptedUpdate::Result::Nothing:
        return NothingEarlier;
    case InterruptedUpdate::Result::Finished:
        log_.line("Завершена прерванная установка обновления.");
        return Installed;
    case InterruptedUpdate::Result::Undone:
        log_.line("Обновление не установлено: " + outcome.reason + ". Программа осталась прежней.");
        return Refused;
    // Stuck falls through to the shared log line and returns Unfinished.
    case InterruptedUpdate::Result::Stuck:
        break;
    }
    log_.line("Не удалось завершить прерванную установку: " + outcome.reason);
    return Unfinished;
}

int Updater::refuse(const std::string& reason) const
{
    log_.line("Обновление не установлено: " + reason + ". Программа осталась прежней.");
    // The work folder is deleted only when no swap is under way, so a partly done swap keeps its
    // files for finishEarlierSwap.
    ProgramSwap swap(options_.files.executables());
    std::error_code ignored;
    if (!swap.underWay())
        fs::remove_all(swap.workFolder(), ignored);
    // The note of this start stays: the same archive is not handed over again.
    UpdateMarker::discard(options_.files);
    UpdateReport::write(options_.files, "программа обновления отказалась: " + reason);
    return Refused;
}

std::string Updater::checkArchive() const
{
    // The archive is first tested and then listed, each step bounded by ArchiveTimeLimit. An empty
    // result means the archive is accepted; otherwise the reason is returned.
    const Archiver archiver(launcher_, Archiver::locate());
    ArchiveLimits limits;
    limits.timeLimit = ArchiveTimeLimit;
    const ArchiveOutcome tested = archiver.test(options_.files.archive(), limits);
    if (!tested.ok)
        return "архив " + options_.files.archive().string() + " не прошёл проверку: " + tested.reason;
    const ArchiveListing listing = archiver.list(options_.files.archive(), limits);
    if (!listing.ok)
        return "не удалось прочесть оглавление архива: " + listing.reason;
    bool program = false;
    for (const ArchiveEntry& entry : listing.entries) {
        // Any folder entry, or any path containing '/', rejects the archive. The program must be
        // present at the top level with a size above zero.
        if (entry.folder || entry.path.find('/') != std::string::npos)
            return "в архиве есть папки (" + entry.path + "); выпуск несёт только файлы";
        if (entry.path == UpdateFiles::ProgramName && entry.size > 0)
            program = true;
    }
    return program ? std::string() : std::string("в архиве нет программы ") + UpdateFiles::ProgramName;
}

void Updater::makeExecutable() const
{
    const fs::path staging = ProgramSwap(options_.files.executables()).stagingFolder();
    // Both the staged program and the staged updater get mode 0755 when present; missing files are
    // skipped and permission errors are ignored.
    for (const char* name : {UpdateFiles::ProgramName, UpdateFiles::UpdaterName}) {
        std::error_code ignored;
        if (fs::exists(staging / name, ignored))
            fs::permissions(staging / name,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec,
                            ignored);
    }
}

std::string Updater::checkStagedProgram() const
{
    const fs::path staged = ProgramSwap(options_.files.executables()).stagingFolder() / UpdateFiles::ProgramName;
    // The staged program is run with --version from the program folder, with a 30 s limit.
    ProgramRun request{staged.string(), {"--version"}, options_.files.programFolder.string(), VersionTimeLimit,
                       nullptr};
    const ProgramRunResult result = launcher_.runProgram(request);
    // The program is rejected if the run fails or if the first output line is empty. Exit code 0
    // with output "\n1.2" still fails, because the first line is empty. The reason is the
    // launcher's reason, or the exit code when that is empty.
    if (!result.succeeded() || firstLine(result.output).empty())
        return "новая программа не запускается (" + staged.string() + " --version: " +
               (result.reason.empty() ? "код " + std::to_string(result.exitCode) : result.reason) + ")";
    log_.line("Новая программа отвечает: " + firstLine(result.output));
    return {};
}

int Updater::install()
{
    std::error_code error;
    // symlink_status sees a symlinked marker without following it, so UpdateMarker::proper then
    // checks the link itself. A missing marker means there is nothing to do.
    if (!fs::exists(fs::symlink_status(options_.files.marker(), error))) {
        log_.line("Нет файла Update.now: устанавливать нечего.");
        return Installed;
    }
    if (!UpdateMarker::proper(options_.files))
        return refuse("Update.now не является небольшим обычным файлом");
    // When this archive is already installed, only the marker handling finishes and nothing is
    // reinstalled.
    if (UpdateMarker::installed(options_.files)) {
        UpdateMarker::finishInstall(options_.files);
        log_.line("Обновление из этого архива уже установлено; повторно не устанавливается.");
        return Installed;
    }
    if (const std::string reason = checkArchive(); !reason.empty())
        return refuse(reason);
    // The archive is checked before the staging folder is prepared, so a rejected archive leaves
    // no staging behind.
    ProgramSwap swap(options_.files.executables());
    try {
        swap.prepare();
    } catch (const std::exception& failure) {
        return refuse(failure.what());
    }
    const Archiver archiver(launcher_, Archiver::locate());
    ArchiveLimits limits;
    limits.timeLimit = ArchiveTimeLimit;
    const ArchiveOutcome extracted = archiver.extractAll(options_.files.archive(), swap.stagingFolder(), limits);
    if (!extracted.ok)
        return refuse("не удалось распаковать архив: " + extracted.reason);
    try {
        swap.stagedNames(UpdateFiles::ProgramName);
    } catch (const std::exception& failure) {
        return refuse(failure.what());
    }
    makeExecutable();
    if (const std::string reason = checkStagedProgram(); !reason.empty())
        return refuse(reason);
    // A failure during the swap is not refused. The marker stays, the code is Unfinished, and a
    // later run's finishEarlierSwap settles the swap.
    try {
        swap.install(UpdateFiles::ProgramName, UpdateMarker::archiveSignature(options_.files));
    } catch (const std::exception& failure) {
        const std::string line = std::string("Установка прервана: ") + failure.what() +
                                 ". Её завершит следующий запуск программы или программы обновления.";
        log_.line(line);
        UpdateReport::write(options_.files, line);
        return Unfinished;
    }
    // After a successful swap, the marker handling finishes and the previous files stay in the
    // previous folder.
    UpdateMarker::finishInstall(options_.files);
    log_.line("Обновление установлено; прежние файлы сохранены в " + swap.previousFolder().string() + ".");
    return Installed;
}

int Updater::rollback()
{
    ProgramSwap swap(options_.files.executables());
    try {
        // A failed rollback reports Refused; a successful one reports Installed.
        swap.rollback(UpdateFiles::ProgramName);
    } catch (const std::exception& failure) {
        log_.line(std::string("Откат не выполнен: ") + failure.what());
        return Refused;
    }
    log_.line("Возвращена предыдущая версия программы.");
    return Installed;
}

}  // namespace zt
