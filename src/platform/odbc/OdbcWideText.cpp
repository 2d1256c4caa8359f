/*
 * Converts between the program's UTF-8 and the UTF-16 of the wide ODBC calls through Utf16,
 * turning invalid UTF-8 into SqlError.
 */
#include "platform/odbc/OdbcWideText.h"

#include "common/Utf16.h"
#include "platform/SqlClient.h"

namespace zt::odbc {

std::u16string utf8ToUtf16(std::string_view text, std::string_view what)
{
    bool valid = true;
    std::u16string wide = Utf16::fromUtf8(text, &valid);
    if (!valid)
        throw SqlError("The " + std::string(what) + " is not valid UTF-8 text");
    return wide;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    return Utf16::toUtf8(text);
}

}  // namespace zt::odbc
