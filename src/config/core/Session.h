#pragma once
// Run state of the signed-in branch: who we are, how we reach the central server, and
// the values the information tab shows.

#include <string>
#include <vector>

namespace zt {

// Operating modes.
namespace OperatingModeName {
inline constexpr const char* Local = "Локальная";
inline constexpr const char* Remote = "Удаленная";
inline constexpr const char* Home = "Домашний";
}  // namespace OperatingModeName

struct Session {
    std::string filialId;                 // branch number (FilialID), as text
    std::string filialName = "Не авторизовались";  // FilialName
    std::string levelAccess = "0";        // numeric remote access level, as text (LevelAccess label)
    std::string levelName;                // name of the access level
    std::string operatingMode;            // one of OperatingModeName, empty before the access check
    std::string centralConnectionString;  // CentralConnectionString; empty until the access check
    std::string lastEnter;                // LastEnter
    std::string zipRating = "0";          // ZIPRating
    std::string internetIp = "Неизвестно";  // InternetIP
    std::string userDc, passwordDc, timeExpiredDc, enabledDc, createdDc, commentDc;
    std::vector<std::string> varData;     // VarData: NAME=VALUE of the process environment
    std::string programVersion;           // the version shown on the main window

    // Value of an environment variable from VarData, or empty.
    std::string environment(const std::string& name) const
    {
        for (const auto& entry : varData)
            if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
                return entry.substr(name.size() + 1);
        return {};
    }
};

}  // namespace zt
