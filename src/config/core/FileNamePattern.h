#pragma once
// A file-name pattern of the form <prefix>*<suffix> ("Profile_*.Ini", "*.wav"). The files
// come from Windows, so the letters of prefix and suffix match regardless of case.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class FileNamePattern {
public:
    FileNamePattern(std::string prefix, std::string suffix);

    bool matches(const std::string& fileName) const;
    // The part of a matching name between prefix and suffix ("Main" of "Profile_Main.Ini").
    std::string middle(const std::string& fileName) const;
    // Names of the regular files in folder that match, sorted; none when the folder is missing.
    std::vector<std::string> list(const std::filesystem::path& folder) const;
    // The existing file in folder named prefix + middle + suffix in any letter case of the
    // fixed parts, or folder / (prefix + middle + suffix) when there is none.
    std::filesystem::path resolve(const std::filesystem::path& folder, const std::string& middle) const;

private:
    std::string prefix_;
    std::string suffix_;
};

}  // namespace zt
