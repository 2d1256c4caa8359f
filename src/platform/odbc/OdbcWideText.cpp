#include "platform/odbc/OdbcWideText.h"

#include "platform/SqlClient.h"

namespace zt::odbc {

namespace {

struct Lead {
    char32_t bits;
    int continuation;
    char32_t smallest;  // below it the sequence is an overlong form
};

bool leadByte(unsigned char byte, Lead& lead)
{
    if (byte < 0x80)
        lead = {byte, 0, 0};
    else if ((byte & 0xE0) == 0xC0)
        lead = {byte & 0x1Fu, 1, 0x80};
    else if ((byte & 0xF0) == 0xE0)
        lead = {byte & 0x0Fu, 2, 0x800};
    else if ((byte & 0xF8) == 0xF0)
        lead = {byte & 0x07u, 3, 0x10000};
    else
        return false;
    return true;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text, std::string_view what)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Lead lead{};
        bool valid = leadByte(static_cast<unsigned char>(text[i]), lead) &&
                     i + static_cast<std::size_t>(lead.continuation) < text.size();
        char32_t code = lead.bits;
        for (int k = 1; valid && k <= lead.continuation; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        valid = valid && code >= lead.smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid)
            throw SqlError("The " + std::string(what) + " is not valid UTF-8 text");
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (code >> 10));
            wide += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<char16_t>(code);
        }
        i += 1 + static_cast<std::size_t>(lead.continuation);
    }
    return wide;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace zt::odbc
