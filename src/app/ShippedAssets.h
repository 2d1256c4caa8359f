#pragma once
// The Default skin and the sounds shipped with the program, compiled into it as Qt
// resources (from assets/). A program folder that lacks any of these files gets it at
// start-up, before the first window is skinned: a new folder (ZARVEL_HOME naming an empty
// folder, or one holding only Settings.ini) then shows its picture buttons and plays its
// sounds. Files already in the folder are never overwritten, so a changed skin stays.
//
// Compiled in rather than installed beside the executable: the executable alone is the
// whole program, wherever it is copied or installed, and the program folder keeps plain
// files that the skin reader, the settings window's lists and the sound player read.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class ShippedAssets {
public:
    struct Outcome {
        std::vector<std::filesystem::path> installed;  // files written, relative to the folder
        std::vector<std::string> failures;             // "<file>: <reason>" for each file not written
    };

    static Outcome installMissing(const std::filesystem::path& programFolder);

    // Every shipped file as it stands in a program folder (Skins/..., Sound/...).
    static std::vector<std::filesystem::path> files();
};

}  // namespace zt
