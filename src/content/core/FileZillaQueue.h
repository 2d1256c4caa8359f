#pragma once
// The FTP client FileZilla's queue file: one server (the orders server of the settings)
// and a download of each listed file from its folder "forsend" into the download folder.
// FileZilla reads the server's password from the file in plain text, so the file is
// written for its owner only (mode 0600). UTF-8 as declared, values escaped, CR LF.

#include <string>
#include <vector>

namespace zt {

struct FileZillaServer {
    std::string host;
    std::string user;
    std::string password;
};

class FileZillaQueue {
public:
    static constexpr unsigned FileMode = 0600;

    // downloadFolder ends with "/"; each file lands in downloadFolder + name.
    static std::string compose(const FileZillaServer& server, const std::string& downloadFolder,
                               const std::vector<std::string>& files);
};

}  // namespace zt
