#pragma once
// What the self-update shows and asks of its window, and how it fetches files (the
// fast-download window). Called from a worker thread; the window puts each call on the UI
// thread.

#include <cstddef>
#include <string>
#include <vector>

namespace zt {

// The items of "История изменений".
enum class ChangeList { ThisBuild = 0, NewBuild = 1, Full = 2 };

class UpdateView {
public:
    virtual ~UpdateView() = default;
    virtual void showLatestVersion(const std::string& version) = 0;
    virtual void showNewChanges(std::size_t count) = 0;
    // Checks the item without loading it again.
    virtual void showChangeListChoice(ChangeList list) = 0;
    virtual void showPage(const std::string& html) = 0;
    // The updater has taken over: the program ends at once.
    virtual void endProgram() = 0;
};

class UpdateFetcher {
public:
    virtual ~UpdateFetcher() = default;
    // Fetches each server path (below the download site's root) into its local name
    // (relative to the program folder); true when any of them failed.
    virtual bool fetch(const std::vector<std::string>& needFiles, const std::vector<std::string>& saveAs) = 0;
};

}  // namespace zt
