/*
 * Makes text fit for HTML: escape swaps the four markup characters for references, and addressPart
 * percent-encodes every byte outside a short allowed set.
 */
#include "common/HtmlText.h"

#include <cstdio>

namespace zt {

std::string HtmlText::escape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string HtmlText::addressPart(const std::string& text)
{
    static const std::string plain = "-._~:/@";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        // The tests use the unsigned byte, so every byte of 0x80 and up is encoded; a blank
        // becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (alphanumeric || plain.find(c) != std::string::npos) {
            encoded += c;
        } else {
            char hex[4];
            // hex holds "%", two hex digits and the terminator: exactly four chars.
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            encoded += hex;
        }
    }
    return encoded;
}

}  // namespace zt
