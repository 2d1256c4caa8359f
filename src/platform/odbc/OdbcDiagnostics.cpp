/*
 * Collects the diagnostic records left on an ODBC handle, numbered from 1 until the driver has no
 * more. It strips the driver stack's leading tags and answers the client's questions about
 * SQLSTATEs.
 */
#include "platform/odbc/OdbcDiagnostics.h"

#include "platform/odbc/OdbcWideText.h"

#include <sqlext.h>

#include <algorithm>
#include <array>

namespace zt::odbc {

namespace {

// Lengths are in UTF-16 units.
std::string readMessage(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, std::string& state,
                        SQLRETURN& rc)
{
    // Starts with 512 UTF-16 units. Example: a 700-unit message reports length 700 with
    // SQL_SUCCESS_WITH_INFO, so the buffer becomes 701 units, one of them for the terminator, and
    // the second read returns the message whole.
    std::u16string text(512, u'\0');
    // Five SQLSTATE characters plus the terminator; only the five are converted.
    std::array<char16_t, 6> wideState{};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    auto read = [&] {
        return SQLGetDiagRecW(handleType, handle, record, reinterpret_cast<SQLWCHAR*>(wideState.data()), &nativeError,
                              reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()),
                              &length);
    };
    rc = read();
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
        text.assign(static_cast<std::size_t>(length) + 1, u'\0');
        rc = read();
    }
    // Cuts off the terminator and the unused tail; a negative length gives an empty text.
    text.resize(std::min(text.size(), static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0))));
    state = utf16ToUtf8(std::u16string_view(wideState.data(), 5));
    return utf16ToUtf8(text);
}

bool isInformation(const OdbcDiagnostic& record)
{
    // A prefix test: class 01 is informational.
    return record.state.rfind("01", 0) == 0;
}

}  // namespace

OdbcDiagnostics OdbcDiagnostics::read(SQLSMALLINT handleType, SQLHANDLE handle)
{
    OdbcDiagnostics diagnostics;
    // A null handle yields no records, so message returns its fallback.
    if (handle == SQL_NULL_HANDLE)
        return diagnostics;
    for (SQLSMALLINT record = 1;; ++record) {
        std::string state;
        SQLRETURN rc = SQL_SUCCESS;
        std::string text = readMessage(handleType, handle, record, state, rc);
        // Stops at the first record the driver cannot return, normally with SQL_NO_DATA after the
        // last one.
        if (!SQL_SUCCEEDED(rc))
            break;
        diagnostics.records_.push_back({state.c_str(), withoutComponentTags(text)});
    }
    return diagnostics;
}

std::string OdbcDiagnostics::message(std::string_view fallback) const
{
    // Example: records 01000 and 42000 give only the 42000 text, while 01000 alone gives its own
    // text.
    bool onlyInformation = std::all_of(records_.begin(), records_.end(), isInformation);
    std::string text;
    for (const auto& record : records_) {
        if ((isInformation(record) && !onlyInformation) || record.message.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += record.message;
    }
    return text.empty() ? std::string(fallback) : text;
}

bool OdbcDiagnostics::hasState(std::string_view state) const
{
    return std::any_of(records_.begin(), records_.end(), [&](const auto& record) { return record.state == state; });
}

bool OdbcDiagnostics::isCancellation() const
{
    return hasState("HYT00") || hasState("HY008");
}

bool OdbcDiagnostics::isConnectionLost() const
{
    return hasState("08S01") || hasState("08003") || hasState("08007");
}

std::string withoutComponentTags(std::string_view text)
{
    static constexpr std::array<std::string_view, 4> tags = {"[unixODBC]", "[FreeTDS]", "[SQL Server]",
                                                              "[Driver Manager]"};
    // Repeats until a pass removes nothing, so tags in any order are stripped:
    // "[unixODBC][FreeTDS][SQL Server]Deadlock" becomes "Deadlock". Tags later in the text stay.
    for (bool removed = true; removed;) {
        removed = false;
        for (std::string_view tag : tags) {
            if (text.substr(0, tag.size()) == tag) {
                text.remove_prefix(tag.size());
                removed = true;
            }
        }
    }
    return std::string(text);
}

}  // namespace zt::odbc
