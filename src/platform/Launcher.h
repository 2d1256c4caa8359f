#pragma once
// Port to starting things outside the program: a document or address with the desktop's
// default handler, or a program with an argument list (never through a shell).

#include <string>
#include <vector>

namespace zt {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a file, folder or web address with its default handler; false on failure.
    virtual bool openDocument(const std::string& pathOrUrl) = 0;
    // Starts a program detached, with its arguments passed one by one; false on failure.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder = "") = 0;
};

}  // namespace zt
