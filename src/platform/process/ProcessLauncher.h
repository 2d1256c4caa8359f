#pragma once
// The Launcher port on Qt: documents and addresses go to the desktop's default handler,
// programs are started detached with their arguments passed one by one (no shell).

#include "platform/Launcher.h"

namespace zt {

class ProcessLauncher : public Launcher {
public:
    bool openDocument(const std::string& pathOrUrl) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder = "") override;
};

}  // namespace zt
