#pragma once
// Swaps the program files of the executable folder for new ones so that a kill at any
// instant leaves a folder that starts, and keeps the files it replaced for one rollback.
//
//   <folder>/.zarvel-update/new       the new files, complete before the swap begins
//   <folder>/.zarvel-update/old       the files replaced so far
//   <folder>/.zarvel-update/journal   the names being installed; while it exists a swap is
//                                     under way, and recover() finishes it
//   <folder>/Previous                 the files the last complete swap replaced
//   <folder>/.zarvel-update.installed the tag of the last complete swap (the updater tags a
//                                     swap with the signature of the archive it installs)
//
// Each file is installed in two steps that are each atomic: the old file gets a second
// name in old/ (a hard link, or a copy renamed into place), then the new file is renamed
// over it. So every name always holds the old or the new file, and a file still in new/
// is exactly one not installed yet, which makes finishing a swap (recover()) the same
// steps again. Only when every file is in place does old/ become Previous/.
// A lock file keeps two updaters, or an updater and a starting program, from swapping at
// the same time.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zt {

// A swap that could not be done; the folder still holds a complete version.
class SwapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ProgramSwap {
public:
    static constexpr const char* WorkFolderName = ".zarvel-update";
    static constexpr const char* PreviousFolderName = "Previous";
    static constexpr const char* LockName = ".zarvel-update.lock";
    static constexpr const char* InstalledName = ".zarvel-update.installed";
    static constexpr const char* RolledBackTag = "rollback";

    explicit ProgramSwap(std::filesystem::path executableFolder);
    ~ProgramSwap();
    ProgramSwap(const ProgramSwap&) = delete;
    ProgramSwap& operator=(const ProgramSwap&) = delete;

    // Called after each step that changes the folder (for fault tests: a hook that throws
    // stands for the process being killed right there).
    void setStepHook(std::function<void(const std::string& step)> hook) { stepHook_ = std::move(hook); }

    // Takes the swap lock; false when another process holds it.
    bool lock();

    std::filesystem::path workFolder() const { return folder_ / WorkFolderName; }
    // Where the new files are put (the folder must not exist when they are extracted).
    std::filesystem::path stagingFolder() const { return workFolder() / "new"; }
    std::filesystem::path previousFolder() const { return folder_ / PreviousFolderName; }
    bool underWay() const;

    // An empty work folder, ready for the new files; throws SwapError when a swap is under way.
    void prepare();
    // The names of the staged files; throws SwapError when the staging holds anything but
    // plain files with names the program folder may take (no folders, links, hidden names,
    // data files in any letter case), when the program folder holds anything but a plain
    // file under one of those names, or when `required` is missing.
    std::vector<std::string> stagedNames(const std::string& required) const;
    // Installs the staged files; `tag` is recorded as installedTag() once the swap is
    // complete. Throws SwapError (or std::filesystem errors) when a step fails; the journal
    // then stays and recover() finishes the swap.
    void install(const std::string& required, const std::string& tag = {});
    // Finishes a swap that was cut short; true when there was one. A staging folder left
    // without a journal (cut short while extracting) is removed.
    bool recover();
    // Undoes a swap that was cut short and cannot be finished: every name the journal lists
    // gets its old file back (a file the release added is taken out), then the work folder
    // goes. Throws when a step fails; the journal then stays.
    void abandon();
    // The tag of the last complete swap, or empty.
    std::string installedTag() const;
    // Swaps the files of Previous/ back in; the files they replace become Previous/.
    void rollback(const std::string& required);

    // Names a release may not carry: the data and working files of the program folder.
    static bool protectedName(const std::string& name);

private:
    void writeJournal(const std::vector<std::string>& names) const;
    std::vector<std::string> readJournal() const;
    void installOne(const std::string& name) const;
    void keepOld(const std::filesystem::path& current, const std::filesystem::path& kept) const;
    void finish() const;

    void stepDone(const std::string& step) const
    {
        if (stepHook_)
            stepHook_(step);
    }

    std::filesystem::path folder_;
    int lockFd_ = -1;
    std::function<void(const std::string& step)> stepHook_;
};

}  // namespace zt
