// The curricula viewer on the demo branch: its lists and every variant of the extract are
// answered by the stand-in through the real FreeTDS driver (the extract of every lesson
// included, which joins the mark source and the file size), and the comparison with the
// demo's content folder finds current, stale and missing products.

#include <gtest/gtest.h>

#include <filesystem>

#include "academic/core/Curriculum.h"
#include "platform/Progress.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/AppFixture.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

struct DemoCurriculum : ::testing::Test {
    static void SetUpTestSuite() { standin = new StandinProcess({ZT_DEMO_SQL_DIR}); }
    static void TearDownTestSuite() { delete standin; }
    static StandinProcess* standin;

    DemoCurriculum()
    {
        f.useSql(odbc);
        f.profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin->port()) + ";User ID=demo;Password=demo;");
    }
    OdbcSqlClient odbc;
    AppFixture f;
    RecordingLogSink log;
    NullProgress progress;
    // Declared last so that f, log and progress already exist when core is built from them.
    Curriculum core{f.context, log, progress};
};

StandinProcess* DemoCurriculum::standin = nullptr;

TEST_F(DemoCurriculum, ListsAndEveryExtractVariantAreAnswered)
{
    const auto kinds = core.loadKinds();
    // The demo has seven lesson kinds.
    ASSERT_EQ(kinds.size(), 7u);
    EXPECT_EQ(kinds[5], (LessonKind{"Изучение рабочего учебника", "33", false}));
    EXPECT_EQ(core.loadCodes(), (std::vector<std::string>{"09.03.03", "38.03.01"}));

    struct Case {
        CurriculumExtractRequest request;
        std::size_t rows;
    };
    // Each request is paired with its expected row count, so every extract variant, the empty ones
    // included, is checked against the demo data.
    const Case cases[] = {
        {{"38.03.01", "", "", CurriculumScope::Current, true, true}, 7},
        {{"38.03.01", "", "", CurriculumScope::Current, true, false}, 8},
        {{"38.03.01", "2014-09", "2015-2", CurriculumScope::Current, true, true}, 4},
        {{"38.03.01", "2015-02", "", CurriculumScope::Current, true, true}, 0},
        {{"38.03.01", "", "", CurriculumScope::Current, false, true}, 7},
        {{"38.03.01", "", "", CurriculumScope::Current, false, false}, 8},
        {{"09.03.03", "2015-09", "2015-9", CurriculumScope::Current, false, true}, 2},
        {{"", "", "", CurriculumScope::AllUsed, true, false}, 12},
        {{"", "", "", CurriculumScope::Important, false, true}, 6},
        {{"38.03.01", "", "2005-2", CurriculumScope::Current, true, true}, 0},
    };
    for (const Case& c : cases) {
        const auto rows = core.extract(c.request);
        ASSERT_TRUE(rows) << CurriculumStatements::extract(c.request) << standin->diagnostics();
        EXPECT_EQ(rows->size(), c.rows) << CurriculumStatements::extract(c.request);
    }
    // No extract showed an error dialog.
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST_F(DemoCurriculum, TheComparisonWithTheDemoContentFolder)
{
    // The demo's first content folder: empty archives 5101, 5102, 5103 (in capitals), 5105, 5107.
    for (const char* name : {"5101.zip", "5102.zip", "5103.ZIP", "5105.zip", "5107.zip"})
        f.folder.write(std::string("content/") + name, "");
    const auto rows = core.extract({"38.03.01", "", "", CurriculumScope::Current, true, true});
    ASSERT_TRUE(rows);
    CurriculumFilterRequest request{{"1", "2", "3", "4", "33", "62"}, ProductFilter::MissingOrStale, true, f.folder / "content"};
    const auto found = core.filter(*rows, request);
    // With approximate size on, 5103 is found but stale, and 5104 and 405060 are missing from the
    // folder.
    EXPECT_EQ(found, (std::vector<FilteredProduct>{{"5103.zip", "0", "4096", "Неактуален"},
                                                   {"5104.zip", "", "10240", "Нет в хранилище"},
                                                   {"405060.zip", "", "5000", "Нет в хранилище"}}));
    request.approximateSize = false;
    request.filter = ProductFilter::Present;
    // With exact size, four products count as present.
    EXPECT_EQ(core.filter(*rows, request).size(), 4u);
}

}  // namespace
}  // namespace zt::test
