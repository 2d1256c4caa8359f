#include "dbservice/core/ProgramSwap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "common/AtomicFile.h"
#include "common/TemporaryName.h"
#include "common/TextFile.h"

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
    if (lockFd_ >= 0)
        return true;
    const fs::path file = folder_ / LockName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

bool ProgramSwap::underWay() const
{
    std::error_code error;
    return fs::exists(workFolder() / "journal", error);
}

bool ProgramSwap::protectedName(const std::string& name)
{
    static constexpr std::array names{"Settings.ini", "Addresses.ini", "LocalBase.mdb", "LocalBase.mdb.bak",
                                      "Update.now",   "Update.tried",  "ZarvelIK.zip",  "LocalBase.zip",
                                      "Profiles",     "Skins",         "Sound",         "Previous",
                                      "ZarvelToolKit.log"};
    return name.empty() || name.front() == '.' || std::find(names.begin(), names.end(), name) != names.end();
}

void ProgramSwap::prepare()
{
    if (underWay())
        throw SwapError("прерванная установка ещё не завершена");
    std::error_code error;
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
        if (!entry.is_regular_file() || entry.is_symlink())
            throw SwapError("в архиве есть не только файлы: " + name);
        if (protectedName(name))
            throw SwapError("архив не может заменить файл " + name);
        names.push_back(name);
    }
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
    if (fs::exists(kept, error))
        return;
    fs::create_hard_link(current, kept, error);
    if (!error) {
        stepDone("keep " + current.filename().string());
        return;
    }
    std::string pattern = TemporaryName::pattern(kept.parent_path());
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw SwapError("не удалось сохранить прежний файл " + current.string());
    ::close(fd);
    fs::copy_file(current, pattern, fs::copy_options::overwrite_existing);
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
    if (fs::exists(current, error))
        keepOld(current, workFolder() / "old" / name);
    fs::rename(fresh, current);
    stepDone("install " + name);
}

void ProgramSwap::finish() const
{
    // old/ exists from the journal's writing until it becomes Previous/; once it is gone,
    // only the journal and the work folder are left to remove.
    const fs::path old = workFolder() / "old";
    const fs::path discarded = workFolder() / "discarded";
    if (fs::exists(old)) {
        fs::remove_all(discarded);
        if (fs::exists(previousFolder())) {
            fs::rename(previousFolder(), discarded);
            stepDone("discard previous");
        }
        fs::rename(old, previousFolder());
        stepDone("keep previous");
    }
    // From here the swap is complete: the journal goes last.
    fs::remove(workFolder() / "journal");
    stepDone("journal removed");
    std::error_code ignored;
    fs::remove_all(workFolder(), ignored);
}

void ProgramSwap::install(const std::string& required)
{
    const std::vector<std::string> names = stagedNames(required);
    fs::create_directories(workFolder() / "old");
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
        if (fs::exists(workFolder(), error))
            fs::remove_all(workFolder(), error);
        return false;
    }
    for (const auto& name : readJournal())
        installOne(name);
    finish();
    return true;
}

void ProgramSwap::rollback(const std::string& required)
{
    std::error_code error;
    if (!fs::is_directory(previousFolder(), error) || fs::is_empty(previousFolder(), error))
        throw SwapError("нет предыдущей версии для отката");
    prepare();
    // Previous/ stays whole until the swap ends: the staging gets second names of its files.
    const fs::path partial = workFolder() / "new.partial";
    fs::create_directories(partial);
    for (const auto& entry : fs::directory_iterator(previousFolder()))
        keepOld(entry.path(), partial / entry.path().filename());
    fs::rename(partial, stagingFolder());
    install(required);
}

}  // namespace zt
