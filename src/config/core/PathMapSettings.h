#pragma once
// How the path map is kept in Settings.ini: after every other setting, one line per entry,
// "PathMap00" … "PathMap99", each "<Windows prefix>|<local folder>", and the line
// "PathMapNotice" naming the unmapped Windows paths the user has already been told about
// ("<path>|<path>|…"). In both, "%", "|", control characters and characters Windows-1251
// cannot hold are written as "%XX" (one per byte of the UTF-8 text, or of a byte that is no
// UTF-8), so any path of this computer survives the Windows-1251 file unchanged.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/core/PathMapEntry.h"

namespace zt {

class KeyValueWriter;

class PathMapSettings {
public:
    static constexpr std::size_t MaxEntries = 100;
    static constexpr const char* NoticeKey = "PathMapNotice";

    // "PathMap00" … "PathMap99".
    static std::string key(std::size_t index);

    static std::string escape(const std::string& text);
    static std::string unescape(const std::string& text);

    static std::string encode(const PathMapEntry& entry);
    // Nothing for a value without "|" or with an empty half.
    static std::optional<PathMapEntry> decode(const std::string& value);

    static std::string noticeValue(const std::vector<std::string>& paths);
    static std::vector<std::string> noticedPaths(const std::string& value);

    // The entries and the notice line, in this order, at the end of the file.
    static void add(KeyValueWriter& writer, const std::vector<PathMapEntry>& entries,
                    const std::vector<std::string>& noticed);

    // Rewrites the notice line of the file alone and keeps every other line as it stands
    // (the rest of the file is saved only with the central server's UserID). Throws
    // std::system_error naming the file when it cannot be read or written.
    static void writeNotice(const std::filesystem::path& settingsFile, const std::vector<std::string>& noticed);
};

}  // namespace zt
