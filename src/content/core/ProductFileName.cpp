/*
 * Checks and normalizes product file names. isPlain refuses any name that could leave its folder
 * or that clashes with the program's reserved names. folded and sameName compare names with ASCII
 * case ignored. listLine and listLines turn edited list lines into names, dropping blank lines.
 */
#include "content/core/ProductFileName.h"

#include <algorithm>

#include "common/TemporaryName.h"

namespace zt {

bool ProductFileName::isPlain(const std::string& name)
{
    // Any ".." substring is refused, not only a whole ".." part, so "a..zip" is refused too.
    if (name.empty() || name == "." || name.find("..") != std::string::npos || TemporaryName::isReserved(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast to unsigned char keeps bytes of 0x80 and above, such as UTF-8 letters, from
        // becoming negative values that would be refused as control characters.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

std::string ProductFileName::folded(const std::string& name)
{
    std::string result = name;
    // Only A to Z are folded. Cyrillic letters are left as they are, so names that differ only in
    // Cyrillic case still compare as different.
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string ProductFileName::listLine(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    std::string name = line.substr(first, last - first + 1);
    // A name with no point at all gets ".zip": "report" becomes "report.zip", while "a.rar" stays
    // as it is.
    if (name.find('.') == std::string::npos)
        name += ".zip";
    return name;
}

std::vector<std::string> ProductFileName::listLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    for (const auto& line : lines) {
        std::string name = listLine(line);
        if (!name.empty())
            result.push_back(name);
    }
    return result;
}

}  // namespace zt
