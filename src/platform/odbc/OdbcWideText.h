#pragma once
// Text between the program's UTF-8 and the UTF-16 of the wide ODBC calls (SQLWCHAR is 16
// bits with unixODBC). The adapter uses the wide calls only: once a connection is made with
// a wide call, the driver manager converts the narrow ones through the process locale's
// character set, which is not UTF-8 in every process.

#include <string>
#include <string_view>

namespace zt::odbc {

// Throws SqlError when the text is not valid UTF-8 (what it is about is named by `what`,
// never the text, which may hold a password).
std::u16string utf8ToUtf16(std::string_view text, std::string_view what);

// A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace zt::odbc
