#pragma once
// The list of product files of the content download window, as other modules reach it.
// The academic reports and the curricula viewer hand their products over here:
//
//     context.downloadList->replaceWithProducts(codes, /*start=*/true);
//
// clears the list, adds "<code>.zip" for each product code (a name that already has a
// point is kept as it is), shows the download window and, with start, begins the download
// from the checked servers. The window attaches itself at start-up; before that (and in
// tests without a window) the list is only kept.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zt {

class DownloadList {
public:
    void replaceWithProducts(const std::vector<std::string>& codes, bool start);
    void clear();
    void add(const std::string& code);
    std::vector<std::string> lines() const;

    // The download window: changed is called when the list was replaced (with the request
    // to start or not), on the caller's thread.
    void attach(std::function<void(bool start)> changed);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::function<void(bool)> changed_;
};

}  // namespace zt
