#pragma once
// Conversions between the program's internal UTF-8 text and the code pages of the files
// it shares with Windows programs: Windows-1251 (ANSI) and 866 (OEM).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

class TextCodec {
public:
    static std::string cp1251ToUtf8(std::string_view bytes);
    // Characters without a Windows-1251 form become '?'.
    static std::string utf8ToCp1251(std::string_view text);
    // Characters without a Windows-1251 form are written as replace gives them (an HTML
    // page writes a character reference); a bad UTF-8 sequence becomes '?'.
    static std::string utf8ToCp1251(std::string_view text, const std::function<std::string(char32_t)>& replace);
    // The first character of text that Windows-1251 cannot hold (a bad UTF-8 sequence
    // counts as one), or none when the whole text converts as it is.
    static std::optional<std::string> firstOutsideCp1251(std::string_view text);
    // Characters without a code page 866 form become '?'.
    static std::string utf8ToCp866(std::string_view text);
    static std::string cp866ToUtf8(std::string_view bytes);
};

}  // namespace zt
