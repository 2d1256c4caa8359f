#pragma once
// The skin and sounds the program ships (assets/), put into a test's program folder as the
// program folder holds them: Skins/Skin_Default.ini, Skins/Default/*.jpg, Sound/*.wav.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/TextCodec.h"

namespace zt::test {

inline void installShippedSkin(const std::filesystem::path& assets, const std::filesystem::path& programFolder)
{
    std::filesystem::copy(assets / "skins", programFolder / "Skins", std::filesystem::copy_options::recursive);
}

inline void installShippedSounds(const std::filesystem::path& assets, const std::filesystem::path& programFolder)
{
    std::filesystem::copy(assets / "Sound", programFolder / "Sound", std::filesystem::copy_options::recursive);
}

// Drops the line of one colour key from Skins/Skin_<skin>.ini (Windows-1251, CR LF).
inline void removeSkinKey(const std::filesystem::path& programFolder, const std::string& skin,
                          const std::string& key)
{
    const auto file = programFolder / "Skins" / ("Skin_" + skin + ".ini");
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    std::istringstream lines(TextCodec::cp1251ToUtf8(bytes.str()));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) != 0)
            kept += line + "\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << TextCodec::utf8ToCp1251(kept);
}

}  // namespace zt::test
