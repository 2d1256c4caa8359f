/*
 * Creates a uniquely named folder under the system temporary directory when constructed and
 * deletes it, with everything in it, when destroyed. Files written through write therefore last
 * exactly as long as the object. Copying is disabled so that two objects never remove the same
 * folder.
 */
#pragma once
// A temporary folder for script files written by a test; removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zt::test {

class ScriptTestFiles {
public:
    ScriptTestFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zt-script-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a mutable
        // string and not a temporary.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
    }
    ~ScriptTestFiles()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(folder_, ignored);
    }
    ScriptTestFiles(const ScriptTestFiles&) = delete;
    ScriptTestFiles& operator=(const ScriptTestFiles&) = delete;

    std::filesystem::path write(const std::string& name, const std::string& content) const
    {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace zt::test
