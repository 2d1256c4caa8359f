// The order file TPRequest.xml through the real XML reader (libxml2): codes wherever the
// elements stand in the file, blanks inside codes dropped, codes of any length, text in
// other encodings around them, cut and broken files reported with the codes before the
// fault kept, Stop, and files that are no files.

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "common/TextCodec.h"
#include "content/core/TpRequestFile.h"
#include "platform/libxml/LibXmlElementReader.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"

namespace zt::test {
namespace {

// XML declaration plus the opening root tag; each case appends its elements and usually the
// closing tag.
const std::string Head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TPRequest>";

// One file to read: its bytes, the codes expected in order, and whether the read should end
// complete.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> files;
    bool complete;
};

class TpRequestRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TpRequestRead, FindsTheCodes)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    LibXmlElementReader reader;
    RecordingProgress progress;
    // Writes the bytes as TPRequest.xml and reads them through libxml2, recording the progress
    // reports.
    const TpRequestCodes codes = TpRequestFile::read(reader, folder.write("TPRequest.xml", c.bytes), progress);
    EXPECT_EQ(codes.files, c.files);
    EXPECT_EQ(codes.outcome.complete, c.complete) << codes.outcome.error;
    // An error text is present exactly when the read is not complete.
    EXPECT_EQ(codes.outcome.error.empty(), c.complete);
    // Progress runs to the file size even for cut or broken files, and the last reported position
    // equals that size, 0 for the empty file.
    EXPECT_EQ(progress.maximum(), static_cast<std::int64_t>(c.bytes.size()));
    ASSERT_FALSE(progress.positions().empty());
    EXPECT_EQ(progress.positions().back(), static_cast<std::int64_t>(c.bytes.size()));
}

// Converts the body so its bytes match the windows-1251 declaration.
std::string cp1251(const std::string& utf8) { return TextCodec::utf8ToCp1251(utf8); }

INSTANTIATE_TEST_SUITE_P(
    Files, TpRequestRead,
    ::testing::Values(
        ReadCase{"Plain", Head + "<TPID>405060</TPID><TPID>405063</TPID></TPRequest>", {"405060.zip", "405063.zip"}, true},
        ReadCase{"BlanksInsideTheCode", Head + "<Item><TPID> 40 50\r\n60\t</TPID></Item></TPRequest>", {"405060.zip"}, true},
        ReadCase{"ShorterCode", Head + "<TPID>12345</TPID><TPID>7</TPID></TPRequest>", {"12345.zip", "7.zip"}, true},
        ReadCase{"LongerCode", Head + "<TPID>1234567890</TPID></TPRequest>", {"1234567890.zip"}, true},
        ReadCase{"NestedDeeply", Head + "<a><b><c><TPID>405065</TPID></c></b></a></TPRequest>", {"405065.zip"}, true},
        ReadCase{"EmptyAndPathElementsRefused", Head + "<TPID/><TPID>  </TPID><TPID>../x</TPID><TPID>5101</TPID></TPRequest>",
                 {"5101.zip"}, true},
        ReadCase{"CyrillicTextAroundUtf8",
                 Head + "<Название>Курс «Экономика» — часть 1</Название><TPID>405060</TPID><Примечание>ёЁ</Примечание>"
                        "<TPID>405061</TPID></TPRequest>",
                 {"405060.zip", "405061.zip"}, true},
        ReadCase{"CyrillicTextAroundWindows1251",
                 "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" +
                     cp1251("<Заказ><Курс>Экономика</Курс><TPID>405062</TPID><Курс>История</Курс></Заказ>"),
                 {"405062.zip"}, true},
        ReadCase{"CutMidElement", Head + "<TPID>405060</TPID><TPID>4050", {"405060.zip"}, false},
        ReadCase{"CutInsideATag", Head + "<TPID>405060</TPID><TP", {"405060.zip"}, false},
        ReadCase{"BrokenAfterACode", Head + "<TPID>405060</TPID><x></y><TPID>405063</TPID></TPRequest>", {"405060.zip"},
                 false},
        ReadCase{"Empty", "", {}, false},
        ReadCase{"NoElements", Head + "</TPRequest>", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The old reader scanned a window of 129-byte chunks and lost elements that straddled its
// boundaries; every element position around those boundaries must yield its code.
TEST(TpRequestFile, FindsElementsAtEveryOffsetAroundTheOldChunkBoundaries)
{
    TempFolder folder;
    LibXmlElementReader reader;
    // Each padding value shifts every element by one more byte, so across 0 to 300 every element
    // starts and ends at every offset near the boundaries.
    for (std::size_t padding = 0; padding <= 300; ++padding) {
        std::string bytes = Head + "<Note>" + std::string(padding, 'x') + "</Note>";
        // Gaps after the codes are i*37%61 blanks, that is 0, 37, 13, 50 and 26, so the five
        // elements fall at uneven distances.
        for (int i = 0; i < 5; ++i)
            bytes += "<TPID>40506" + std::to_string(i) + "</TPID>" + std::string(i * 37 % 61, ' ');
        bytes += "</TPRequest>";
        RecordingProgress progress;
        const auto codes = TpRequestFile::read(reader, folder.write("TPRequest.xml", bytes), progress);
        // ASSERT stops at the first failing padding, and the message names it.
        ASSERT_EQ(codes.files, (std::vector<std::string>{"405060.zip", "405061.zip", "405062.zip", "405063.zip",
                                                         "405064.zip"}))
            << "padding " << padding;
        ASSERT_TRUE(codes.outcome.complete) << "padding " << padding;
    }
}

TEST(TpRequestFile, ReadsFiftyThousandElementsInOrder)
{
    TempFolder folder;
    std::string bytes = Head;
    // Codes run from 100000 to 149999, so index 25000 holds 125000.zip; every product also carries
    // a Cyrillic name element beside its code.
    for (int i = 0; i < 50000; ++i)
        bytes += "\n  <Product><Name>Продукт " + std::to_string(i) + "</Name><TPID>" + std::to_string(100000 + i) +
                 "</TPID></Product>";
    bytes += "\n</TPRequest>\n";
    LibXmlElementReader reader;
    RecordingProgress progress;
    const auto codes = TpRequestFile::read(reader, folder.write("TPRequest.xml", bytes), progress);
    ASSERT_EQ(codes.files.size(), 50000u);
    EXPECT_EQ(codes.files.front(), "100000.zip");
    EXPECT_EQ(codes.files[25000], "125000.zip");
    EXPECT_EQ(codes.files.back(), "149999.zip");
    EXPECT_TRUE(codes.outcome.complete);
}

TEST(TpRequestFile, StopEndsTheReadingWithTheCodesSoFar)
{
    TempFolder folder;
    std::string bytes = Head;
    for (int i = 0; i < 20000; ++i)
        bytes += "<TPID>" + std::to_string(100000 + i) + "</TPID>";
    bytes += "</TPRequest>";
    LibXmlElementReader reader;
    // Progress is built with the argument 1, which makes the read end early: stopped is set,
    // complete is not, and fewer than all 20000 codes come back.
    RecordingProgress progress(1);
    const auto codes = TpRequestFile::read(reader, folder.write("TPRequest.xml", bytes), progress);
    EXPECT_TRUE(codes.outcome.stopped);
    EXPECT_FALSE(codes.outcome.complete);
    EXPECT_LT(codes.files.size(), 20000u);
}

TEST(TpRequestFile, RefusesWhatIsNoRegularFile)
{
    TempFolder folder;
    LibXmlElementReader reader;
    RecordingProgress progress;
    // A directory named like an XML file and a path that does not exist both throw
    // std::system_error instead of reading as empty.
    std::filesystem::create_directory(folder / "folder.xml");
    EXPECT_THROW(TpRequestFile::read(reader, folder / "folder.xml", progress), std::system_error);
    EXPECT_THROW(TpRequestFile::read(reader, folder / "missing.xml", progress), std::system_error);
}

TEST(TpRequestFile, NoExternalEntityIsLoaded)
{
    TempFolder folder;
    folder.write("secret.txt", "999999");
    // The DOCTYPE declares an external entity pointing at a real file holding 999999; no returned
    // code may carry that value.
    const std::string bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"" + (folder / "secret.txt").string() +
                              "\">]>\n<r><TPID>&x;</TPID><TPID>5101</TPID></r>";
    LibXmlElementReader reader;
    RecordingProgress progress;
    const auto codes = TpRequestFile::read(reader, folder.write("TPRequest.xml", bytes), progress);
    for (const auto& file : codes.files)
        EXPECT_NE(file, "999999.zip");
}

}  // namespace
}  // namespace zt::test
