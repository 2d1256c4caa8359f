#pragma once
// The names of the files in one folder, read once, for many "is it there?" questions.
// A content folder may be a network mount where each existence test is a round trip;
// one listing answers tens of thousands of tests. Names compare regardless of the case
// of Latin letters, as the files come from Windows (5101.ZIP is 5101.zip).

#include <filesystem>
#include <string>
#include <unordered_set>

namespace zt {

class FolderListing {
public:
    // Throws std::filesystem::filesystem_error when the folder exists but cannot be read;
    // a missing folder lists nothing.
    static FolderListing read(const std::filesystem::path& folder);

    bool contains(const std::string& name) const;
    std::size_t size() const { return names_.size(); }

private:
    static std::string folded(const std::string& name);

    std::unordered_set<std::string> names_;
};

}  // namespace zt
