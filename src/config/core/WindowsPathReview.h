#pragma once
// The Windows paths the settings and the connection profile hold (a program folder copied
// from a Windows installation), which of them the path map does not cover, and the notice
// at start-up that names those once: it is shown again only when a path appears that was
// not named before.

#include <string>
#include <vector>

#include "config/core/AppContext.h"

namespace zt {

struct SettingPath {
    std::string setting;  // what the path is, as the settings window names it
    std::string path;     // as written
};

class WindowsPathReview {
public:
    static constexpr std::size_t MaxListedPaths = 12;

    explicit WindowsPathReview(AppContext& context) : context_(context) {}

    // Every path setting in Windows form, in the order of the settings window.
    std::vector<SettingPath> windowsPaths() const;
    // Those the map does not cover or refuses.
    std::vector<SettingPath> unmapped() const;
    // Unmapped paths the user has not been told about yet.
    std::vector<std::string> untold() const;

    // The message naming the unmapped paths (at most MaxListedPaths, then a count).
    static std::vector<std::string> noticeLines(const std::vector<SettingPath>& unmapped);

    // At start-up: when untold paths exist, tells the user (one dialog naming every unmapped
    // path), remembers them in the settings and in Settings.ini, and returns true so the
    // caller opens the map. A notice that cannot be written is said in the main log.
    bool noticeOnce();

private:
    AppContext& context_;
};

}  // namespace zt
