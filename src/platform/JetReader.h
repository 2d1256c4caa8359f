#pragma once
// Port to reading a Jet or ACE (Microsoft Access .mdb / .accdb) database file: its user
// tables, the row count each table's definition records, and the rows as text. The file is
// only read. Values come as the readers give them: numbers in plain decimal, booleans
// "1"/"0", moments as "YYYY.MM.DD HH:MM:SS" (as the program's own event log writes them),
// texts and memos in UTF-8. NULL is an absent value; so is an empty text, which the Jet
// readers cannot tell from NULL.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zt {

class Progress;

// A file that could not be read: what() is a Russian sentence for the user, original()
// the reader's own words for the event log.
class JetReadError : public std::runtime_error {
public:
    JetReadError(const std::string& reason, std::string original)
        : std::runtime_error(reason), original_(std::move(original))
    {
    }
    const std::string& original() const { return original_; }

private:
    std::string original_;
};

using JetRow = std::vector<std::optional<std::string>>;

class JetRowSink {
public:
    virtual ~JetRowSink() = default;
    // The column names, once, before the rows.
    virtual void columns(const std::vector<std::string>& names) = 0;
    // The values may be moved from.
    virtual void row(JetRow& values) = 0;
};

// Calls may come from two threads at once (the row counts are read beside the rows).
class JetReader {
public:
    virtual ~JetReader() = default;
    // Each call throws JetReadError when the file cannot be read, and when Stop ends it.
    virtual std::vector<std::string> tables(const std::filesystem::path& file, const Progress* progress) = 0;
    virtual std::int64_t rowCount(const std::filesystem::path& file, const std::string& table,
                                  const Progress* progress) = 0;
    // Hands the rows to the sink as they are read. Returns what the reader reported without
    // failing (warnings), empty when nothing; an exception of the sink ends the reading.
    virtual std::string readTable(const std::filesystem::path& file, const std::string& table, JetRowSink& sink,
                                  const Progress* progress) = 0;
};

}  // namespace zt
