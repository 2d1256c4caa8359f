#pragma once
// The client-program logins of the rights-repair window and their profile file
// Profiles/Logins_<server>.ini: 22 lines, the eleven logins (L_...) then the eleven
// passwords (P_...), Windows-1251 with CR LF, mode 0600 because passwords are kept as typed.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zt {

struct ClientLogin {
    const char* caption;       // the login field's caption
    const char* initialLogin;
    const char* initialPassword;
    const char* key;           // "Transport": keys L_Transport and P_Transport
    bool drivesRepair;
    bool shownGrey;
};

// Indexes of the stored login fields, in the order of the file.
enum class ClientProgram : std::size_t {
    Contingent, Oplata, ZarvelMarks, ImportExport, Otchet, Metodist, Ikt, Rorud, Upr, Zik, Transport
};

struct LoginsProfile {
    static constexpr const char* FilePrefix = "Logins_";
    static constexpr std::size_t Count = 11;

    static const std::array<ClientLogin, Count>& fields();
    static const ClientLogin& field(ClientProgram program) { return fields()[static_cast<std::size_t>(program)]; }

    std::array<std::string, Count> logins;
    std::array<std::string, Count> passwords;

    static LoginsProfile initial();
    std::string& login(ClientProgram program) { return logins[static_cast<std::size_t>(program)]; }
    std::string& password(ClientProgram program) { return passwords[static_cast<std::size_t>(program)]; }
    const std::string& login(ClientProgram program) const { return logins[static_cast<std::size_t>(program)]; }
    const std::string& password(ClientProgram program) const { return passwords[static_cast<std::size_t>(program)]; }

    std::vector<std::string> lines() const;
    // Written whole through a temporary file, mode 0600; throws std::system_error.
    void save(const std::filesystem::path& file) const;
    // A missing key empties its field; throws std::system_error when the file is unreadable.
    static LoginsProfile load(const std::filesystem::path& file);
};

}  // namespace zt
