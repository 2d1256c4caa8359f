/*
 * Assembles RIFF/WAVE byte strings piece by piece: little-endian integers, chunks with their size
 * prefix and padding, a 16-byte format body, and the outer RIFF header. It also builds a
 * ready-made short beep, so tests can make both valid and deliberately broken files.
 */
#pragma once
// Builds .wav file bytes for the sound adapter's tests.

#include <cstdint>
#include <string>

namespace zt::test {

class WaveBytes {
public:
    // Writes the low byte first. For example, le(8000, 4) gives 0x40 0x1F 0x00 0x00.
    static std::string le(std::uint32_t value, int width)
    {
        std::string out;
        for (int i = 0; i < width; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    }

    // The size field counts the body without the pad byte. An odd body gets one zero byte so the
    // next chunk starts on an even offset; "abc" becomes 8 + 3 + 1 = 12 bytes.
    static std::string chunk(const std::string& id, const std::string& body)
    {
        std::string out = id + le(static_cast<std::uint32_t>(body.size()), 4) + body;
        if (body.size() % 2)
            out += '\0';
        return out;
    }

    static std::string format(std::uint16_t tag, int channels, int rate, int bits)
    {
        // Bytes per frame, in integer division. With 2 channels of 16 bits it is 4, which gives a
        // byte rate of 44100 × 4 = 176400.
        const int block = channels * bits / 8;
        return le(tag, 2) + le(static_cast<std::uint32_t>(channels), 2) + le(static_cast<std::uint32_t>(rate), 4) +
               le(static_cast<std::uint32_t>(rate * block), 4) + le(static_cast<std::uint32_t>(block), 2) +
               le(static_cast<std::uint32_t>(bits), 2);
    }

    static std::string file(const std::string& chunks)
    {
        // The RIFF size counts "WAVE" and the chunks but not the 8-byte RIFF header itself.
        return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
    }

    // 0.1 s of a square wave, 8 kHz, 8 bit, mono.
    static std::string beep()
    {
        std::string samples;
        // The level flips every 9 samples, between 0x40 and 0xC0 on either side of the 8-bit
        // midpoint 0x80. The 800 samples at 8000 Hz last 0.1 s.
        for (int i = 0; i < 800; ++i)
            samples += static_cast<char>((i / 9) % 2 ? 0xC0 : 0x40);
        return file(chunk("fmt ", format(1, 1, 8000, 8)) + chunk("data", samples));
    }
};

}  // namespace zt::test
