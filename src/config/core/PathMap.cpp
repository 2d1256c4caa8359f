/*
 * Parses Windows drive and share paths into a folded root and normalised parts and matches them
 * against prefix lists. The local path is rebuilt from the chosen entry's folder plus the parts
 * the prefix does not cover. Both lists are parsed and filtered once, in the constructor; map
 * looks in the entries before the mounts.
 */
#include "config/core/PathMap.h"

#include <cctype>

#include "common/PathText.h"
#include "common/Utf8.h"

namespace zt {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool startsWithDrive(const std::string& text)
{
    // Only an ASCII letter followed by a colon counts as a drive, so a locale letter above 0x7F is
    // not taken for one.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           static_cast<unsigned char>(text[0]) < 0x80;
}

bool startsWithUnc(const std::string& text) { return text.size() >= 2 && text[0] == '\\' && text[1] == '\\'; }

// Empty parts are kept: "\a\\b\" gives "", "a", "", "b", "".
std::vector<std::string> splitParts(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (isSeparator(c)) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Checks the raw text before normalisation, so "C:\a\..\b" counts as having "..".
bool hasParentPart(const std::string& text)
{
    for (const auto& part : splitParts(text))
        if (part == "..")
            return true;
    return false;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Drops "." and empty parts, lets ".." take back one part; false when ".." goes above the root.
bool normalise(const std::vector<std::string>& raw, WindowsPath& out)
{
    for (const auto& part : raw) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (out.parts.empty())
                return false;
            out.parts.pop_back();
            out.folded.pop_back();
            continue;
        }
        out.parts.push_back(part);
        // Example: "\Data\.\..\Work\x.ini" gives parts Work and x.ini, while ".." right after the
        // root returns false.
        out.folded.push_back(Utf8::foldCase(part));
    }
    return true;
}

std::string joinLocal(std::string folder, const std::vector<std::string>& parts, std::size_t from, bool trailing)
{
    // Trailing slashes are dropped except for a lone "/", so "/srv/work/" and "/srv/work" join
    // alike. folder is never empty, because isUsable requires a leading "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // from is the prefix's part count. With prefix C:\Work mapped to /srv/work, the path
    // c:\work\A\b.ini gives /srv/work/A/b.ini, keeping the path's own letter case.
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (folder.back() != '/')
            folder += '/';
        folder += parts[i];
    }
    if (trailing && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

std::string PathMapping::problem() const
{
    switch (kind) {
    case Kind::Unmapped:
        return "Путь Windows \"" + original +
               "\" не сопоставлен с папкой этого компьютера. Укажите папку в настройках программы, на вкладке "
               "\"Пути Windows\".";
    case Kind::Refused:
        return "Путь \"" + original + "\" отклонён: он выходит за пределы диска или общей папки.";
    default:
        return {};
    }
}

WindowsPath::Parse WindowsPath::parse(const std::string& input, WindowsPath& out)
{
    out = WindowsPath{};
    std::string text = input;
    // "\\?\C:\…" and "\\?\UNC\server\share\…" are the long forms of the two kinds.
    if (text.rfind("\\\\?\\", 0) == 0) {
        // Once the four characters are dropped, "UNC\" becomes the ordinary "\\" share form, and
        // any other non-drive long form is refused.
        text.erase(0, 4);
        if (lowerAscii(text.substr(0, 4)) == "unc\\")
            text = "\\\\" + text.substr(4);
        else if (!startsWithDrive(text))
            return Parse::Refused;
    }
    if (text.empty())
        return Parse::NotWindows;
    // Taken from the text before splitting, because normalisation discards empty parts, and with
    // them the trailing separator.
    out.trailingSeparator = isSeparator(text.back());
    if (startsWithDrive(text)) {
        out.root = lowerAscii(text.substr(0, 2));
        // "C:foo" is read like "C:\foo": the text after the colon is split below the root.
        return normalise(splitParts(text.substr(2)), out) ? Parse::Ok : Parse::Refused;
    }
    if (!startsWithUnc(text))
        return Parse::NotWindows;
    std::vector<std::string> raw = splitParts(text.substr(2));
    // Refuses a missing server or share name, a server named "." or "?" (the device forms), and a
    // share named "." or "..".
    if (raw.size() < 2 || raw[0].empty() || raw[1].empty() || raw[0] == "." || raw[0] == "?" || raw[1] == "." ||
        raw[1] == "..")
        return Parse::Refused;
    out.root = "//" + Utf8::foldCase(raw[0]) + "/" + Utf8::foldCase(raw[1]);
    raw.erase(raw.begin(), raw.begin() + 2);
    if (raw.empty())
        out.trailingSeparator = false;
    return normalise(raw, out) ? Parse::Ok : Parse::Refused;
}

PathMap::PathMap(std::vector<PathMapEntry> entries, std::vector<PathMapEntry> mounts)
    : entries_(prepare(entries)), mounts_(prepare(mounts))
{
}

bool PathMap::isWindowsPath(const std::string& text) { return IsWindowsPath(text); }

bool PathMap::isUsable(const PathMapEntry& entry)
{
    WindowsPath windows;
    return !entry.localFolder.empty() && entry.localFolder.front() == '/' &&
           WindowsPath::parse(entry.windowsPrefix, windows) == WindowsPath::Parse::Ok && !hasParentPart(entry.windowsPrefix);
}

std::vector<PathMap::Prefix> PathMap::prepare(const std::vector<PathMapEntry>& entries)
{
    std::vector<Prefix> prefixes;
    for (const auto& entry : entries) {
        if (!isUsable(entry))
            continue;
        Prefix prefix;
        // Cannot fail here, because isUsable already parsed the same prefix to Ok.
        WindowsPath::parse(entry.windowsPrefix, prefix.windows);
        prefix.localFolder = entry.localFolder;
        prefixes.push_back(std::move(prefix));
    }
    return prefixes;
}

const PathMap::Prefix* PathMap::longest(const std::vector<Prefix>& prefixes, const WindowsPath& path)
{
    const Prefix* best = nullptr;
    for (const auto& prefix : prefixes) {
        const auto& parts = prefix.windows.folded;
        if (prefix.windows.root != path.root || parts.size() > path.folded.size())
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < parts.size() && matches; ++i)
            matches = parts[i] == path.folded[i];
        // Only a strictly longer match replaces best, so among prefixes of equal length the
        // earlier one in the list wins.
        if (matches && (!best || parts.size() > best->windows.folded.size()))
            best = &prefix;
    }
    return best;
}

PathMapping PathMap::map(const std::string& path) const
{
    // Starts as Local, with path and original both holding the input, so the Unmapped and Refused
    // results carry the original text in path.
    PathMapping result{PathMapping::Kind::Local, path, path};
    WindowsPath windows;
    switch (WindowsPath::parse(path, windows)) {
    case WindowsPath::Parse::NotWindows:
        return result;
    case WindowsPath::Parse::Refused:
        result.kind = PathMapping::Kind::Refused;
        return result;
    case WindowsPath::Parse::Ok:
        break;
    }
    const Prefix* prefix = longest(entries_, windows);
    if (!prefix)
        prefix = longest(mounts_, windows);
    if (!prefix) {
        result.kind = PathMapping::Kind::Unmapped;
        return result;
    }
    result.kind = PathMapping::Kind::Mapped;
    result.path = joinLocal(prefix->localFolder, windows.parts, prefix->windows.parts.size(), windows.trailingSeparator);
    return result;
}

}  // namespace zt
