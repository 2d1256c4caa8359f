#pragma once
// A sound player that records the files it was asked to play; it can be told to fail like
// a machine without an audio device.

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SoundPlayer.h"

namespace zt::test {

class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(const std::string& path) override
    {
        std::lock_guard lock(mutex_);
        played_.push_back(path);
        if (failing)
            throw std::runtime_error("no audio device");
    }
    std::vector<std::string> played() const
    {
        std::lock_guard lock(mutex_);
        return played_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        played_.clear();
    }

    bool failing = false;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> played_;
};

}  // namespace zt::test
