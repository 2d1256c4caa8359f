/*
 * Finds a key's value in key=value lines: keyOf takes the trimmed text before the first "=", entry
 * compares it whole with the key over at most MaxLines lines, and valueOf returns everything after
 * that "=" as it stands. find and read build on entry; read first reads at most MaxLines lines of
 * the file.
 */
#include "common/KeyLookup.h"

#include <algorithm>

#include "common/TextFile.h"

namespace zt {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<std::string> KeyLookup::keyOf(const std::string& line)
{
    // The first "=" splits the line, so "A=B=C" has key "A" and value "B=C".
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    std::size_t begin = 0;
    std::size_t end = equals;
    // Only space and tab are trimmed: " Name\t= x" gives "Name", while " = x" leaves nothing and
    // is no entry.
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    return line.substr(begin, end - begin);
}

std::string KeyLookup::valueOf(const std::string& line)
{
    const auto equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

std::optional<std::string> KeyLookup::entry(const std::vector<std::string>& lines, const std::string& key)
{
    const std::size_t limit = std::min(lines.size(), MaxLines);
    for (std::size_t i = 0; i < limit; ++i) {
        const auto found = keyOf(lines[i]);
        // The first matching line wins; later lines with the same key are ignored.
        if (found && *found == key)
            return valueOf(lines[i]);
    }
    return std::nullopt;
}

std::string KeyLookup::find(const std::vector<std::string>& lines, const std::string& key)
{
    // A key that is not there reads as empty, however long the file is.
    return entry(lines, key).value_or(std::string());
}

std::string KeyLookup::read(const std::filesystem::path& file, const std::string& key)
{
    return find(TextFile::readLines(file, MaxLines), key);
}

}  // namespace zt
