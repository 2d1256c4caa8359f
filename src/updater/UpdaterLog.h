#pragma once
// The updater's lines: to standard error and appended to zarvel-updater.log in the program
// folder, each with its time, so the administrator can read what the last update did.

#include <filesystem>
#include <string>

namespace zt {

class UpdaterLog {
public:
    static constexpr const char* FileName = "zarvel-updater.log";

    explicit UpdaterLog(std::filesystem::path programFolder);
    void line(const std::string& text) const;

private:
    std::filesystem::path file_;
};

}  // namespace zt
