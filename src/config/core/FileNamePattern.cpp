/*
 * Matches file names made of a prefix, a middle and a suffix, comparing the prefix and suffix
 * without regard to ASCII case, and finds such files in a folder. resolve prefers the exact name
 * and otherwise looks in list for a name with the same middle.
 */
#include "config/core/FileNamePattern.h"

#include <algorithm>
#include <cctype>

namespace zt {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

FileNamePattern::FileNamePattern(std::string prefix, std::string suffix)
    : prefix_(std::move(prefix)), suffix_(std::move(suffix))
{
}

bool FileNamePattern::matches(const std::string& fileName) const
{
    // The length check keeps the prefix and suffix from overlapping and keeps both substr calls in
    // range. With prefix "a" and suffix "b", "ab" matches with an empty middle, but "b" does not
    // match.
    if (fileName.size() < prefix_.size() + suffix_.size())
        return false;
    std::string_view name(fileName);
    return equalIgnoringCase(name.substr(0, prefix_.size()), prefix_) &&
           equalIgnoringCase(name.substr(name.size() - suffix_.size()), suffix_);
}

std::string FileNamePattern::middle(const std::string& fileName) const
{
    // Expects a name that matches. resolve compares the middle exactly, so its case matters there.
    return fileName.substr(prefix_.size(), fileName.size() - prefix_.size() - suffix_.size());
}

std::vector<std::string> FileNamePattern::list(const std::filesystem::path& folder) const
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be read, or an error partway through, ends the listing quietly with the
    // names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (matches(name) && it->is_regular_file(error))
            names.push_back(std::move(name));
    }
    // Sorting fixes the order, so resolve picks the same file each time when several names share a
    // middle.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path FileNamePattern::resolve(const std::filesystem::path& folder, const std::string& middle) const
{
    const std::string exact = prefix_ + middle + suffix_;
    std::error_code error;  // a name the file system refuses is reported by whoever opens it
    if (std::filesystem::exists(folder / exact, error))
        return folder / exact;
    for (const auto& name : list(folder))
        if (this->middle(name) == middle)
            return folder / name;
    // With no match the exact path is returned anyway.
    return folder / exact;
}

}  // namespace zt
