#pragma once
// An ADO / OLE DB connection string ("Provider=SQLOLEDB.1;Data Source=S;User ID=U;...")
// read into its key/value pairs, and its translation to a DSN-less ODBC string for the
// FreeTDS driver. Free of vendor headers: the SQLite adapter reads "Data Source" with it too.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zt {

class AdoConnectionString {
public:
    // Parses the pairs; throws SqlError on a malformed string. The error text never
    // repeats a value, because values include passwords.
    explicit AdoConnectionString(std::string_view text);

    // Value of the first present key among the synonyms (case-insensitive); when a key
    // occurs more than once, the last occurrence wins.
    std::optional<std::string> value(std::initializer_list<std::string_view> synonyms) const;

    std::optional<std::string> dataSource() const;

    // "Driver={FreeTDS};Server=S;UID=U;PWD={P};Database=D;TDS_Version=7.4;ClientCharset=UTF-8".
    // Throws SqlError when the string names no data source.
    std::string toOdbc(std::string_view driver = "FreeTDS") const;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;  // key lower-cased, value unquoted
};

}  // namespace zt
