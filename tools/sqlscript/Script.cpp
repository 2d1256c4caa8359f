/*
 * Collects a script's rules, in the order they are added, from JSON texts, single files or
 * folders, and finds the first rule matching a statement. addPath hands each file to addFile,
 * which reads it whole and passes the text to addJson, so a rule from an earlier file, or earlier
 * in a file, wins in find.
 */
#include "sqlscript/Script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sqlscript/RuleLoader.h"
#include "sqlscript/ScriptLoadError.h"

namespace zt::sqlscript {

namespace {

// Binary mode hands the text to the JSON loader byte for byte; an unopenable or unreadable file
// throws ScriptLoadError prefixed with its path.
std::string readWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ScriptLoadError(file.string() + ": cannot open the script file");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw ScriptLoadError(file.string() + ": cannot read the script file");
    return content.str();
}

// Keeps only regular files ending in .json, sorted by path so the load order does not depend on
// the directory listing.
std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

}  // namespace

void Script::add(Rule rule)
{
    rules_.push_back(std::move(rule));
}

void Script::addJson(std::string_view jsonText, const std::string& sourceName)
{
    // loadRules returns all rules or throws, so a faulty text adds none of its rules.
    for (auto& rule : loadRules(jsonText, sourceName))
        rules_.push_back(std::move(rule));
}

void Script::addFile(const std::filesystem::path& file)
{
    addJson(readWholeFile(file), file.string());
}

void Script::addPath(const std::filesystem::path& fileOrFolder)
{
    std::error_code error;
    // An is_directory error, such as a missing path, counts as not a folder, so addFile then
    // throws ScriptLoadError.
    if (!std::filesystem::is_directory(fileOrFolder, error)) {
        addFile(fileOrFolder);
        return;
    }
    for (const auto& file : jsonFilesIn(fileOrFolder))
        addFile(file);
}

const Rule* Script::find(const NormalisedStatement& statement, std::string_view connectionDatabase) const
{
    for (const auto& rule : rules_) {
        if (rule.matches(statement, connectionDatabase))
            return &rule;
    }
    return nullptr;
}

}  // namespace zt::sqlscript
