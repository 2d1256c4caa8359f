#pragma once
// A connection profile: one connection text per branch database (the tail of an ADO
// connection string after the common prefix) and the TEMP folder of the testing system.

#include <array>
#include <string>
#include <string_view>

namespace zt {

struct ProfileEntry {
    const char* key;        // key in Profile_<name>.ini, also the database's name in the program
    const char* testQuery;  // statement sent by the entry's "Тест" button ("" for none)
};

class ConnectionProfile {
public:
    static constexpr std::size_t EntryCount = 20;
    static constexpr std::string_view InitialText = "Data Source=NAMESERVER;User ID=USERNAME;Password=PASSWORD;";

    // The 20 entries in file order.
    static const std::array<ProfileEntry, EntryCount>& entries();
    // Index of a key, or -1.
    static int indexOf(std::string_view key);

    ConnectionProfile();

    const std::string& value(std::string_view key) const;
    void setValue(std::string_view key, std::string value);
    const std::string& at(std::size_t index) const { return values_.at(index); }
    void setAt(std::size_t index, std::string value) { values_.at(index) = std::move(value); }

    // Sets every database entry to the same connection text (first-start wizard).
    void setAllDatabases(const std::string& connectionText);

private:
    std::array<std::string, EntryCount> values_;
};

}  // namespace zt
