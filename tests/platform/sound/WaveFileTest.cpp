/*
 * Feeds WaveFile::parse a table of byte strings built with WaveBytes. Each row pairs its bytes
 * with the exact WaveFormat expected, or with nullopt when the file must be refused. The accepted
 * rows cover 8- and 16-bit PCM, 32-bit float, the extensible format tag, padding of an odd chunk
 * before the data, and a data chunk that claims more bytes than follow it. The refused rows
 * include a wrong magic, a header only, a missing data chunk, data before the format, empty data,
 * 24-bit PCM, a compressed tag and a short format chunk.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/sound/WaveFile.h"
#include "WaveBytes.h"

namespace zt {
namespace {

using test::WaveBytes;

struct WaveRow {
    const char* name;
    std::string bytes;
    std::optional<WaveFormat> expected;

    // Prints a row by its name, since the raw bytes would be unreadable in a failure message.
    friend void PrintTo(const WaveRow& row, std::ostream* os) { *os << row.name; }
};

class WaveFileParse : public testing::TestWithParam<WaveRow> {};

TEST_P(WaveFileParse, Table)
{
    // Compares the whole optional, so a refused row fails if parse returns any format at all. For
    // the extensible row, the format body is 16 + 2 + 22 = 40 bytes, which puts the data at 12 + 8
    // + 40 + 8 = 68. The padded LIST chunk adds 12 bytes, giving 44 + 12 = 56.
    EXPECT_EQ(WaveFile::parse(GetParam().bytes), GetParam().expected);
}

const std::string fmt8 = WaveBytes::chunk("fmt ", WaveBytes::format(1, 1, 8000, 8));
// One frame is 2 × 16 / 8 = 4 bytes. A 102-byte data chunk therefore holds 25 whole frames, and
// the expected size is 100.
const std::string fmt16 = WaveBytes::chunk("fmt ", WaveBytes::format(1, 2, 44100, 16));
// 100 bytes of data; the truncated row declares 1000 but supplies only these 100, and is expected
// to yield 100.
const std::string samples(100, '\x40');

// The header is 12 bytes and a format chunk 8 + 16, so the first data byte is at 44.
INSTANTIATE_TEST_SUITE_P(
    Files, WaveFileParse,
    testing::Values(
        WaveRow{"Pcm8Mono", WaveBytes::file(fmt8 + WaveBytes::chunk("data", samples)), WaveFormat{1, 8000, 8, false, 44, 100}},
        WaveRow{"Pcm16StereoWholeFramesOnly", WaveBytes::file(fmt16 + WaveBytes::chunk("data", std::string(102, 'x'))),
                WaveFormat{2, 44100, 16, false, 44, 100}},
        WaveRow{"Float32", WaveBytes::file(WaveBytes::chunk("fmt ", WaveBytes::format(3, 1, 48000, 32)) + WaveBytes::chunk("data", samples)),
                WaveFormat{1, 48000, 32, true, 44, 100}},
        WaveRow{"ExtensiblePcm",
                WaveBytes::file(WaveBytes::chunk("fmt ", WaveBytes::format(0xFFFE, 1, 8000, 16) + WaveBytes::le(22, 2) +
                                                             WaveBytes::le(16, 2) + WaveBytes::le(4, 4) +
                                                             WaveBytes::le(1, 2) + std::string(14, '\0')) +
                                WaveBytes::chunk("data", samples)),
                WaveFormat{1, 8000, 16, false, 68, 100}},
        WaveRow{"OddChunkBeforeDataIsPadded",
                WaveBytes::file(fmt8 + WaveBytes::chunk("LIST", "abc") + WaveBytes::chunk("data", samples)),
                WaveFormat{1, 8000, 8, false, 56, 100}},
        WaveRow{"TruncatedDataIsCut",
                WaveBytes::file(fmt8 + "data" + WaveBytes::le(1000, 4) + samples), WaveFormat{1, 8000, 8, false, 44, 100}},
        WaveRow{"NotRiff", "RIFX" + WaveBytes::file(fmt8).substr(4), std::nullopt},
        WaveRow{"OnlyAHeader", "RIFF\x10", std::nullopt},
        WaveRow{"NoDataChunk", WaveBytes::file(fmt8), std::nullopt},
        WaveRow{"DataBeforeFormat", WaveBytes::file(WaveBytes::chunk("data", samples) + fmt8), std::nullopt},
        WaveRow{"EmptyData", WaveBytes::file(fmt8 + WaveBytes::chunk("data", "")), std::nullopt},
        WaveRow{"Pcm24Unsupported", WaveBytes::file(WaveBytes::chunk("fmt ", WaveBytes::format(1, 1, 8000, 24)) + WaveBytes::chunk("data", samples)),
                std::nullopt},
        WaveRow{"CompressedUnsupported", WaveBytes::file(WaveBytes::chunk("fmt ", WaveBytes::format(2, 1, 8000, 4)) + WaveBytes::chunk("data", samples)),
                std::nullopt},
        WaveRow{"ShortFormatChunk", WaveBytes::file(WaveBytes::chunk("fmt ", "\x01\x00") + WaveBytes::chunk("data", samples)),
                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zt
