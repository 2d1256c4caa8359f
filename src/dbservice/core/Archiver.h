#pragma once
// The 7-Zip archiver (Debian's `7z`, `7zz` or `7za`), run through the Launcher port with
// an argument list, a time limit and Stop. Success is never taken from the exit code
// alone: an extraction counts only when the file it should give exists and is not empty.
// Extracted files appear under their final names only when complete: 7-Zip writes into a
// temporary folder beside the destination, and the result is renamed into place.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt {

class Launcher;
class Progress;

struct ArchiveLimits {
    std::chrono::milliseconds timeLimit = std::chrono::minutes(30);
    const Progress* progress = nullptr;  // Stop ends the archiver
};

struct ArchiveOutcome {
    bool ok = false;
    std::string reason;  // why not, in words, when !ok
};

struct ArchiveEntry {
    std::string path;  // as stored, folders joined with "/"
    std::uint64_t size = 0;
    bool folder = false;
};

struct ArchiveListing {
    bool ok = false;
    std::string reason;
    std::vector<ArchiveEntry> entries;
};

class Archiver {
public:
    static constexpr const char* MissingText =
        "Не найден архиватор 7z. Установите пакет 7zip (sudo apt-get install 7zip) и повторите.";

    // program: the archiver to run; empty when none is installed (see locate()).
    Archiver(Launcher& launcher, std::string program);
    // The first of 7z, 7zz, 7za that is an executable file on PATH, or empty.
    static std::string locate();
    static std::string locate(const std::string& searchPath);

    bool available() const { return !program_.empty(); }
    const std::string& program() const { return program_; }

    // Extracts the top-level entry named `entry` into folder/entry, replacing a file of
    // that name only once the new one is complete and not empty.
    ArchiveOutcome extractEntry(const std::filesystem::path& archive, const std::string& entry,
                                const std::filesystem::path& folder, const ArchiveLimits& limits = {}) const;
    // Extracts the whole archive, with its folders, into a folder that must not exist yet;
    // on failure nothing is left behind.
    ArchiveOutcome extractAll(const std::filesystem::path& archive, const std::filesystem::path& folder,
                              const ArchiveLimits& limits = {}) const;
    // Reads every entry and checks its CRC.
    ArchiveOutcome test(const std::filesystem::path& archive, const ArchiveLimits& limits = {}) const;
    ArchiveListing list(const std::filesystem::path& archive, const ArchiveLimits& limits = {}) const;
    // The bytes the entry (every file when entry is empty) takes once unpacked, as the
    // archive lists them; nothing when the archive cannot be listed or lacks the entry.
    std::optional<std::uint64_t> unpackedSize(const std::filesystem::path& archive, const std::string& entry,
                                              const ArchiveLimits& limits = {}) const;

    // The entries of a technical listing (`7z l -slt`).
    static std::vector<ArchiveEntry> parseListing(const std::string& output);

private:
    ArchiveOutcome run(const std::vector<std::string>& arguments, const ArchiveLimits& limits,
                       std::string* output = nullptr) const;

    Launcher& launcher_;
    std::string program_;
};

}  // namespace zt
