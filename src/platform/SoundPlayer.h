#pragma once
// Port to the sound output. A sound that cannot be played is ignored.

#include <string>

namespace zt {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays a .wav file without waiting for it to end.
    virtual void play(const std::string& path) = 0;
};

}  // namespace zt
