/*
 * Parses the bytes of a RIFF WAVE file into a WaveFormat. parse checks the header, then walks the
 * chunks in file order, passes the "fmt " chunk to readFormat and, at the first "data" chunk,
 * records where the whole frames of samples lie. Every number in the file is read little-endian
 * through littleEndian, and the result holds offsets into the caller's bytes rather than samples.
 */
#include "platform/sound/WaveFile.h"

#include <cstdint>

namespace zt {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Builds the value from the highest byte down, so bytes 0x10 0x27 at width 2 give 0x2710 (10000);
// at + width must lie within bytes.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Reads the "fmt " chunk into format; false when it describes nothing playable.
bool readFormat(std::string_view chunk, WaveFormat& format)
{
    if (chunk.size() < 16)
        return false;
    std::uint16_t tag = static_cast<std::uint16_t>(littleEndian(chunk, 0, 2));
    // The extensible form carries the real tag at offset 24, so PCM or float behind it is judged
    // like the plain form.
    if (tag == FormatExtensible && chunk.size() >= 26)
        tag = static_cast<std::uint16_t>(littleEndian(chunk, 24, 2));  // first bytes of the sub-format GUID
    format.channels = static_cast<int>(littleEndian(chunk, 2, 2));
    format.sampleRate = static_cast<int>(littleEndian(chunk, 4, 4));
    const auto blockAlign = littleEndian(chunk, 12, 2);
    format.bitsPerSample = static_cast<int>(littleEndian(chunk, 14, 2));
    format.floatingPoint = tag == FormatFloat;

    const bool pcm = tag == FormatPcm &&
                     (format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 32);
    const bool floating = tag == FormatFloat && format.bitsPerSample == 32;
    // The block size must equal one frame: 2 channels of 16 bits must give 4 bytes, or the file is
    // refused.
    return (pcm || floating) && format.channels >= 1 && format.channels <= 8 && format.sampleRate > 0 &&
           format.sampleRate <= 384000 &&
           blockAlign == static_cast<std::uint32_t>(format.channels * format.bitsPerSample / 8);
}

}  // namespace

std::optional<WaveFormat> WaveFile::parse(std::string_view bytes)
{
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    WaveFormat format;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk may claim more bytes than the file holds; its body is cut to the bytes present.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (id == "fmt ") {
            if (!readFormat(bytes.substr(body, available), format))
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            const std::size_t frame = static_cast<std::size_t>(format.channels * format.bitsPerSample / 8);
            format.dataOffset = body;
            // Only whole frames are kept: with 4-byte frames and 1003 bytes present, dataSize
            // becomes 1000.
            format.dataSize = available - available % frame;
            if (format.dataSize == 0)
                return std::nullopt;
            return format;
        }
        at = body + size + (size % 2);  // chunks are padded to an even size
    }
    return std::nullopt;
}

}  // namespace zt
