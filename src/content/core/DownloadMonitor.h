#pragma once
// What a download shows while it works: the bytes of the current file (the Progress part,
// whose stopRequested() is the run's Stop), the file's name and the position in the list.

#include <string>

#include "platform/Progress.h"

namespace zt {

class DownloadMonitor : public Progress {
public:
    virtual void showFile(const std::string& name) = 0;
    virtual void showListPosition(int index, int maximum) = 0;
};

}  // namespace zt
