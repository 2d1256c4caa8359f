// The curricula viewer's core against the scripted client and real folders: the extract
// statement's variants, the seasons' order, the rows filled by column name, the failure
// dialog, the HTML page, and the comparison of the products with the content folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "academic/core/Curriculum.h"
#include "common/TextCodec.h"
#include "support/AppFixture.h"
#include "support/RecordingProgress.h"

namespace zt::test {
namespace {

// True only when line appears whole, with a CRLF on both sides, so a first line of the statement
// or a last line with no break after it never matches.
bool has(const std::string& statement, const std::string& line)
{
    return statement.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The request's fields are, in order, the code, the admission season, the shown season, the scope,
// the all-columns flag and the testing-only flag; this test changes only the last one.
TEST(CurriculumStatements, EveryLessonJoinsTheTablesOfMarkSourceAndFileSize)
{
    CurriculumExtractRequest request{"38.03.01", "", "", CurriculumScope::Current, false, false};
    const std::string every = CurriculumStatements::extract(request);
    // Without the testing-only flag the mark-source and file-size tables are left outer joins, so
    // lessons lacking either still come back, and no mark-source filter is added.
    EXPECT_FALSE(has(every, " dbDictionary.dbo.ctg_TPKind,dbDictionary.dbo.edu_LessonMarkSourceMap,dbCatalog.dbo.FileInfo,"));
    EXPECT_NE(every.find("LEFT OUTER JOIN dbDictionary.dbo.edu_LessonMarkSourceMap WITH (nolock) ON"), std::string::npos);
    EXPECT_NE(every.find("LEFT OUTER JOIN dbCatalog.dbo.FileInfo WITH (nolock) ON"), std::string::npos);
    EXPECT_FALSE(has(every, " AND MarkSourceID = 4"));

    // With the flag set the three tables move into the comma-separated table list, only mark
    // source 4 is kept, and the file-size join is gone.
    request.testingSystemOnly = true;
    const std::string testing = CurriculumStatements::extract(request);
    EXPECT_TRUE(has(testing, " dbDictionary.dbo.ctg_TPKind,dbDictionary.dbo.edu_LessonMarkSourceMap,dbCatalog.dbo.FileInfo,"));
    EXPECT_TRUE(has(testing, " AND MarkSourceID = 4"));
    EXPECT_EQ(testing.find("LEFT OUTER JOIN dbCatalog.dbo.FileInfo"), std::string::npos);
}

struct ScopeCase {
    const char* name;
    CurriculumExtractRequest request;
    std::string line;  // a line the statement must hold
};

class ExtractScope : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ExtractScope, HoldsItsCondition)
{
    const std::string statement = CurriculumStatements::extract(GetParam().request);
    // A CRLF is appended so that a condition on the statement's last line still passes the
    // whole-line check of has.
    EXPECT_TRUE(has(statement + "\r\n", GetParam().line)) << statement;
    // Every variant opens by switching to the extraction database; 19 is the length of that
    // opening line with its CRLF.
    EXPECT_EQ(statement.substr(0, 19), "Use dbExtraction \r\n");
}

// The quoting cases trace the code's escaping: O'1_% with no season becomes like 'O''1[_][%]-%',
// the quote doubled and the LIKE wildcards bracketed before -% is added; with admission season
// 2014-09 the test becomes equality on the code followed by -14-09.
INSTANTIATE_TEST_SUITE_P(
    Variants, ExtractScope,
    ::testing::Values(
        ScopeCase{"AllSeasons", {"38.03.01", "", "", CurriculumScope::Current, false, true},
                  "WHERE     (dbCurriculum.dbo.VersionBySeason.Code like '38.03.01-%')"},
        ScopeCase{"AdmissionSeason", {"38.03.01", "2014-09", "", CurriculumScope::Current, false, true},
                  "WHERE     (dbCurriculum.dbo.VersionBySeason.Code = '38.03.01-14-09')"},
        ScopeCase{"QuoteInCode", {"O'1_%", "", "", CurriculumScope::Current, false, true},
                  "WHERE     (dbCurriculum.dbo.VersionBySeason.Code like 'O''1[_][%]-%')"},
        ScopeCase{"QuoteInCodeWithSeason", {"O'1", "2014-09", "", CurriculumScope::Current, false, true},
                  "WHERE     (dbCurriculum.dbo.VersionBySeason.Code = 'O''1-14-09')"},
        ScopeCase{"ShownSeason", {"38.03.01", "", "2015-2", CurriculumScope::Current, false, true},
                  "          AND (ExtrSeason.Season = '2015-2')"},
        ScopeCase{"AllUsed", {"38.03.01", "", "", CurriculumScope::AllUsed, false, true},
                  "WHERE ContingentF.dbo.StudyContract.CurriculumID = dbCurriculum.dbo.Curriculum.CurriculumID "},
        ScopeCase{"Important", {"", "", "", CurriculumScope::Important, false, true},
                  " \t   \t\t (dbDictionary.dbo.edu_LessonSubkind.LessonSubkindID = 33) -- ИРУ"},
        ScopeCase{"AllColumns", {"38.03.01", "", "", CurriculumScope::Current, true, true},
                  "ORDER BY ExtrSeason.Season, dbDictionary.dbo.edu_ModDiscip.Name, dbDictionary.dbo.edu_ModuleName.Name, "
                  "Lesson.LessonNumber"},
        ScopeCase{"KindAndProductOnly", {"38.03.01", "", "", CurriculumScope::Current, false, true},
                  "ORDER BY dbCatalog.dbo.TrainingProduct.TPID"}),
    [](const auto& info) { return std::string(info.param.name); });

// core is declared last because its constructor takes log and progress, and members are built in
// declaration order.
struct CurriculumFixture : AppFixture {
    CurriculumFixture() { session.programVersion = "1.0.0"; }
    RecordingLogSink log;
    RecordingProgress progress;
    Curriculum core{context, log, progress};
};

TEST(Curriculum, ASeasonShownBeforeTheAdmissionIsRefusedWithoutAStatement)
{
    CurriculumFixture f;
    // Shown season 2008-9 lies before admission season 2010-09, so extract returns no value, logs
    // the one refusal line and sends nothing.
    EXPECT_FALSE(f.core.extract({"38.03.01", "2010-09", "2008-9", CurriculumScope::Current, false, true}));
    EXPECT_EQ(f.log.lines(), std::vector<std::string>{"Отображаемый сезон должен быть не меньше сезона набора!"});
    EXPECT_TRUE(f.sql.statements().empty());
}

TEST(Curriculum, RowsAreFilledByColumnName)
{
    CurriculumFixture f;
    const CurriculumExtractRequest request{"38.03.01", "", "", CurriculumScope::Current, false, true};
    // Only six columns are answered; the row's other six fields stay empty, which shows that
    // values are placed by column name, not by position.
    f.sql.answer(CurriculumStatements::extract(request), {"Тип", "ТипКод", "TPCode", "TPID", "MarkSourceID", "FileSize"},
                 {{SqlValue("Тест"), SqlValue("1"), SqlValue("ЭТ-Т1"), SqlValue("5101"), SqlValue("4"), SqlValue("0")}});
    const auto rows = f.core.extract(request);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front(), (CurriculumRow{"", "", "", "", "", "", "Тест", "1", "ЭТ-Т1", "5101", "4", "0"}));
    EXPECT_EQ(f.log.lines(), CurriculumStatements::extractLines(request));
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Успешно получил учебный план с кодом 38.03.01"});
}

TEST(Curriculum, AFailedExtractShowsTheServersText)
{
    CurriculumFixture f;
    const CurriculumExtractRequest request{"38.03.01", "", "", CurriculumScope::Current, true, false};
    // The client rejects the statement with the server's text; the dialog is answered with 1,
    // extract returns no value, and the dialog's last line carries that text word for word.
    f.sql.fail(CurriculumStatements::extract(request), "Invalid column name 'MarkSourceID'.");
    f.dialogs.thenAnswer(1);
    EXPECT_FALSE(f.core.extract(request));
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.lines, (std::vector<std::string>{"При выгрузке учебных планов произошла ошибка.",
                                                      "Попробуйте повторить попытку снова.", "Расширенная ошибка:",
                                                      "Invalid column name 'MarkSourceID'."}));
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{Curriculum::FailedLine});
}

TEST(CurriculumPage, EscapesTheTextsAndIsWindows1251)
{
    // The date fields 2015, 3, 7, 9, 5, 4 come out as 07.03.2015 09:05:04, day first and each part
    // padded to two digits.
    CurriculumPageRequest request{"38<03>", "2014-09", "Все сезоны", "1.0.0", {2015, 3, 7, 9, 5, 4}};
    const std::vector<CurriculumRow> rows{
        {"38.03.01-14-09", "2014-9", "Б1", "Экономика & <право>", "Модуль 1", "1", "Тест", "1", "ЭТ", "5101", "4", "0"}};
    const auto lines = CurriculumPage::compose(request, rows);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind("<html> <Head> <Title> Выписка из учебного плана с кодом 38&lt;03&gt;</Title>", 0), 0u);
    EXPECT_EQ(lines[2], "<b> Дата и время формирования</b>: 07.03.2015 09:05:04<br>");
    // Of the twelve row fields nine become cells: the eighth, eleventh and twelfth (kind code,
    // mark source, file size) are left out, and the text is HTML-escaped.
    EXPECT_EQ(lines[8], "<tr><td>38.03.01-14-09</td><td>2014-9</td><td>Б1</td><td>Экономика &amp; &lt;право&gt;</td>"
                        "<td>Модуль 1</td><td>1</td><td>Тест</td><td>ЭТ</td><td>5101</td></tr>");
    EXPECT_EQ(lines[9], "</table></html>");
    // bytes encodes each line to Windows-1251 and ends it with CRLF; fileName turns a slash in the
    // code into an underscore.
    EXPECT_EQ(CurriculumPage::bytes({"Тест"}), TextCodec::utf8ToCp1251("Тест") + "\r\n");
    EXPECT_EQ(CurriculumPage::fileName("a/b"), "Выписка из учебного плана с кодом a_b.htm");
}

TEST(Curriculum, SavedPageIsOpened)
{
    CurriculumFixture f;
    // Even with no rows the page is written into the Учебные планы subfolder of the working folder
    // and handed to the launcher.
    const auto file = f.core.savePage({"38.03.01", "Все сезоны", "Все сезоны", "1.0.0", {2015, 3, 7, 9, 5, 4}}, {});
    EXPECT_EQ(file, f.folder / "Учебные планы" / "Выписка из учебного плана с кодом 38.03.01.htm");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(f.launcher.opened, std::vector<std::string>{file.string()});
}

// The comparison: a content folder with archives of known sizes.
struct FilterCase {
    const char* name;
    ProductFilter filter;
    // With approximate set, 1000.zip, 200 bytes over its catalogue size, counts as current;
    // without it the same file is not current.
    bool approximate;
    std::vector<FilteredProduct> expected;
};

class Comparison : public ::testing::TestWithParam<FilterCase> {};

// Fills only the kind code, the TPID and the catalogue size, the eighth, tenth and twelfth fields.
CurriculumRow row(const std::string& kind, const std::string& tpid, const std::string& size)
{
    return {"", "", "", "", "", "", "", kind, "", tpid, "", size};
}

TEST_P(Comparison, ListsEachArchiveOnceByItsStatus)
{
    const FilterCase& c = GetParam();
    TempFolder folder;
    folder.write("1000.zip", std::string(1200, 'x'));  // 200 bytes more than the catalogue
    folder.write("2000.ZIP", std::string(2000, 'x'));  // exact, stored in capitals
    folder.write("3000.zip", std::string(10, 'x'));    // far off
    // The kind 2 row repeats TPID 1000 and must not list it twice; kind 9 is not requested, so
    // 5000 never appears; the row without a TPID is passed over; 6000 has neither size nor file
    // and is missing with an empty size.
    const std::vector<CurriculumRow> extract{row("1", "1000", "1000"), row("1", "2000", "2000"), row("2", "1000", "1000"),
                                             row("1", "3000", "3000"), row("1", "4000", "4000"), row("9", "5000", "5000"),
                                             row("1", "", ""),          row("1", "6000", "")};
    CurriculumFilterRequest request{{"1", "2"}, c.filter, c.approximate, folder.path()};
    std::vector<FilteredProduct> found;
    NullProgress progress;
    // run appends its findings to found; 2000.ZIP on disk is still matched and listed as 2000.zip.
    CurriculumFilter::run(extract, request, progress, found);
    EXPECT_EQ(found, c.expected);
}

const FilteredProduct Near{"1000.zip", "1200", "1000", "Актуален"};
const FilteredProduct NearStale{"1000.zip", "1200", "1000", "Неактуален"};
const FilteredProduct Exact{"2000.zip", "2000", "2000", "Актуален"};
const FilteredProduct Far{"3000.zip", "10", "3000", "Неактуален"};
const FilteredProduct Missing{"4000.zip", "", "4000", "Нет в хранилище"};
const FilteredProduct MissingUnsized{"6000.zip", "", "", "Нет в хранилище"};

// None lists nothing, Present every archive on disk, Actual only the current ones, Missing the
// absent ones, MissingOrStale the absent and the not current together.
INSTANTIATE_TEST_SUITE_P(
    Filters, Comparison,
    ::testing::Values(FilterCase{"None", ProductFilter::None, true, {}},
                      FilterCase{"PresentApproximate", ProductFilter::Present, true, {Near, Exact, Far}},
                      FilterCase{"PresentExact", ProductFilter::Present, false, {NearStale, Exact, Far}},
                      FilterCase{"ActualApproximate", ProductFilter::Actual, true, {Near, Exact}},
                      FilterCase{"ActualExact", ProductFilter::Actual, false, {Exact}},
                      FilterCase{"Missing", ProductFilter::Missing, true, {Missing, MissingUnsized}},
                      FilterCase{"MissingOrStale", ProductFilter::MissingOrStale, false,
                                 {NearStale, Far, Missing, MissingUnsized}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Curriculum, ASizeThatIsNoNumberStopsTheFilterAndNamesTheFile)
{
    CurriculumFixture f;
    // The middle size, 5 KB, is not a number: the filter stops there, keeping 4000 found before it
    // and never reaching 6000.
    const std::vector<CurriculumRow> extract{row("1", "4000", "4000"), row("1", "5000", "5 KB"), row("1", "6000", "6000")};
    f.dialogs.thenAnswer(1);
    const auto found = f.core.filter(extract, {{"1"}, ProductFilter::Missing, true, f.folder / "content"});
    EXPECT_EQ(found, (std::vector<FilteredProduct>{{"4000.zip", "", "4000", "Нет в хранилище"}}));
    const DialogRequest dialog = f.dialogs.only();
    ASSERT_EQ(dialog.lines.size(), 3u);
    EXPECT_EQ(dialog.lines[0], "При фильтрации произошла ошибка:");
    EXPECT_EQ(dialog.lines[2], "Последний проверенный файл: " + (f.folder / "content" / "5000.zip").string());
    EXPECT_TRUE(f.events.texts().empty());
}

TEST(Curriculum, AdlEntriesCarryTheCatalogueSizes)
{
    const std::vector<FilteredProduct> products{{"1000.zip", "", "1000", "Нет в хранилище"},
                                                {"7.zip", "", "100", "Нет в хранилище"},
                                                {"8.zip", "", "", "Нет в хранилище"}};
    // With both flags set the bounds lie 256 bytes either side of the catalogue size, the lower
    // one held at zero: 1000 gives 744 and 1256, 100 gives 0 and 356; an empty size leaves both
    // empty.
    EXPECT_EQ(Curriculum::adlEntries(products, true, true),
              (std::vector<AdlSearchEntry>{{"1000.zip", "Zarvel-IK", "1", "744", "1256", "1"},
                                           {"7.zip", "Zarvel-IK", "1", "0", "356", "1"},
                                           {"8.zip", "Zarvel-IK", "1", "", "", "1"}}));
    // With both flags cleared both bounds equal the catalogue size and the last field is 0.
    EXPECT_EQ(Curriculum::adlEntries(products, false, false).front(),
              (AdlSearchEntry{"1000.zip", "Zarvel-IK", "1", "1000", "1000", "0"}));
}

}  // namespace
}  // namespace zt::test
