#pragma once
// The folders of the DC++ client, which runs beside the program: its own folder (where it
// keeps ADLSearch.xml) and the user's data folder (where it writes Logs/Uploads.log). Both
// are settings; left empty they mean the client's usual folder in the home folder.

#include <filesystem>
#include <string>

namespace zt {

struct Session;
struct Settings;

class DcClientFolders {
public:
    // The client's usual folder under $HOME (from the environment list).
    static std::string defaultFolder(const Session& session);
    // The setting, or the default; ends with "/".
    static std::string installFolder(const Settings& settings, const Session& session);
    static std::string userFolder(const Settings& settings, const Session& session);

    // The upload log: the user's Logs/Uploads.log, else the client folder's
    // logs/Uploads.log; empty when neither exists.
    static std::filesystem::path uploadLog(const Settings& settings, const Session& session);
    // Both places looked at, in order, for the message that none was found.
    static std::filesystem::path userUploadLog(const Settings& settings, const Session& session);
    static std::filesystem::path installUploadLog(const Settings& settings, const Session& session);
};

}  // namespace zt
