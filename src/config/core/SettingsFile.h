#pragma once
// Settings.ini: reading it into the Settings model by each key's read-back rule, and
// writing the model back as the whole file in its fixed order.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/KeyValueWriter.h"
#include "config/core/Settings.h"

namespace zt {

class SettingsFile {
public:
    static constexpr const char* FileName = "Settings.ini";
    // Content folders are read from indexes 0 to 100.
    static constexpr std::size_t MaxContentFolders = 101;
    // The file holds passwords.
    static constexpr mode_t Mode = 0600;

    // Value of one key as the lookup rule finds it.
    using KeyReader = std::function<std::string(const std::string& key)>;

    // "ContentRORUD0<i>" for 0-9, "ContentRORUD<i>" from 10 on.
    static std::string contentKey(std::size_t index);

    // Sets the model from the values read, key by key in the load order: a check box is
    // checked by "1" and cleared by anything else (a missing key too); CheckUpdate and
    // LevelAccess keep their current value unless the file holds one they accept; folder
    // paths pass through CheckPath; content folders stop at the first empty value.
    static void apply(const KeyReader& read, Settings& settings);
    // The same over the lines of a file already read.
    static void apply(const std::vector<std::string>& lines, Settings& settings);

    // The lines of the file in order; userId is the value fetched from the central server.
    static std::vector<std::string> lines(const Settings& settings, const std::string& userId);
    // Rewrites the file whole (temporary file + rename, mode 0600).
    // Throws std::system_error naming the file on failure.
    static void write(const std::filesystem::path& path, const Settings& settings, const std::string& userId);

private:
    static KeyValueWriter writer(const Settings& settings, const std::string& userId);
};

}  // namespace zt
