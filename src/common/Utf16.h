#pragma once
// Conversions between UTF-8 and UTF-16 (the wide ODBC calls, the TDS wire).

#include <string>
#include <string_view>

namespace zt {

class Utf16 {
public:
    // Invalid UTF-8 sequences become U+FFFD; `valid`, when given, tells whether there were none.
    static std::u16string fromUtf8(std::string_view text, bool* valid = nullptr);
    // Unpaired surrogates become U+FFFD.
    static std::string toUtf8(std::u16string_view text);
};

}  // namespace zt
