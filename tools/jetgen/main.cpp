// zt-make-jet <file> [--distributed] [--log-rows N] [--pay-codes N]
// Writes a Jet 4 LocalBase.mdb as a Windows installation of the program leaves it: every
// table of the local base's schema (or, with --distributed, those of version "1.0") with
// realistic rows. For the demo's Windows program folder and for trying the Jet import.

#include <cstdio>
#include <exception>
#include <string>

#include "LocalBaseJet.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file> [--distributed] [--log-rows N] [--pay-codes N]\n", argv[0]);
        return 2;
    }
    zt::jetgen::LocalBaseJetOptions options;
    try {
        for (int i = 2; i < argc; ++i) {
            const std::string option = argv[i];
            auto count = [&]() {
                if (i + 1 >= argc)
                    throw std::runtime_error(option + " needs a number");
                return std::stoi(argv[++i]);
            };
            if (option == "--distributed")
                options.distributedVersion = true;
            else if (option == "--log-rows")
                options.logRows = count();
            else if (option == "--pay-codes")
                options.payCodeRows = count();
            else
                throw std::runtime_error("unknown option " + option);
        }
        zt::jetgen::writeJetFile(argv[1], zt::jetgen::localBaseJet(options));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
