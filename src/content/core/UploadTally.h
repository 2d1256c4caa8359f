#pragma once
// The bytes given to each peer nick, in the order the nicks first appear, with the total.
// Nicks compare exactly (letter case and a trailing blank count). Sums are 64-bit; an entry
// that would overflow a sum is refused and leaves every sum as it was.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/core/UploadLogLine.h"

namespace zt {

class UploadTally {
public:
    // False when the entry would overflow its nick's sum or the total.
    bool add(const UploadEntry& entry);

    const std::vector<UploadEntry>& rows() const { return rows_; }
    std::int64_t total() const { return total_; }

private:
    std::vector<UploadEntry> rows_;
    std::unordered_map<std::string, std::size_t> index_;
    std::int64_t total_ = 0;
};

}  // namespace zt
