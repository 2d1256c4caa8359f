#pragma once
// What the content distribution shows while it works: the file list, the pair being
// copied, the count of pairs done and the bytes of the current copy (with Stop).

#include <string>
#include <vector>

namespace zt {

class Progress;

class DistributionView {
public:
    virtual ~DistributionView() = default;
    virtual void clearLog() = 0;
    virtual void showFiles(const std::vector<std::string>& files) = 0;
    // The content folder and the file being worked on (indexes into the two lists).
    virtual void select(int folder, int file) = 0;
    virtual void showPairs(std::int64_t done, std::int64_t total) = 0;
    // The bytes of the current copy; its stopRequested() is the pass's Stop.
    virtual Progress& copyProgress() = 0;
};

}  // namespace zt
