// The program-version reader over small PE images made by tools/pegen: PE32 and PE32+,
// string tables of other languages, images without a version resource, files that are not
// PE at all, truncated and hostile images. binutils' objdump, which knows PE, confirms that
// the generated fixtures are PE images with the resource tree the reader walks.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PeImage.h"
#include "dbservice/core/PeVersionReader.h"
#include "support/TempFolder.h"

namespace zt::test {
namespace {

using pegen::PeImageLayout;
using Kind = ProgramFileVersion::Kind;

struct Case {
    const char* name;
    PeImageLayout imageLayout;
    Kind kind;
    std::string version;
    std::string table;
};

PeImageLayout imageLayout(bool plus, std::uint16_t language, std::uint16_t codePage, std::optional<std::string> version)
{
    PeImageLayout s;
    s.pe32Plus = plus;
    s.language = language;
    s.codePage = codePage;
    s.fileVersion = std::move(version);
    s.fixedVersion = {1, 2, 3, 4};
    return s;
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    all.push_back({"pe32", imageLayout(false, 0x0409, 0x04B0, "1.2.3.4"), Kind::Version, "1.2.3.4", "040904B0"});
    all.push_back({"pe32plus", imageLayout(true, 0x0409, 0x04B0, "1.2.3.4"), Kind::Version, "1.2.3.4", "040904B0"});
    all.push_back({"russian_1251", imageLayout(false, 0x0419, 0x04E3, "5.0.17.2"), Kind::Version, "5.0.17.2", "041904E3"});
    all.push_back({"russian_1251_plus", imageLayout(true, 0x0419, 0x04E3, "5.0.17.2"), Kind::Version, "5.0.17.2", "041904E3"});
    all.push_back({"cyrillic_text", imageLayout(false, 0x0419, 0x04E3, "версия 2"), Kind::Version, "версия 2", "041904E3"});
    {
        PeImageLayout s = imageLayout(false, 0x0409, 0x04B0, "7.1");
        s.stringTableKey = "040904b0";  // as many resource compilers write it
        all.push_back({"lower_case_table_key", s, Kind::Version, "7.1", "040904B0"});
    }
    {
        PeImageLayout s = imageLayout(true, 0x0419, 0x04E3, "3.3");
        s.withTranslation = false;
        all.push_back({"no_translation_first_table", s, Kind::Version, "3.3", "041904E3"});
    }
    {
        PeImageLayout s = imageLayout(false, 0x0419, 0x04E3, "3.3");
        s.stringTableKey = "040904B0";  // the translation names a table that is not there
        all.push_back({"translation_without_table", s, Kind::NoVersionResource, "", "041904E3"});
    }
    all.push_back({"no_file_version", imageLayout(false, 0x0409, 0x04B0, std::nullopt), Kind::NoVersionResource, "", "040904B0"});
    {
        PeImageLayout s = imageLayout(false, 0x0409, 0x04B0, "1.0");
        s.withVersionResource = false;
        all.push_back({"no_resource_pe32", s, Kind::NoVersionResource, "", ""});
        s.pe32Plus = true;
        all.push_back({"no_resource_pe32plus", s, Kind::NoVersionResource, "", ""});
    }
    return all;
}

class PeVersionCases : public ::testing::TestWithParam<Case> {};

TEST_P(PeVersionCases, ReadsWhatTheImageHolds)
{
    const Case& c = GetParam();
    const std::vector<std::uint8_t> image = pegen::buildPeImage(c.imageLayout);
    const ProgramFileVersion version = PeVersionReader::parse(image);
    EXPECT_EQ(version.kind, c.kind) << version.reason;
    EXPECT_EQ(version.version, c.version);
    EXPECT_EQ(version.cellText(), c.version);
    if (!c.table.empty()) {
        EXPECT_EQ(version.stringTable, c.table);
    }
    if (c.imageLayout.withVersionResource) {
        EXPECT_EQ(version.fixedVersion, "1.2.3.4");
    }
}

INSTANTIATE_TEST_SUITE_P(Images, PeVersionCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PeVersionReader, EveryCutOfAnImageIsUnreadableNeverACrash)
{
    for (bool plus : {false, true}) {
        const std::vector<std::uint8_t> image = pegen::buildPeImage(imageLayout(plus, 0x0419, 0x04E3, "2.0.0.1"));
        // The version data ends before the section's padding; cutting anywhere before that end
        // loses a part the reader needs.
        std::size_t dataEnd = image.size();
        while (dataEnd > 0 && image[dataEnd - 1] == 0)
            --dataEnd;
        for (std::size_t cut = 0; cut < dataEnd; ++cut) {
            const ProgramFileVersion version =
                PeVersionReader::parse(std::span<const std::uint8_t>(image.data(), cut));
            ASSERT_EQ(version.kind, Kind::Unreadable) << "cut at " << cut << (plus ? " (PE32+)" : " (PE32)");
            ASSERT_FALSE(version.reason.empty());
        }
        // The trailing padding of the section is not needed.
        EXPECT_EQ(PeVersionReader::parse(std::span<const std::uint8_t>(image.data(), dataEnd)).version, "2.0.0.1");
    }
}

TEST(PeVersionReader, FilesThatAreNotPeImagesAreUnreadable)
{
    const std::vector<std::vector<std::uint8_t>> images{
        {},
        {'M'},
        {'M', 'Z'},
        std::vector<std::uint8_t>(4096, 'A'),
        {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'},
        {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& image : images)
        EXPECT_EQ(PeVersionReader::parse(image).kind, Kind::Unreadable) << image.size();
}

// Offsets that point outside the file or back into themselves, and lengths that lie.
TEST(PeVersionReader, HostileOffsetsAreRefused)
{
    const std::vector<std::uint8_t> good = pegen::buildPeImage(imageLayout(false, 0x0409, 0x04B0, "1.0"));
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> image = good;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            image.at(at + i) = bytes[i];
        return PeVersionReader::parse(image);
    };
    const std::size_t rsrc = 0x200;        // the section's file offset (pegen)
    const std::size_t info = rsrc + 88;    // VS_VERSIONINFO
    EXPECT_EQ(patched(0x3C, {0xF0, 0xFF, 0xFF, 0xFF}).kind, Kind::Unreadable);  // e_lfanew far away
    EXPECT_EQ(patched(0x40 + 6, {0xFF, 0xFF}).kind, Kind::Unreadable);          // 65535 sections
    EXPECT_EQ(patched(0x40 + 20, {0xFF, 0xFF}).kind, Kind::Unreadable);         // optional header too long
    EXPECT_EQ(patched(0x40 + 24, {0x07, 0x01}).kind, Kind::Unreadable);         // unknown magic
    EXPECT_EQ(patched(rsrc + 14, {0xFF, 0xFF}).kind, Kind::Unreadable);         // 65535 type entries
    EXPECT_EQ(patched(rsrc + 20, {0xF0, 0xFF, 0xFF, 0xFF}).kind, Kind::Unreadable);  // subdirectory far away
    EXPECT_EQ(patched(rsrc + 20, {0x00, 0x00, 0x00, 0x80}).kind, Kind::Unreadable);  // names = the root again
    EXPECT_EQ(patched(rsrc + 72, {0x00, 0x00, 0x00, 0x70}).kind, Kind::Unreadable);  // data RVA outside sections
    EXPECT_EQ(patched(rsrc + 76, {0x00, 0x00, 0x00, 0x10}).kind, Kind::Unreadable);  // data size 256 MiB
    EXPECT_EQ(patched(info, {0xFF, 0xFF}).kind, Kind::Unreadable);                   // wLength beyond the data
    EXPECT_EQ(patched(info, {0x02, 0x00}).kind, Kind::Unreadable);                   // wLength too small
    EXPECT_EQ(patched(info + 2, {0xFF, 0xFF}).kind, Kind::Unreadable);               // fixed info beyond the block
    // The root's name entry pointing to itself is followed only three levels deep.
    EXPECT_NE(patched(rsrc + 44, {0x00, 0x00, 0x00, 0x80}).kind, Kind::Version);
}

TEST(PeVersionReader, ReadsFilesAndRefusesWhatIsNoFile)
{
    TempFolder folder;
    const auto file = folder.path() / "Program.exe";
    pegen::writePeImage(file, imageLayout(true, 0x0419, 0x04E3, "4.5.6.7"));
    EXPECT_EQ(PeVersionReader::readFile(file).version, "4.5.6.7");
    EXPECT_EQ(PeVersionReader::readFile(folder.path() / "missing.exe").kind, Kind::Unreadable);
    EXPECT_EQ(PeVersionReader::readFile(folder.path()).kind, Kind::Unreadable);
    std::ofstream(folder.path() / "notes.exe") << "not a program";
    EXPECT_EQ(PeVersionReader::readFile(folder.path() / "notes.exe").kind, Kind::Unreadable);
}

// objdump (binutils) knows PE: the fixtures are what they claim to be.
TEST(PeVersionReader, FixturesAreValidPeImagesForBinutils)
{
    TempFolder folder;
    for (bool plus : {false, true}) {
        const auto file = folder.path() / (plus ? "p64.exe" : "p32.exe");
        pegen::writePeImage(file, imageLayout(plus, 0x0419, 0x04E3, "1.0"));
        const std::string command = "objdump -p '" + file.string() + "' 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        ASSERT_TRUE(pipe);
        std::string output;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
            output.append(buffer, n);
        EXPECT_NE(output.find(plus ? "file format pei-x86-64" : "file format pei-i386"), std::string::npos) << output;
        EXPECT_NE(output.find(plus ? "(PE32+)" : "(PE32)"), std::string::npos) << output;
        EXPECT_NE(output.find("Entry: ID: 0x000010"), std::string::npos) << output;  // RT_VERSION
        EXPECT_NE(output.find("Entry: ID: 0x000419"), std::string::npos) << output;  // its language
    }
}

}  // namespace
}  // namespace zt::test
