#pragma once
// The self-update's fetcher: the fast-download window, by HTTP from the program's
// download site, shown modally on the UI thread. A fetch counts as failed when the window
// says so.

#include <functional>

#include "dbservice/core/UpdateView.h"

namespace zt {

class TFFastDownLoad;

class FastDownloadFetcher : public UpdateFetcher {
public:
    // window: the current fast-download window (null when its stage was left out).
    explicit FastDownloadFetcher(std::function<TFFastDownLoad*()> window);
    bool fetch(const std::vector<std::string>& needFiles, const std::vector<std::string>& saveAs) override;

private:
    std::function<TFFastDownLoad*()> window_;
};

}  // namespace zt
