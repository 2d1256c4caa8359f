/*
 * Splits mdb-export output into fields and records with a state machine that survives chunk
 * boundaries. quoteSeen_ remembers a quote at the end of one chunk until the next byte shows
 * whether it was doubled. The first record goes to the sink as column names, each later one as a
 * row.
 */
#include "platform/mdbtools/MdbExportParser.h"

namespace zt::mdbtools {

void MdbExportParser::feed(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inQuotes_) {
            if (quoteSeen_) {
                quoteSeen_ = false;
                if (c == '"') {
                    field_ += '"';
                    continue;
                }
                inQuotes_ = false;  // the closing quote; c is handled below
            } else if (c == '"') {
                quoteSeen_ = true;
                continue;
            } else {
                // Plain text up to the next quote goes in one piece.
                const std::size_t quote = bytes.find('"', i);
                const std::size_t end = quote == std::string_view::npos ? bytes.size() : quote;
                field_.append(bytes.substr(i, end - i));
                i = end - 1;
                continue;
            }
        }
        if (c == Separator)
            endField();
        else if (c == '\n')
            endRecord();
        else if (c == '"' && field_.empty() && !quoted_)
            quoted_ = inQuotes_ = true;
        else
            field_ += c;
    }
}

void MdbExportParser::endField()
{
    // A quoted empty field ("") becomes an empty string, and an unquoted empty one becomes
    // nullopt.
    if (quoted_ || !field_.empty())
        record_.emplace_back(std::move(field_));
    else
        record_.emplace_back(std::nullopt);
    field_.clear();
    quoted_ = false;
}

void MdbExportParser::endRecord()
{
    endField();
    if (!headerDone_) {
        std::vector<std::string> names;
        for (auto& name : record_)
            names.push_back(name.value_or(std::string()));
        sink_.columns(names);
        headerDone_ = true;
    } else {
        sink_.row(record_);
        ++rows_;
    }
    record_.clear();
}

void MdbExportParser::finish()
{
    if (inQuotes_ && !quoteSeen_)
        throw JetReadError("данные таблицы оборваны посреди текста", "mdb-export: unterminated quoted field");
    // A quote still pending at the end is the closing one.
    if (quoteSeen_) {
        quoteSeen_ = false;
        inQuotes_ = false;
    }
    // Output that ends with a line feed leaves nothing here, so no empty record is added.
    if (!field_.empty() || quoted_ || !record_.empty())
        endRecord();
}

}  // namespace zt::mdbtools
