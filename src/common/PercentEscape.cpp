/*
 * Converts between single bytes and their "%XX" escapes: byte writes one, and decode reads them
 * back while leaving malformed escapes untouched.
 */
#include "common/PercentEscape.h"

#include <cstdio>

namespace zt {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string PercentEscape::byte(unsigned char value)
{
    char code[4];
    // The four bytes hold "%", two digits and the NUL, so 0x2F gives "%2F".
    std::snprintf(code, sizeof code, "%%%02X", value);
    return code;
}

std::string PercentEscape::decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both following characters must exist and be hexadecimal, so a "%4" at the end of the
        // text or a "%G1" is copied as plain text.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace zt
