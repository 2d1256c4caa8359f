#pragma once
// The map from the Windows paths that settings, profiles and databases carry (drive paths
// "C:\…" and shares "\\SERVER\Share\…") to the folders of this computer. Letter case of
// the Windows part is ignored, "\" and "/" are both separators, the longest matching prefix
// wins, and the configured entries win over the mounted shares. The whole Windows path is
// normalised lexically first ("." and empty parts dropped, ".." taking back one part), so a
// mapped path always lies inside its entry's folder; ".." above the drive or share root is
// refused. A path with no matching entry is reported as unmapped, never passed on as it
// stands. A path that is not a Windows path (a POSIX path) is left unchanged.

#include <string>
#include <vector>

#include "config/core/PathMapEntry.h"

namespace zt {

struct PathMapping {
    enum class Kind {
        Local,     // not a Windows path: used as it is
        Mapped,    // a Windows path under an entry's prefix
        Unmapped,  // a Windows path no entry covers
        Refused,   // a Windows path that ".." takes above its root, or otherwise malformed
    };
    Kind kind = Kind::Local;
    std::string path;      // the path to use (Local, Mapped); the original text otherwise
    std::string original;  // the text as the setting or database holds it

    bool ok() const { return kind == Kind::Local || kind == Kind::Mapped; }
    // Russian text for a log or dialog when !ok(); empty otherwise.
    std::string problem() const;
};

// A Windows path split into its root ("c:" or "//server/share", letter case folded) and
// its parts after normalisation (original case kept).
struct WindowsPath {
    std::string root;                // folded: "c:" or "//server/share"
    std::vector<std::string> parts;  // below the root, no "." or ".."
    std::vector<std::string> folded; // the parts with letter case folded, for comparing
    bool trailingSeparator = false;

    enum class Parse { NotWindows, Ok, Refused };
    // Refused: ".." above the root, a share without its name, a device path ("\\.\").
    static Parse parse(const std::string& text, WindowsPath& out);
};

class PathMap {
public:
    PathMap(std::vector<PathMapEntry> entries, std::vector<PathMapEntry> mounts);

    // True for "X:", "X:\…", "X:/…", "X:…" and "\\server\share…".
    static bool isWindowsPath(const std::string& text);
    // True when the entry can take part: a drive or share prefix without ".." and an
    // absolute local folder.
    static bool isUsable(const PathMapEntry& entry);

    PathMapping map(const std::string& path) const;

private:
    struct Prefix {
        WindowsPath windows;
        std::string localFolder;
    };
    static std::vector<Prefix> prepare(const std::vector<PathMapEntry>& entries);
    static const Prefix* longest(const std::vector<Prefix>& prefixes, const WindowsPath& path);

    std::vector<Prefix> entries_;
    std::vector<Prefix> mounts_;
};

}  // namespace zt
