/*
 * Lists the folder's regular files in case-folded name order. For each extension pattern in turn,
 * it keeps the names that contain the database name and are not safety backups, and announces each
 * one in the pane. Because patterns form the outer loop, the result is grouped by pattern and
 * sorted by name within each group. newest then picks an index from that list by modification
 * time.
 */
#include "dbservice/core/BackupSearch.h"

#include <algorithm>
#include <optional>

#include "common/Utf8.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

namespace fs = std::filesystem;


std::vector<std::string> regularFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        // An entry whose type cannot be read is skipped. directory_iterator itself throws when the
        // folder cannot be opened. is_regular_file follows symlinks.
        if (entry.is_regular_file(error))
            names.push_back(entry.path().filename().string());
    }
    // By name regardless of case; names equal but for case in byte order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = Utf8::foldCase(a), fb = Utf8::foldCase(b);
        // Ties after case folding fall back to byte order, which makes the order total; for
        // example, "A.bak" sorts before "a.bak".
        return fa != fb ? fa < fb : a < b;
    });
    return names;
}

}  // namespace

std::vector<std::string> BackupSearch::extensions(bool archives)
{
    if (archives)
        return {".exe", ".zip", ".7z"};
    return {"", ".bak"};
}

bool BackupSearch::matches(const std::string& name, const std::string& database, const std::string& extension)
{
    const std::string n = Utf8::foldCase(name), d = Utf8::foldCase(database), e = Utf8::foldCase(extension);
    if (e.empty()) {
        // With no extension, the last occurrence of the database name must have no dot after it.
        // For example, "srv_ContingentF_x" matches, but "srv_ContingentF_x.bak" does not.
        const auto at = n.rfind(d);
        return at != std::string::npos && n.find('.', at + d.size()) == std::string::npos;
    }
    // The name must end in the extension, and the database name may stand anywhere in the part
    // before it. For example, "ContingentF.zip" matches ".zip", but "x.zip" does not.
    if (n.size() < d.size() + e.size() || !n.ends_with(e))
        return false;
    return n.substr(0, n.size() - e.size()).find(d) != std::string::npos;
}

bool BackupSearch::isSafetyBackup(const std::string& name)
{
    return Utf8::foldCase(name).ends_with("_before_install");
}

std::size_t BackupSearch::newest(const fs::path& folder, const std::vector<std::string>& names)
{
    // When the list is empty or no time can be read, the result stays 0.
    std::size_t chosen = 0;
    std::optional<fs::file_time_type> latest;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::error_code error;
        const auto time = fs::last_write_time(folder / names[i], error);
        if (error)
            continue;
        // The >= lets a later name with an equal time win.
        if (!latest || time >= *latest) {
            latest = time;
            chosen = i;
        }
    }
    return chosen;
}

std::vector<std::string> BackupSearch::FindBackup(const fs::path& folder, const std::string& database, bool archives)
{
    const std::vector<std::string> names = regularFiles(folder);
    const std::string announcement = archives ? "Найден архив бэкапа базы " : "Найден бэкап базы ";
    std::vector<std::string> found;
    for (const auto& extension : extensions(archives))
        for (const auto& name : names)
            if (matches(name, database, extension) && !isSafetyBackup(name)) {
                pane_.addLine(announcement + database + ": " + name);
                found.push_back(name);
            }
    return found;
}

}  // namespace zt
