#pragma once
// The files of a pending update and the marker Update.now that announces it.
//
// The program folder (ZARVEL_HOME) holds the data, the marker and the downloaded archive;
// the executable folder holds the program and the updater (in an ordinary install both are
// one folder). The marker is honoured only when it is a small regular file, the updater
// and a non-empty archive are there, and the updater has not already been started on this
// very archive without finishing; otherwise it is removed (a folder or an oversized file
// under its name is renamed aside), so a broken download can never keep the program from
// starting. The note of the last start (Update.tried) outlives a refusal: the same archive
// is never handed over twice. An archive whose swap is complete (the program swap's
// installed tag is the archive's signature) is a finished install, not a pending one.

#include <cstdint>
#include <filesystem>
#include <string>

namespace zt {

struct UpdateFiles {
    static constexpr const char* MarkerName = "Update.now";
    static constexpr const char* ArchiveName = "ZarvelIK.zip";
    static constexpr const char* TriedName = "Update.tried";
    static constexpr const char* UpdaterName = "zarvel-updater";
    static constexpr const char* ProgramName = "zarvel";

    std::filesystem::path programFolder;
    std::filesystem::path executableFolder;  // empty: the program folder

    std::filesystem::path executables() const { return executableFolder.empty() ? programFolder : executableFolder; }
    std::filesystem::path marker() const { return programFolder / MarkerName; }
    std::filesystem::path archive() const { return programFolder / ArchiveName; }
    // The archive the updater was last started on (its size and time), while it works.
    std::filesystem::path tried() const { return programFolder / TriedName; }
    std::filesystem::path updater() const { return executables() / UpdaterName; }
    std::filesystem::path program() const { return executables() / ProgramName; }
};

class UpdateMarker {
public:
    static constexpr const char* Text =
        "Наличие данного файла заставит программу обновиться со скачанного архива при запуске или выходе из программы.";

    static constexpr std::uintmax_t MaxSize = 64 * 1024;

    struct Check {
        bool pending = false;   // the marker exists
        bool ready = false;     // and everything the updater needs is there
        std::string reason;     // why not, when pending and not ready
        bool finished = false;  // the archive is already installed: only the clean-up is left
    };

    // Writes the marker with its one line; throws std::system_error naming the file.
    static void write(const UpdateFiles& files);
    static Check check(const UpdateFiles& files);
    // Removes the marker and, once it is gone, the note of the last start; errors are ignored.
    static void remove(const UpdateFiles& files);
    // Removes the marker only (after a refusal): the note of the last start stays. A marker
    // that is a folder or an oversized file is renamed aside, anything else not a regular
    // file is removed. True when no marker is left.
    static bool discard(const UpdateFiles& files);
    // A small regular file (not a link, a folder or a device).
    static bool proper(const UpdateFiles& files);
    // The swap of this very archive is complete (ProgramSwap's installed tag).
    static bool installed(const UpdateFiles& files);
    // The clean-up after a finished install: marker, note and archive go.
    static void finishInstall(const UpdateFiles& files);

    // The note written before the updater starts: what identifies the archive.
    static std::string archiveSignature(const UpdateFiles& files);
    static void noteStart(const UpdateFiles& files);
};

}  // namespace zt
