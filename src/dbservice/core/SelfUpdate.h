#pragma once
// The self-update: the running and the latest version, the change lists, the download of
// the release or beta archive and its hand-over to the updater (at once, or through the
// marker Update.now at the next exit or start), and the download of the local base.
//
// A download counts only when the fetch reported no failure and the file is there and not
// empty; every other outcome takes the failure branch, so a failed download is never
// reported as success.

#include <optional>
#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "dbservice/core/ProgramVersionText.h"
#include "dbservice/core/UpdateMarker.h"
#include "dbservice/core/UpdateView.h"

namespace zt {

enum class UpdateChannel { Release, Beta };

class SelfUpdate {
public:
    static constexpr const char* NotFetched = "0";
    static constexpr const char* LocalBaseArchive = "LocalBase.zip";

    enum class DownloadResult { Failed, InstallNow, AtExit, Declined };

    SelfUpdate(AppContext& context, const std::string& programVersion, long processId);

    const ProgramVersionText& version() const { return version_; }
    const std::string& latestVersion() const { return latest_; }
    bool newVersionExists() const { return latest_ != version_.current; }
    // CheckUpdate 1 or 2 and an access level above 1.
    bool checkAllowed() const;

    // The automatic check when the window is created.
    void checkVersion(UpdateView& view, UpdateFetcher& fetcher);
    // The manual check when the window becomes active (once per showing).
    void activate(UpdateView& view);
    // Choosing an item of "История изменений": loads and shows it unless it is the one shown.
    void selectChangeList(ChangeList list, UpdateView& view);
    std::optional<ChangeList> selectedList() const { return selected_; }

    // "Загрузить новую версию" and "Загрузить бета-версию".
    DownloadResult downloadNewVersion(UpdateView& view, UpdateFetcher& fetcher);
    DownloadResult downloadBeta(UpdateView& view, UpdateFetcher& fetcher);
    DownloadResult downloadProgram(UpdateChannel channel, UpdateView& view, UpdateFetcher& fetcher);
    // "Загрузить локальную базу", the download: true when LocalBase.zip arrived whole.
    bool downloadLocalBase(UpdateFetcher& fetcher);

    static std::string latestVersionStatement();
    std::string changeListStatement(ChangeList list) const;
    static std::string serverPath(UpdateChannel channel);
    // "HTTP://" + host + the server path with "/": where to fetch the archive by hand.
    std::string manualAddress(UpdateChannel channel) const;

private:
    bool fetchLatestVersion(UpdateView& view);
    std::size_t loadChangeList(ChangeList list, UpdateView& view);
    DownloadResult offerInstall(UpdateChannel channel, UpdateView& view);
    bool arrivedWhole(const std::string& localName) const;
    void tellCentralFailure(const std::string& error);

    AppContext& context_;
    ProgramVersionText version_;
    UpdateFiles files_;
    long processId_;
    std::string latest_ = NotFetched;
    std::optional<ChangeList> selected_;
    std::size_t listedChanges_ = 0;
};

}  // namespace zt
