#pragma once
// An ordered list of scripted answers, loaded from one or more files; the first rule that
// matches a statement answers it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sqlscript/DiskMap.h"
#include "sqlscript/Rule.h"

namespace zt::sqlscript {

class Script {
public:
    void add(Rule rule);
    // Appends the rules of a script text; sourceName names it in error messages.
    // Throws ScriptLoadError.
    void addJson(std::string_view jsonText, const std::string& sourceName);
    void addFile(const std::filesystem::path& file);
    // A file, or a folder whose *.json files are added in name order.
    void addPath(const std::filesystem::path& fileOrFolder);

    // The first rule matching the statement, or nullptr.
    const Rule* find(const NormalisedStatement& statement, std::string_view connectionDatabase) const;

    const std::vector<Rule>& rules() const { return rules_; }

    // Where the disk effects of the rules land (see DiskMap.h).
    DiskMap& disk() { return disk_; }
    const DiskMap& disk() const { return disk_; }

private:
    std::vector<Rule> rules_;
    DiskMap disk_;
};

}  // namespace zt::sqlscript
