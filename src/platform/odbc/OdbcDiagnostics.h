#pragma once
// The diagnostic records an ODBC call left on a handle, read into SQLSTATEs and the
// message text the user sees. Internal to the ODBC adapter.

#include <sql.h>

#include <string>
#include <string_view>
#include <vector>

namespace zt::odbc {

struct OdbcDiagnostic {
    std::string state;    // SQLSTATE, five characters
    std::string message;  // without the driver's "[FreeTDS][SQL Server]" prefixes
};

class OdbcDiagnostics {
public:
    static OdbcDiagnostics read(SQLSMALLINT handleType, SQLHANDLE handle);

    // Error records joined by newlines; informational records (class 01) are left out
    // unless nothing else was reported. Falls back to the given text when empty.
    std::string message(std::string_view fallback) const;

    bool hasState(std::string_view state) const;
    // Time-out (HYT00) or cancel (HY008).
    bool isCancellation() const;
    // The link to the server is gone (08S01, 08003, 08007).
    bool isConnectionLost() const;

    const std::vector<OdbcDiagnostic>& records() const { return records_; }

private:
    std::vector<OdbcDiagnostic> records_;
};

// Removes the leading component tags ("[unixODBC]", "[FreeTDS]", "[SQL Server]",
// "[Driver Manager]") that the driver stack puts before the server's own text.
std::string withoutComponentTags(std::string_view text);

}  // namespace zt::odbc
