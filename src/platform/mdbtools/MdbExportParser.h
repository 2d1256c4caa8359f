#pragma once
// Reads the output of mdb-export piece by piece as it arrives: records end with a line feed
// outside quotes, fields are separated by the unit separator (0x1F, which no text of the
// local base holds unquoted), texts stand in double quotes with inner quotes doubled, and an
// unquoted empty field is NULL. The first record names the columns.

#include <string>
#include <string_view>

#include "platform/JetReader.h"

namespace zt::mdbtools {

class MdbExportParser {
public:
    static constexpr char Separator = '\x1f';

    explicit MdbExportParser(JetRowSink& sink) : sink_(sink) {}

    void feed(std::string_view bytes);
    // The end of the output: a last record without its line feed is taken; a quote left open
    // means the output was cut, and throws JetReadError.
    void finish();

    std::size_t rows() const { return rows_; }

private:
    void endField();
    void endRecord();

    JetRowSink& sink_;
    std::string field_;
    JetRow record_;
    bool quoted_ = false;      // the field began with a quote
    bool inQuotes_ = false;    // inside the quotes now
    bool quoteSeen_ = false;   // a quote inside quotes: the end, or the first of a doubled pair
    bool headerDone_ = false;
    std::size_t rows_ = 0;
};

}  // namespace zt::mdbtools
