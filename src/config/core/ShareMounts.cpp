/*
 * Turns the mountinfo text that the MountTable gives into path-map entries for cifs and smb3
 * mounts, mapping a "\\server\share" prefix to its mount point. parse splits each line into
 * whitespace fields, finds the "-" separator that ends the optional fields, keeps only share
 * sources, decodes octal escapes, and adds the root of a bind mount to the prefix. refresh parses
 * first and swaps the list into mounts_ under mutex_; current() returns a copy under the same
 * lock. The constructor calls refresh, so the table must be usable then and must outlive this
 * object.
 */
#include "config/core/ShareMounts.h"

#include <sstream>

#include "platform/MountTable.h"

namespace zt {
namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; in >> field;)
        out.push_back(field);
    return out;
}

std::string backslashes(std::string text)
{
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

bool isShareSource(const std::string& source)
{
    // A share source needs two leading slashes of either kind, a non-empty server and at least one
    // character after the next separator: "//s/x" passes, while "///x" fails because the separator
    // sits at index 2.
    if (source.size() < 5 || !((source[0] == '/' && source[1] == '/') || (source[0] == '\\' && source[1] == '\\')))
        return false;
    const auto slash = source.find_first_of("/\\", 2);
    return slash != std::string::npos && slash > 2 && slash + 1 < source.size();
}

}  // namespace

ShareMounts::ShareMounts(const MountTable& table) : table_(table) { refresh(); }

std::string ShareMounts::unescape(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // All three digits must be present, so a trailing "\04" is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            // Example: "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<PathMapEntry> ShareMounts::parse(const std::string& mountinfo)
{
    std::vector<PathMapEntry> mounts;
    std::istringstream in(mountinfo);
    for (std::string line; std::getline(in, line);) {
        const auto f = fields(line);
        // Mountinfo has six fixed fields before the optional tagged ones, so the search for "-"
        // starts at index 6. In "36 35 98:0 / /mnt rw master:1 - cifs //srv/sh rw" the separator
        // is at 7, the type is "cifs" and the source is "//srv/sh".
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        // Short lines, lines with no separator and lines with nothing after the type are skipped
        // rather than failing the whole parse.
        if (f.size() < 7 || dash + 2 >= f.size())
            continue;
        const std::string& type = f[dash + 1];
        if (type != "cifs" && type != "smb3")
            continue;
        const std::string source = unescape(f[dash + 2]);
        const std::string root = unescape(f[3]);
        const std::string mountPoint = unescape(f[4]);
        if (!isShareSource(source) || mountPoint.empty() || mountPoint.front() != '/')
            continue;
        std::string prefix = backslashes(source);
        // A bind mount of a folder inside a share names that folder as its root.
        if (!root.empty() && root != "/")
            prefix += backslashes(root.front() == '/' ? root : "/" + root);
        mounts.push_back({prefix, mountPoint});
    }
    return mounts;
}

void ShareMounts::refresh()
{
    // The parse runs before the lock is taken, so readers in current() are not held up while it
    // works.
    auto mounts = parse(table_.text());
    std::lock_guard lock(mutex_);
    mounts_ = std::move(mounts);
}

std::vector<PathMapEntry> ShareMounts::current() const
{
    std::lock_guard lock(mutex_);
    return mounts_;
}

}  // namespace zt
