/*
 * Finds the first and last non-blank bytes and copies the span between; all-blank text yields an
 * empty string.
 */
#include "common/TextTrim.h"

namespace zt {

std::string trimmedText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace zt
