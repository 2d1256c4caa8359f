#pragma once
// Connection strings of the branch databases, the digital library and the central
// server. A branch database's string is the common prefix followed by the CURRENT text
// of its profile entry (the model, not the file).

#include <string>
#include <string_view>

namespace zt {

class ConnectionProfile;

class ConnectionStrings {
public:
    static constexpr const char* Workstation = "ZARVEL-WS";
    static constexpr const char* DefaultIntranetServer = "zarvel-central.local";

    // ConnectionPrefix: the fixed provider options every connection string starts with.
    static std::string prefix();
    // Prefix + the profile entry of the database (a key of ConnectionProfile).
    static std::string branch(const ConnectionProfile& profile, std::string_view key);
    // The digital library: prefix + " Initial Catalog=Library; " + the Libary entry.
    static std::string library(const ConnectionProfile& profile);
    // The built-in intranet form of CentralConnectionString (empty password, ClientUser).
    static std::string intranetCentral(const std::string& server = DefaultIntranetServer);
    // The string the "Тест" button of a profile entry connects with.
    static std::string forEntry(const ConnectionProfile& profile, std::size_t index);
};

// The name the rest of the program knows the prefix by.
inline std::string ConnectionPrefix() { return ConnectionStrings::prefix(); }

}  // namespace zt
