// zt-make-pe <file> [--pe32plus] [--version 1.2.3.4] [--language 0419] [--codepage 04E3] [--product NAME]
// Writes a small Windows executable whose version resource carries the version (the fixed
// version and the FileVersion string), for the demo branch's program folder.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "PeImage.h"

// Options start at index 2 because argv[1] is the output file, and they are read in order, so a
// later --version overrides an earlier one.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file> [--pe32plus] [--version a.b.c.d] [--language hex] [--codepage hex] "
                             "[--product name]\n", argv[0]);
        return 2;
    }
    zt::pegen::PeImageLayout imageLayout;
    try {
        for (int i = 2; i < argc; ++i) {
            const std::string option = argv[i];
            // next consumes the option's value by advancing the loop index i, so the loop does not
            // read that value again as an option. A missing value throws, and main returns 1.
            auto next = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::runtime_error(option + " needs a value");
                return argv[++i];
            };
            if (option == "--pe32plus") {
                imageLayout.pe32Plus = true;
            } else if (option == "--version") {
                const std::string version = next();
                imageLayout.fileVersion = version;
                unsigned parts[4] = {0, 0, 0, 0};
                std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
                for (int p = 0; p < 4; ++p)
                    imageLayout.fixedVersion[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(parts[p]);
            } else if (option == "--language") {
                // The value is read as hex, so "0419" gives 0x0419. std::stoul throws on text that
                // is not hex, and the catch below reports it.
                imageLayout.language = static_cast<std::uint16_t>(std::stoul(next(), nullptr, 16));
            } else if (option == "--codepage") {
                imageLayout.codePage = static_cast<std::uint16_t>(std::stoul(next(), nullptr, 16));
            } else if (option == "--product") {
                imageLayout.productName = next();
            } else {
                throw std::runtime_error("unknown option " + option);
            }
        }
        // The file is written only after every option has been parsed, so a bad option leaves no
        // file behind.
        zt::pegen::writePeImage(argv[1], imageLayout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
