#pragma once
// The regular files of one folder, listed once and looked up without regard to letter
// case: "is this product here?" for thousands of products costs one directory listing,
// not one file-system query each. Files the pass itself puts into the folder are added.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace zt {

class FolderIndex {
public:
    explicit FolderIndex(std::filesystem::path folder);

    // The stored spelling of a file of that name in any letter case, if there is one.
    std::optional<std::string> find(const std::string& name);
    bool contains(const std::string& name) { return find(name).has_value(); }
    void add(const std::string& name);

private:
    void load();

    std::filesystem::path folder_;
    bool loaded_ = false;
    std::unordered_map<std::string, std::string> names_;  // folded -> stored
};

}  // namespace zt
