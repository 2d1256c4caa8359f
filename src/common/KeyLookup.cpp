#include "common/KeyLookup.h"

#include <algorithm>

#include "common/TextFile.h"
#include "common/Utf8.h"

namespace zt {

std::string KeyLookup::find(const std::vector<std::string>& lines, const std::string& key)
{
    std::size_t limit = std::min(lines.size(), MaxLines);
    for (std::size_t i = 0; i < limit; ++i) {
        if (lines[i].find(key) != std::string::npos)
            return Utf8::dropCharacters(lines[i], Utf8::length(key) + 1);
    }
    // A key that is not there reads as empty, however long the file is.
    return {};
}

std::string KeyLookup::read(const std::filesystem::path& file, const std::string& key)
{
    return find(TextFile::readLines(file, MaxLines), key);
}

}  // namespace zt
