#include "content/core/UploadTally.h"

namespace zt {

bool UploadTally::add(const UploadEntry& entry)
{
    std::int64_t total = 0;
    if (__builtin_add_overflow(total_, entry.bytes, &total))
        return false;
    const auto found = index_.find(entry.nick);
    if (found == index_.end()) {
        index_.emplace(entry.nick, rows_.size());
        rows_.push_back(entry);
    } else {
        std::int64_t& sum = rows_[found->second].bytes;
        // The nick's sum never exceeds the total, so it cannot overflow when the total did not.
        sum += entry.bytes;
    }
    total_ = total;
    return true;
}

}  // namespace zt
