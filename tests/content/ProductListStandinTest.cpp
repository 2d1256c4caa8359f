// The download list's database imports on the demo branch: the stand-in answers the
// statements through the real FreeTDS driver, and each import gives the demo's products.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/core/ProductListImport.h"
#include "platform/Progress.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/AppFixture.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using Names = std::vector<std::string>;

TEST(ProductListStandin, EveryImportOfTheMenusIsAnsweredOnTheDemoBranch)
{
    StandinProcess standin({ZT_DEMO_SQL_DIR});
    OdbcSqlClient odbc;
    AppFixture f;
    f.useSql(odbc);
    f.profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;");
    f.settings.showSqlQuery = false;
    std::filesystem::create_directories(f.folder / "content");
    // The empty 5101.zip is the only product already on disk. The folder setting below, with its
    // trailing slash, points the import at it.
    f.folder.write("content/5101.zip", "");
    f.settings.contentFolders = {(f.folder / "content").string() + "/"};
    RecordingLogSink log;
    NullProgress progress;
    ProductListImport import(f.context, log, progress);

    // catalogue(false) gives 8 names and catalogue(true) gives 7. The batch check below shows both
    // calls sent the same statement, so the flag acts only on the answer.
    EXPECT_EQ(import.catalogue(false).size(), 8u) << standin.diagnostics();
    EXPECT_EQ(import.catalogue(true).size(), 7u);
    EXPECT_EQ(import.waitingList(), (Names{"5104.zip", "405060.zip", "405063.zip"}));
    EXPECT_EQ(import.season({2011, 2}), (Names{"5102.zip"}));
    EXPECT_EQ(import.season({2011, 9}), (Names{"5103.zip", "405060.zip"}));
    EXPECT_EQ(import.season({2012, 2}), (Names{"5104.zip", "5106.zip", "405063.zip"}));
    EXPECT_EQ(import.season({2012, 9}), Names{});
    // Seven batches are sent, one per call and in call order. The September 2012 season still
    // sends its statement although it yields no names.
    EXPECT_EQ(standin.batchTexts(),
              (Names{ProductListImport::catalogueStatement(), ProductListImport::catalogueStatement(),
                     ProductListImport::waitingListStatement(), ProductListImport::seasonStatement({2011, 2}),
                     ProductListImport::seasonStatement({2011, 9}), ProductListImport::seasonStatement({2012, 2}),
                     ProductListImport::seasonStatement({2012, 9})}));
    // rfind(..., 0) is a prefix test, so every recorded event must begin with the success word.
    for (const auto& text : f.events.texts())
        EXPECT_EQ(text.rfind("Успешно", 0), 0u) << text;
}

}  // namespace
}  // namespace zt::test
