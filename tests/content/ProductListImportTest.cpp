// The database imports of the download list against the scripted client: names as
// decimal TPIDs, present products skipped by one listing of the first content folder,
// the running count, Stop, and failures that never record the success line.

#include <gtest/gtest.h>

#include <filesystem>

#include "content/core/ProductListImport.h"
#include "support/AppFixture.h"
#include "support/RecordingProgress.h"

namespace zt::test {
namespace {

// One single-column result row, as the scripted client returns for the TPID column.
SqlRow tpid(const std::string& value) { return {SqlValue(value)}; }

struct ImportFixture : AppFixture {
    // An empty "5101.ZIP" in the only content folder marks product 5101 as present, despite the
    // upper-case extension.
    ImportFixture()
    {
        settings.showSqlQuery = false;
        std::filesystem::create_directories(folder / "content");
        folder.write("content/5101.ZIP", "");
        settings.contentFolders = {(folder / "content").string() + "/"};
    }
    RecordingLogSink log;
};

TEST(ProductListImport, CatalogueWritesDecimalCodesAndSkipsPresentProductsWhenAsked)
{
    // A fresh fixture for each mode, so log lines and events from the first pass do not leak into
    // the second.
    for (const bool skip : {false, true}) {
        ImportFixture f;
        f.sql.answer(ProductListImport::catalogueStatement(), {"TPID"},
                     {tpid("5101"), tpid("0405060"), tpid("abc"), tpid("5102")});
        RecordingProgress progress;
        ProductListImport import(f.context, f.log, progress);
        const auto names = import.catalogue(skip);
        if (skip)
            EXPECT_EQ(names, (std::vector<std::string>{"405060.zip", "5102.zip"}));
        else
            EXPECT_EQ(names, (std::vector<std::string>{"5101.zip", "405060.zip", "5102.zip"}));
        EXPECT_TRUE(f.log.contains("Найдено продуктов - 4"));
        // "Добавлено" is logged only when present products are skipped.
        EXPECT_EQ(f.log.contains("Добавлено продуктов - 2"), skip);
        EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Успешно импортировал список ZIP из каталога продуктов."});
        // The progress maximum is the number of rows read, not the number of names kept.
        EXPECT_EQ(progress.maximum(), 4);
    }
}

TEST(ProductListImport, WaitingListCountsInOneLineAndSaysHowManyAreNeeded)
{
    ImportFixture f;
    f.sql.answer(ProductListImport::waitingListStatement(), {"TPID"}, {tpid("5101"), tpid("5104"), tpid("405060")});
    RecordingProgress progress;
    ProductListImport import(f.context, f.log, progress);
    std::vector<std::string> counts;
    import.setCountLine([&](const std::string& line) { counts.push_back(line); });
    EXPECT_EQ(import.waitingList(), (std::vector<std::string>{"5104.zip", "405060.zip"}));
    // 5101 is present in the content folder and is dropped: 3 found, 2 required.
    EXPECT_EQ(f.log.lines(), (std::vector<std::string>{"Найдено записей - 3", "Обработано - 0", "Требуется - 2"}));
    EXPECT_EQ(counts, (std::vector<std::string>{"Обработано - 0", "Обработано - 1", "Обработано - 2", "Обработано - 3"}));
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Успешно получил список нужных ZIP файлов."});

    // Without a pane that renews its last line, the count is written once more at the end.
    RecordingLogSink plain;
    // A second import with no count callback: the final count "Обработано - 3" becomes its own log
    // line before the total.
    ProductListImport again(f.context, plain, progress);
    again.waitingList();
    EXPECT_EQ(plain.lines(), (std::vector<std::string>{"Найдено записей - 3", "Обработано - 0", "Обработано - 3",
                                                       "Требуется - 2"}));
}

TEST(ProductListImport, StopEndsTheWalkWithoutTheSuccessLine)
{
    ImportFixture f;
    std::vector<SqlRow> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back(tpid(std::to_string(6000 + i)));
    f.sql.answer(ProductListImport::waitingListStatement(), {"TPID"}, rows);
    // `RecordingProgress(10)`: the trailing comment in the test links this to Stop being requested
    // at the eleventh position.
    RecordingProgress progress(10);
    ProductListImport import(f.context, f.log, progress);
    const auto names = import.waitingList();
    EXPECT_EQ(names.size(), 11u);  // the eleventh position asks for Stop
    EXPECT_TRUE(f.log.contains(ProductListImport::StoppedLine));
    EXPECT_TRUE(f.log.contains("Добавлено продуктов - 11"));
    // A stopped walk logs how far it got but sends no success event.
    EXPECT_TRUE(f.events.texts().empty());
}

TEST(ProductListImport, AFailedImportRecordsItsFailureNotTheSuccess)
{
    ImportFixture f;
    // Both statements are scripted to fail, each with a server-style message.
    f.sql.fail(ProductListImport::catalogueStatement(), "Login failed for user 'demo'.");
    f.sql.fail(ProductListImport::seasonStatement({2012, 9}), "Invalid object name 'fnTPNeedCoverage'.");
    RecordingProgress progress;
    ProductListImport import(f.context, f.log, progress);
    EXPECT_TRUE(import.catalogue(false).empty());
    EXPECT_TRUE(f.log.contains(
        "Не удалось выгрузить лист ожидания. Проверьте строку подключения к dbProgressRegister в Настройках."));
    EXPECT_TRUE(import.season({2012, 9}).empty());
    EXPECT_TRUE(f.log.contains(
        "Не удалось выгрузить выписку продуктов. Проверьте строку подключения к dbTPDistributionF в Настройках."));
    // The failure events come in call order, one per failed import.
    EXPECT_EQ(f.events.texts(), (std::vector<std::string>{"Не смог импортировать список ZIP из каталога продуктов.",
                                                          "Не смог получить список нужных ZIP файлов за семестр."}));
}

TEST(ProductListImport, SeasonStatementCarriesTheYearAndMonth)
{
    // The year and month are set into the script's variables. Note that the month line is written
    // with no space after `=`.
    const std::string statement = ProductListImport::seasonStatement({2011, 9});
    EXPECT_NE(statement.find("\r\nset @CurrentYearIn = 2011 -- год для сезона обучения\r\n"
                             "set @CurrentMonthIn =9 -- месяц для сезона обучения\r\n"),
              std::string::npos);
    EXPECT_EQ(statement.substr(0, 30), "DECLARE @CurrentYearIn INT, \r\n");
    // The script is pinned at both ends: it opens with the DECLARE line and closes with CR LF
    // followed by "end".
    EXPECT_EQ(statement.substr(statement.size() - 5), "\r\nend");
}

}  // namespace
}  // namespace zt::test
