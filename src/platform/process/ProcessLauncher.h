#pragma once
// The Launcher port on Qt: documents and addresses go to the desktop's default handler
// (xdg-open), programs are started detached with their arguments passed one by one (no
// shell). The handler's answer arrives later: when it finds nothing to open the address
// or file with (no browser at all is a common case on a bare workstation), or cannot be
// started itself, the failure handler gets the lines to tell the user, naming the address.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace zt {

class ProcessLauncher : public Launcher {
public:
    // Exit status of xdg-open when no program can open the address or file.
    static constexpr int NoHandlerExitCode = 3;
    // Exit status of xdg-open when the programs it tried could not open the target.
    static constexpr int HandlersFailedExitCode = 4;

    using OpenFailed = std::function<void(const std::vector<std::string>& lines)>;

    ProcessLauncher();

    // Called on the thread that made the launcher.
    void setOnOpenFailed(OpenFailed handler) { onOpenFailed_ = std::move(handler); }
    // The opener program, "xdg-open" unless set.
    void setOpener(std::string program) { opener_ = std::move(program); }

    // False (after the failure handler) when the opener cannot be started; true when it
    // runs, even though it may still fail and report later.
    bool openDocument(const std::string& pathOrUrl) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder = "") override;
    ProgramRunResult runProgram(const ProgramRun& run) override;

    // What the user is told when target could not be opened (exit status of the opener,
    // or -1 when it could not be started).
    static std::vector<std::string> openFailure(const std::string& target, bool webAddress, int exitCode);

private:
    bool openHere(const std::string& pathOrUrl);
    void failed(const std::string& target, bool webAddress, int exitCode);

    QObject home_;  // the thread the opener processes belong to
    std::string opener_ = "xdg-open";
    OpenFailed onOpenFailed_;
};

}  // namespace zt
