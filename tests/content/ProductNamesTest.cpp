// The names that come from lists and servers: which stay inside their folder, how list
// lines are completed, and the addresses built from them.

#include <gtest/gtest.h>

#include "content/core/FolderIndex.h"
#include "content/core/ProductFileName.h"
#include "content/core/UrlText.h"
#include "support/TempFolder.h"

namespace zt::test {
namespace {

// A plain name stays inside its folder. Names are rejected if they are empty or only dots, contain
// any slash or backslash, contain a double dot anywhere ("x..zip"), contain a control character,
// or start with the program's .zt-part- or .zt-tmp- prefixes. Spaces, apostrophes, percent signs,
// upper case and a leading dot followed by more text all pass.
TEST(ProductFileNameTest, OnlyNamesInsideTheFolderArePlain)
{
    const std::pair<const char*, bool> cases[] = {
        {"405060.zip", true},  {"it's 100%.zip", true}, {"ECO01-03.ZIP", true}, {"", false},
        {".", false},          {"..", false},           {"../405060.zip", false}, {"a/b.zip", false},
        {"a\\b.zip", false},   {"x..zip", false},       {"tab\t.zip", false},     {"/etc/passwd", false},
        // The program's own partial and temporary files: a list line can never name them.
        {".zt-part-0123456789abcdef", false}, {".zt-tmp-1a2b3c4d-99-Ab12Cd.zip", false}, {".x.zip.part", true},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(ProductFileName::isPlain(name), plain) << name;
}

TEST(ProductFileNameTest, ListLinesGetZipWhenTheyHaveNoPoint)
{
    // Each line is trimmed of spaces and a trailing CR, and lines left empty are dropped. .zip is
    // added only where no point remains, so "405060" becomes "405060.zip" while "readme.txt\r"
    // keeps its own extension.
    EXPECT_EQ(ProductFileName::listLines({"405060", " 405061.zip ", "", "   ", "ECO01-03", "readme.txt\r"}),
              (std::vector<std::string>{"405060.zip", "405061.zip", "ECO01-03.zip", "readme.txt"}));
}

TEST(UrlTextTest, AddressesFromServerRows)
{
    struct Case {
        const char *host, *port, *folder, *file, *url;
    };
    // A host that already carries a scheme is kept as given and gets no second port. An empty or
    // blank port adds no ":port". The folder is put between single slashes, with backslashes
    // turned forward. The file name is percent-encoded: apostrophe, space and percent, and
    // Cyrillic letters as their UTF-8 bytes.
    const Case cases[] = {
        {"127.0.0.1", "8080", "/content/internal/", "405060.zip", "http://127.0.0.1:8080/content/internal/405060.zip"},
        {"web.example", "", "", "405060.zip", "http://web.example/405060.zip"},
        {"http://127.0.0.1:8080", "8080", "content", "a b.zip", "http://127.0.0.1:8080/content/a%20b.zip"},
        {"https://web.example/", "", "c\\d", "it's 100%.zip", "https://web.example/c/d/it%27s%20100%25.zip"},
        {"web.example", " ", "x", "Курс.zip", "http://web.example/x/%D0%9A%D1%83%D1%80%D1%81.zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlText::http(c.host, c.port, c.folder, c.file), c.url);
}

TEST(FolderIndexTest, FindsStoredNamesInAnyLetterCase)
{
    TempFolder folder;
    folder.write("405060.ZIP", "x");
    folder.write("sub/405061.zip", "x");
    // Only top-level files count: the file under sub/ is not indexed. Lookups ignore letter case,
    // and find returns the stored spelling. A missing folder gives an empty index instead of
    // failing.
    FolderIndex index(folder.path());
    EXPECT_EQ(index.find("405060.zip"), std::optional<std::string>("405060.ZIP"));
    EXPECT_FALSE(index.contains("sub")) << "only files count";
    EXPECT_FALSE(index.contains("405061.zip"));
    index.add("405061.zip");
    EXPECT_TRUE(index.contains("405061.ZIP"));
    EXPECT_FALSE(FolderIndex(folder / "missing").contains("405060.zip"));
}

}  // namespace
}  // namespace zt::test
