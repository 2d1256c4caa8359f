/*
 * Carries out a swap through the work folder. install() checks the staging folder, writes the tag
 * and then the journal, installs each listed name, and lets finish() turn old/ into Previous/,
 * record the installed tag and remove the journal last. After a kill, recover() repeats the same
 * installOne() and finish() steps from the journal, abandon() puts the kept old files back, and
 * rollback() stages second names of the Previous/ files and runs install() with RolledBackTag.
 * Each call decides what is left to do from whether the journal, old/ and each staged name still
 * exist, so that order of steps must be kept. lock() holds an flock on the lock file until the
 * object is destroyed.
 */
#include "dbservice/core/ProgramSwap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "common/AtomicFile.h"
#include "common/TemporaryName.h"
#include "common/TextFile.h"
#include "common/Utf8.h"

namespace fs = std::filesystem;

namespace zt {

ProgramSwap::ProgramSwap(fs::path executableFolder) : folder_(std::move(executableFolder)) {}

ProgramSwap::~ProgramSwap()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool ProgramSwap::lock()
{
    // A second call on the same object succeeds without opening the file again.
    if (lockFd_ >= 0)
        return true;
    const fs::path file = folder_ / LockName;
    // O_CREAT lets the first updater make the lock file; O_CLOEXEC keeps started child processes
    // from inheriting the descriptor and so the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once instead of waiting; the descriptor is closed so a
    // refused call leaves nothing open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open, and the lock with it, until the destructor closes it.
    lockFd_ = fd;
    return true;
}

bool ProgramSwap::underWay() const
{
    std::error_code error;
    // Only the journal marks a swap under way: a work folder holding just an extracted staging
    // folder does not count, and a failed check counts as no swap.
    return fs::exists(workFolder() / "journal", error);
}

bool ProgramSwap::protectedName(const std::string& name)
{
    // Compared without regard to letter case: the program finds its files in any case.
    static constexpr std::array names{"settings.ini",         "addresses.ini",     "localbase.mdb",
                                      "localbase.mdb.bak",    "localbase.mdb-journal", "localbase.mdb-wal",
                                      "localbase.mdb-shm",    "update.now",        "update.tried",
                                      "update.report",        "zarvelik.zip",      "localbase.zip",
                                      "profiles",             "skins",             "sound",
                                      "previous",             "zarveltoolkit.log", "zarvel-updater.log"};
    const std::string folded = Utf8::foldCase(name);
    // An empty name and every name starting with '.' are refused as well, which covers the work
    // folder, the lock file and the installed tag; the list is matched against the case-folded
    // name.
    return name.empty() || name.front() == '.' || std::find(names.begin(), names.end(), folded) != names.end();
}

std::string ProgramSwap::installedTag() const
{
    try {
        // Only the first line is read; any exception, such as a missing file, gives an empty tag.
        const auto lines = TextFile::readLines(folder_ / InstalledName, 1);
        return lines.empty() ? std::string() : lines.front();
    } catch (const std::exception&) {
        return {};
    }
}

void ProgramSwap::prepare()
{
    // Clearing the work folder now would delete the journal and old/, which recover() and
    // abandon() still need.
    if (underWay())
        throw SwapError("прерванная установка ещё не завершена");
    std::error_code error;
    // The error_code form lets a work folder that does not exist pass, while any other failure is
    // reported.
    fs::remove_all(workFolder(), error);
    if (error)
        throw SwapError("не удалось очистить " + workFolder().string() + ": " + error.message());
    fs::create_directories(workFolder(), error);
    if (error)
        throw SwapError("не удалось создать " + workFolder().string() + ": " + error.message());
}

std::vector<std::string> ProgramSwap::stagedNames(const std::string& required) const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(stagingFolder())) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so the is_symlink test is what refuses a link to a plain
        // file.
        if (!entry.is_regular_file() || entry.is_symlink())
            throw SwapError("в архиве есть не только файлы: " + name);
        if (protectedName(name))
            throw SwapError("архив не может заменить файл " + name);
        std::error_code error;
        // status follows links and its error is ignored: a name missing from the program folder
        // reads as not existing and is accepted as a new file.
        const fs::file_status present = fs::status(folder_ / name, error);
        if (fs::exists(present) && !fs::is_regular_file(present))
            throw SwapError("в папке программы " + name + " — не файл (папка или особый файл); архив не может его заменить");
        names.push_back(name);
    }
    // Sorting gives the journal and the install loop the same order on every run over the same
    // staging.
    std::sort(names.begin(), names.end());
    if (std::find(names.begin(), names.end(), required) == names.end())
        throw SwapError("в архиве нет файла " + required);
    return names;
}

void ProgramSwap::writeJournal(const std::vector<std::string>& names) const
{
    std::string text;
    for (const auto& name : names)
        text += name + "\n";
    AtomicFile::write(workFolder() / "journal", text);
}

std::vector<std::string> ProgramSwap::readJournal() const
{
    std::vector<std::string> names;
    // Blank lines are skipped, so a line break after the last name adds no empty name.
    for (std::string& line : TextFile::readLines(workFolder() / "journal"))
        if (!line.empty())
            names.push_back(std::move(line));
    return names;
}

// The old file gets its second name in one step: a hard link, or else a copy under a
// temporary name renamed into place.
void ProgramSwap::keepOld(const fs::path& current, const fs::path& kept) const
{
    std::error_code error;
    fs::create_directories(kept.parent_path(), error);
    // A kept file from an earlier, cut-short run is left alone, so a repeated pass never
    // overwrites the old file with anything else.
    if (fs::exists(kept, error))
        return;
    // When the hard link fails, for example because links are not possible there, the file is
    // copied instead.
    fs::create_hard_link(current, kept, error);
    if (!error) {
        stepDone("keep " + current.filename().string());
        return;
    }
    std::string pattern = TemporaryName::pattern(kept.parent_path());
    // The temporary file is made in the kept file's own folder, so the rename below stays within
    // one folder and the kept name appears only once the copy is complete.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw SwapError("не удалось сохранить прежний файл " + current.string());
    ::close(fd);
    fs::copy_file(current, pattern, fs::copy_options::overwrite_existing);
    // The mode bits are copied so that an executable that is put back can still be run.
    fs::permissions(pattern, fs::status(current).permissions());
    fs::rename(pattern, kept);
    stepDone("keep " + current.filename().string());
}

void ProgramSwap::installOne(const std::string& name) const
{
    const fs::path fresh = stagingFolder() / name;
    const fs::path current = folder_ / name;
    std::error_code error;
    if (!fs::exists(fresh, error))
        return;  // installed before the swap was cut short
    // A name the release adds has no old file, and so no entry in old/; abandon() reads that
    // missing entry as a file to take out.
    if (fs::exists(current, error))
        keepOld(current, workFolder() / "old" / name);
    // The rename replaces the name in one step, so it always holds either the old file or the new
    // one.
    fs::rename(fresh, current);
    stepDone("install " + name);
}

void ProgramSwap::finish() const
{
    // old/ exists from the journal's writing until it becomes Previous/; once it is gone,
    // only the journal and the work folder are left to remove.
    const fs::path old = workFolder() / "old";
    const fs::path discarded = workFolder() / "discarded";
    // Without old/, an earlier finish() already moved it, and only the tag and the journal remain.
    if (fs::exists(old)) {
        // A discarded folder left by a killed finish() is removed first, because renaming a folder
        // onto a non-empty one fails.
        fs::remove_all(discarded);
        if (fs::exists(previousFolder())) {
            // The former Previous/ is moved aside rather than deleted here; it goes with the work
            // folder at the end.
            fs::rename(previousFolder(), discarded);
            stepDone("discard previous");
        }
        fs::rename(old, previousFolder());
        stepDone("keep previous");
    }
    // The tag of what was installed is in place before the journal goes, so a swap that is
    // complete is always known as such, whatever instant the process was killed at.
    std::error_code noTag;
    // An empty tag is still written as a line of its own, so the tag file exists after every
    // install().
    if (fs::exists(workFolder() / "tag", noTag)) {
        const auto lines = TextFile::readLines(workFolder() / "tag", 1);
        const std::string tag = lines.empty() ? std::string() : lines.front();
        AtomicFile::write(folder_ / InstalledName, tag + "\n");
        stepDone("installed tag");
    }
    // From here the swap is complete: the journal goes last.
    fs::remove(workFolder() / "journal");
    stepDone("journal removed");
    std::error_code ignored;
    // Errors are ignored here, because the swap is already complete; prepare() or recover()
    // removes whatever is left.
    fs::remove_all(workFolder(), ignored);
}

void ProgramSwap::install(const std::string& required, const std::string& tag)
{
    const std::vector<std::string> names = stagedNames(required);
    // old/ exists before the journal does, so a journal without old/ can only mean that old/ has
    // already become Previous/; abandon() relies on this.
    fs::create_directories(workFolder() / "old");
    // The tag is written before the journal so that a finish() run after a kill still finds it.
    AtomicFile::write(workFolder() / "tag", tag + "\n");
    writeJournal(names);
    stepDone("journal");
    for (const auto& name : names)
        installOne(name);
    finish();
}

bool ProgramSwap::recover()
{
    std::error_code error;
    if (!underWay()) {
        // A work folder without a journal holds only a cut-short extraction, which is removed;
        // nothing was swapped.
        if (fs::exists(workFolder(), error))
            fs::remove_all(workFolder(), error);
        return false;
    }
    for (const auto& name : readJournal())
        installOne(name);
    finish();
    return true;
}

void ProgramSwap::abandon()
{
    if (!underWay())
        return;
    const fs::path old = workFolder() / "old";
    std::error_code error;
    // Without old/ every file was in place and old/ had become Previous/: only the journal
    // was left to go.
    const bool finished = !fs::exists(old, error);
    // With the swap already finished, the list is empty and only the journal and the work folder
    // are removed.
    for (const auto& name : finished ? std::vector<std::string>() : readJournal()) {
        const fs::path current = folder_ / name;
        if (fs::exists(stagingFolder() / name, error))
            continue;  // never installed: the old file is still in place
        if (fs::exists(old / name, error)) {
            fs::rename(old / name, current);
            stepDone("put back " + name);
        } else if (fs::is_regular_file(fs::symlink_status(current, error))) {
            fs::remove(current);  // a file the release added
            stepDone("take out " + name);
        }
    }
    fs::remove(workFolder() / "journal");
    stepDone("journal removed");
    fs::remove_all(workFolder(), error);
}

void ProgramSwap::rollback(const std::string& required)
{
    std::error_code error;
    // A missing or empty Previous/ leaves nothing to roll back; a failed check counts as missing.
    if (!fs::is_directory(previousFolder(), error) || fs::is_empty(previousFolder(), error))
        throw SwapError("нет предыдущей версии для отката");
    // prepare() refuses while a swap is under way and leaves an empty work folder.
    prepare();
    // Previous/ stays whole until the swap ends: the staging gets second names of its files.
    const fs::path partial = workFolder() / "new.partial";
    // The links are built under a different name and renamed to the staging folder only when
    // complete; a kill before that leaves no journal, so recover() removes the partial folder.
    fs::create_directories(partial);
    for (const auto& entry : fs::directory_iterator(previousFolder()))
        keepOld(entry.path(), partial / entry.path().filename());
    fs::rename(partial, stagingFolder());
    // Through install() and finish(), the current files land in old/, which then becomes the new
    // Previous/, and the tag "rollback" is recorded.
    install(required, RolledBackTag);
}

}  // namespace zt
