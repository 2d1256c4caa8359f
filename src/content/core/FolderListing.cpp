/*
 * Reads one folder's regular-file names once into a set, lowercased in ASCII, so contains()
 * answers from memory; queries are lowercased the same way, so differences of case in A to Z never
 * matter.
 */
#include "content/core/FolderListing.h"

namespace zt {

FolderListing FolderListing::read(const std::filesystem::path& folder)
{
    FolderListing listing;
    std::error_code missing;
    if (!std::filesystem::is_directory(folder, missing))
        return listing;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored))
            listing.names_.insert(folded(entry.path().filename().string()));
    }
    return listing;
}

bool FolderListing::contains(const std::string& name) const { return names_.count(folded(name)) != 0; }

std::string FolderListing::folded(const std::string& name)
{
    std::string out = name;
    // Only ASCII A to Z change; UTF-8 bytes pass through as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace zt
