#pragma once
// A product list as a text file for other programs and people: one name per line,
// Windows-1251, CR LF. Reading takes any line end and refuses what is not a plain file of
// a sensible size, so a folder, a device or a huge file chosen by mistake is reported.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class ProductListText {
public:
    // Larger files are no product lists.
    static constexpr std::uintmax_t LargestFile = 16u << 20;

    // The lines as UTF-8, unchanged otherwise. Throws std::runtime_error with a Russian
    // message naming the file.
    static std::vector<std::string> read(const std::filesystem::path& file);
    // Written whole under a temporary name, then renamed. Throws std::system_error.
    static void write(const std::filesystem::path& file, const std::vector<std::string>& names);
    // The name the user typed with the extension added unless it already ends with it
    // (letter case ignored): "list" and "list.txt" both give "list.txt".
    static std::filesystem::path withExtension(const std::filesystem::path& typed, const std::string& extension);
};

}  // namespace zt
