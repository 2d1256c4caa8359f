// zarvel-updater: installs the downloaded release archive of the program (see Updater.h).
//
//   zarvel-updater --program-folder <folder> [--executable-folder <folder>]
//                  [--wait-pid <pid>] [--restart]
//   zarvel-updater --program-folder <folder> [--executable-folder <folder>] --rollback
//   zarvel-updater --version

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/process/ChildProcess.h"
#include "updater/Updater.h"
#include "updater/UpdaterLog.h"

namespace {

// The updater only runs programs to their end (the archiver, the new program's --version).
class ChildLauncher : public zt::Launcher {
public:
    bool openDocument(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return false;
    }
    zt::ProgramRunResult runProgram(const zt::ProgramRun& run) override { return zt::ChildProcess::run(run); }
};

// Replaces the updater by the program, in the program folder, with the environment the
// program gave the updater (ZARVEL_HOME among it).
void restartProgram(const zt::UpdaterOptions& options, const zt::UpdaterLog& log)
{
    const std::string program = options.files.program().string();
    if (::chdir(options.files.programFolder.c_str()) != 0)
        log.line("Не удалось перейти в папку программы: " + std::string(std::strerror(errno)));
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    log.line("Не удалось запустить программу " + program + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments.front() == "--version") {
        std::printf("%s\n", ZT_UPDATER_VERSION);
        return 0;
    }
    zt::UpdaterOptions options;
    try {
        options = zt::UpdaterOptions::parse(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zarvel-updater: %s\n", error.what());
        std::fprintf(stderr,
                     "usage: zarvel-updater --program-folder <folder> [--executable-folder <folder>] "
                     "[--wait-pid <pid>] [--restart | --rollback]\n");
        return 64;
    }
    const zt::UpdaterLog log(options.files.programFolder);
    ChildLauncher launcher;
    int status = zt::Updater::Refused;
    try {
        status = zt::Updater(options, launcher, log).run();
    } catch (const std::exception& error) {
        log.line(std::string("Ошибка программы обновления: ") + error.what());
    }
    if (options.restart && status != zt::Updater::StillRunning)
        restartProgram(options, log);
    return status;
}
