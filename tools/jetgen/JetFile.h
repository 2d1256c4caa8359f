#pragma once
// Jet 4 (Access 2000) database files written page by page, for the tests and the demo: the
// Jet import has no Access to make its fixtures. A file holds the header page (its fields
// masked as Jet masks them), the system catalog MSysObjects and each table's definition
// page, usage maps, data pages and long-value pages for memos. What is written is what the
// mdbtools readers (mdb-tables, mdb-schema, mdb-export) need and no more: no indexes, no
// properties, no free-space bookkeeping beyond an empty map.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zt::jetgen {

enum class JetType : std::uint8_t {
    Boolean = 0x01,
    Integer = 0x03,   // 16 bits
    Long = 0x04,      // 32 bits
    Double = 0x07,
    DateTime = 0x08,
    Text = 0x0A,      // up to 255 characters, UCS-2 (compressed when it is shorter)
    Memo = 0x0C,      // long text: in the row when small, else on long-value pages
};

struct JetColumn {
    std::string name;
    JetType type = JetType::Text;
    int textLength = 255;        // characters, for Text
    bool autoNumber = false;     // a Long counter
};

// A calendar moment as Jet keeps it: days since 30.12.1899 with the time as the fraction.
struct JetDateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    double days() const;
};

// NULL, a boolean, an integer (Integer or Long), a double, a moment or a UTF-8 text.
using JetValue = std::variant<std::monostate, bool, std::int32_t, double, JetDateTime, std::string>;

struct JetTable {
    std::string name;
    std::vector<JetColumn> columns;
    std::vector<std::vector<JetValue>> rows;  // one value per column
};

struct JetDatabase {
    std::vector<JetTable> tables;
};

// The whole file. Throws std::invalid_argument for a description Jet cannot hold (a value of
// the wrong kind, a text longer than its column, a row longer than a page).
std::vector<std::uint8_t> buildJetFile(const JetDatabase& database);
// Writes the file under a temporary name and renames it; throws std::runtime_error.
void writeJetFile(const std::filesystem::path& file, const JetDatabase& database);

// Text as Jet 4 stores it: "compressed" (0xFF 0xFE, then one byte per character) when every
// character fits in one byte and is not NUL, else UCS-2 little-endian.
std::vector<std::uint8_t> jetText(const std::string& utf8);

}  // namespace zt::jetgen
