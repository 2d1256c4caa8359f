#pragma once
// The layout of a .wav file (RIFF WAVE): its sample format and where its samples are.
// Only what an audio output can play directly is accepted: PCM with 8, 16 or 32 bits
// and 32-bit floating point, also in the extensible header form.

#include <cstddef>
#include <optional>
#include <string_view>

namespace zt {

struct WaveFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    std::size_t dataOffset = 0;  // first sample byte in the file
    std::size_t dataSize = 0;    // bytes of whole frames, cut to what the file holds

    bool operator==(const WaveFormat&) const = default;
};

class WaveFile {
public:
    // The format of the file's bytes, or none when they are not a playable wave.
    static std::optional<WaveFormat> parse(std::string_view bytes);
};

}  // namespace zt
