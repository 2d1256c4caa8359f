// Test and questionnaire results and course-work themes through the real ODBC adapter and
// FreeTDS driver against the TDS stand-in, with hostile texts in the served data: the
// statements (the fixture answers only the exact texts), the pages byte for byte, the
// whole first and last day of a range, the file names and the failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "academic/AcademicFixture.h"
#include "academic/core/AnketaReport.h"
#include "academic/core/PageFileName.h"
#include "academic/core/ThemeCurs.h"
#include "common/TextCodec.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono;

// The fixture folder comes from a build definition, so the JSON files are found whatever the
// working directory is.
const std::filesystem::path FixtureDir(ZT_ACADEMIC_FIXTURE_DIR);

class DictionaryStandin : public ::testing::Test, protected AcademicFixture {
protected:
    static void SetUpTestSuite()
    {
        // Started before any test is constructed, because the constructor reads its port.
        standin = new StandinProcess({FixtureDir / "anketa-fixture.json", FixtureDir / "themes-fixture.json"});
    }
    static void TearDownTestSuite() { delete standin; }

    DictionaryStandin()
    {
        // Statements go through the real ODBC client instead of a fake.
        useSql(odbc);
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin->port()) + ";User ID=demo;Password=demo;");
        // Echo is off; the course-theme test shows that its statement is logged anyway.
        settings.showSqlQuery = false;
    }

    std::string page(const std::filesystem::path& file) const
    {
        // Reads a saved page back through the fixture folder by its relative path and decodes it
        // from CP1251, so the pages are compared as the bytes written on disk.
        return TextCodec::cp1251ToUtf8(folder.read(std::filesystem::relative(file, folder.path()).string()));
    }

    static StandinProcess* standin;
    OdbcSqlClient odbc;
    RecordingLogSink log;
};

StandinProcess* DictionaryStandin::standin = nullptr;

// The first and last day of March; the rows dated 01.03 and 31.03 show that both ends of the range
// are included whole.
const DayRange InMarch{year_month_day{year{2015}, std::chrono::March, day{1}}, year_month_day{year{2015}, std::chrono::March, day{31}}};

TEST_F(DictionaryStandin, AnsweredQuestionnairesOfWholeDaysAreSavedGroupedAndEscaped)
{
    AnketaReport core(context, log);
    const AnketaChoice choice{AnketaKind::Questionnaire, AnketaFilter::Full, InMarch};
    // Three rows come back from the questionnaire fixture.
    const auto rows = core.build(choice, "Название файла.htm");
    ASSERT_TRUE(rows.has_value()) << ::testing::PrintToString(log.lines());
    ASSERT_EQ(rows->rows.size(), 3u);
    EXPECT_EQ(AnketaReport::fileName(choice), "Полный отчет по Анкетированию студентов");
    EXPECT_EQ(events.texts().back(), "Успешно сформировал Полный отчет по Анкетированию студентов");

    // The file name keeps <, & and " as they are, while the page escapes them in the title and the
    // cells. An empty group is written as a single space, a missing date as " - ", and each line
    // ends in CRLF.
    const auto file = core.save(*rows, "Анкеты <март> & \"весна\"");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, folder.path() / "Анкеты <март> & \"весна\".htm");
    EXPECT_EQ(page(*file), "<html> <head> <title> Анкеты &lt;март&gt; &amp; &quot;весна&quot;</title> </head> <body>\r\n"
                           "<table border=1 wight=100%>\r\n"
                           " <tr> <td colspan = 3><b>Анкета &lt;1&gt; &amp; &quot;оценка&quot;</b></td> </tr>\r\n"
                           "<tr> <td>О'Брайен Анна &lt;script&gt;</td><td>ЭК/14</td><td>01.03.2015</td></tr>\r\n"
                           "<tr> <td>Белов Игорь Николаевич</td><td> </td><td>31.03.2015</td></tr>\r\n"
                           " <tr> <td colspan = 3><b>Анкета 2</b></td> </tr>\r\n"
                           "<tr> <td>Волкова Екатерина Дмитриевна</td><td>ЭК-14-1</td><td> - </td></tr>\r\n"
                           "<table></body> </html>\r\n");
    // The log holds the raw, unescaped text of the served data.
    EXPECT_TRUE(log.contains("О'Брайен Анна <script>"));
    EXPECT_TRUE(log.contains("14"));  // the lines of the statement
    // Saving this page does not open it.
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(DictionaryStandin, TestsNotTakenIgnoreTheDaysAndAFailureIsReported)
{
    AnketaReport core(context, log);
    // An empty range is accepted for tests not taken; the first cell of the first row joins the
    // kind and the number.
    const auto rows = core.build({AnketaKind::Test, AnketaFilter::NotPassed, {}}, "x");
    ASSERT_TRUE(rows.has_value()) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(rows->rows.at(0).at(0).text(), "Тест/1");

    EXPECT_FALSE(core.build({AnketaKind::Questionnaire, AnketaFilter::NotPassed, InMarch}, "Список до").has_value());
    EXPECT_TRUE(log.contains(AnketaReport::FailedLine));
    EXPECT_EQ(events.texts().back(), "Не удалось сформировать Список до");
}

TEST_F(DictionaryStandin, AnAnketaPageNeedsRowsAndAUsableName)
{
    AnketaReport core(context, log);
    // An empty result makes no file and asks for a range instead.
    EXPECT_FALSE(core.save(SqlResult{}, "Отчет").has_value());
    EXPECT_TRUE(log.contains("Нет данных для формирования! Укажите нужный диапазон и нажмите кнопку \"Сформировать\"."));
    const auto rows = core.build({AnketaKind::Test, AnketaFilter::NotPassed, {}}, "x");
    ASSERT_TRUE(rows.has_value());
    // Empty or blank names, parent paths, either slash or a drive prefix are refused with an
    // exception, not with an empty result.
    for (const std::string name : {"", " ", "../Отчет", "a\\b", "C:Отчет"})
        EXPECT_THROW(core.save(*rows, name), PageFileNameError) << name;
}

TEST_F(DictionaryStandin, TheKindsEndWithTheDiplomaThemesAndTheSectionsNameDirectionThemeAndLanguage)
{
    ThemeCurs core(context, log);
    const auto kinds = core.loadKinds();
    ASSERT_TRUE(kinds.has_value()) << ::testing::PrintToString(dialogs.firstLines());
    // The served kinds come first and the diploma kind is appended last, with an empty id.
    EXPECT_THAT(*kinds, ElementsAre(ThemeKind{"5", "Курсовая работа"}, ThemeKind{"7", "Реферат <&>"},
                                    ThemeKind{"", ThemeCurs::DiplomaKind}));
    EXPECT_THAT(core.loadSections(kinds->at(0), false),
                ElementsAre(ThemeSection{"601", "ЭКО01", "Экономика: теория/практика <1>"},
                            ThemeSection{"602", "МАТ01", "Высшая математика"}));
    // The second argument true asks for the diploma sections, which have no code and join the
    // direction and the theme with " - ".
    EXPECT_THAT(core.loadSections(kinds->at(2), true),
                ElementsAre(ThemeSection{"31", "", "Экономика - Финансы & кредит"},
                            ThemeSection{"32", "", "Экономика - Учёт ()"},
                            ThemeSection{"33", "", "Информатика - Сети (English)"}));
}

TEST_F(DictionaryStandin, CourseThemesAreNumberedPerModuleAndSavedEscaped)
{
    ThemeCurs core(context, log);
    const ThemeKind kind{"5", "Курсовая работа"};
    const ThemeSection discipline{"601", "ЭКО01", "Экономика: теория/практика <1>"};
    // Current themes only: numbering starts again at 1 under each module heading, and a theme with
    // no module comes first.
    const auto current = core.search({false, kind, discipline, true});
    ASSERT_TRUE(current.has_value()) << ::testing::PrintToString(dialogs.firstLines());
    EXPECT_THAT(*current, ElementsAre("1. Рынок <script>alert(1)</script>", "Модуль Модуль 1 \"Основы\"",
                                      "1. Спрос & предложение", "2. Цены", "Модуль Модуль 2", "1. Налоги/сборы"));
    // The statement is logged even though showSqlQuery is false.
    EXPECT_TRUE(log.contains("AND StatusID=4"));  // the statement is echoed whatever the echo setting
    EXPECT_EQ(events.texts().back(),
              "Успешно получил актуальных список тем по Курсовая работа по дисциплине Экономика: теория/практика <1>");

    const auto all = core.search({false, kind, discipline, false});
    ASSERT_TRUE(all.has_value());
    // With every status included, an annulled theme is marked in its text.
    EXPECT_EQ(all->back(), "2. Старая тема (!!!ТЕМА АННУЛИРОВАНА!!!)");

    const auto file = core.save(false, kind.name, discipline.name, *current);
    ASSERT_TRUE(file.has_value());
    // ':' and '/' in the discipline become '_' in the file name, while '<' is kept. The course
    // page goes under its own folder.
    EXPECT_EQ(*file, folder.path() / "Темы по дисциплинам" /
                         "Темы по Курсовая работа по дисциплине Экономика_ теория_практика <1>.htm");
    EXPECT_EQ(page(*file),
              "<html> <head> <title> Курсовая работа по дисциплине Экономика: теория/практика &lt;1&gt;</title> </head> "
              "<body>\r\n"
              "<p align=right> <font size =1 > Отчет сгенерирован программой <br>Зарвел-ИК Beta ver. 1.0.0</font></p>\r\n"
              "<p align=center><font size =5 ><b> Курсовая работа по дисциплине <br></b>Экономика: теория/практика "
              "&lt;1&gt;<br>\r\n"
              "<b> Список тем на выбор</b></Font></p>\r\n"
              "1. Рынок &lt;script&gt;alert(1)&lt;/script&gt;<br>\r\n"
              "<p align=center><font size =4 ><i>Модуль Модуль 1 &quot;Основы&quot;</i></font></p>\r\n"
              "1. Спрос &amp; предложение<br>\r\n"
              "2. Цены<br>\r\n"
              "<p align=center><font size =4 ><i>Модуль Модуль 2</i></font></p>\r\n"
              "1. Налоги/сборы<br>\r\n"
              "</body> </html>\r\n");
    // A saved theme page is opened once, by its full path.
    EXPECT_THAT(launcher.opened, ElementsAre(file->string()));
    // The diploma folder exists after a course save as well.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Темы дипломных работ"));
}

TEST_F(DictionaryStandin, DiplomaThemesAreListedByNumberAndSavedInTheirFolder)
{
    ThemeCurs core(context, log);
    const ThemeKind diploma{"", ThemeCurs::DiplomaKind};
    const ThemeSection section{"32", "", "Экономика - Учёт ()"};
    const auto lines = core.search({true, diploma, section, true});
    ASSERT_TRUE(lines.has_value()) << ::testing::PrintToString(dialogs.firstLines());
    EXPECT_THAT(*lines, ElementsAre("1. Учёт <запасов>", "2. Аудит & контроль"));

    const auto file = core.save(true, diploma.name, section.name, *lines);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, folder.path() / "Темы дипломных работ" / "Темы по Темы дипломных работ по дисциплине Экономика - Учёт ().htm");
    EXPECT_EQ(page(*file),
              "<html> <head> <title> Темы дипломных работ по дисциплине Экономика - Учёт ()</title> </head> <body>\r\n"
              "<p align=right> <font size =1 > Отчет сгенерирован программой <br>Зарвел-ИК Beta ver. 1.0.0</font></p>\r\n"
              "<p align=center><font size =5 ><b> Список тем для дипломных работ</b></p></font>\r\n"
              "<b> Дисциплина Экономика - Учёт ()</b> <br> <br>\r\n"
              "1. Учёт &lt;запасов&gt;<br>\r\n"
              "2. Аудит &amp; контроль<br>\r\n"
              "</body> </html>\r\n");
    EXPECT_TRUE(log.contains("Файл сформирован под именем:Темы дипломных работ по дисциплине Экономика - Учёт ().htm"));

    // A section with no diploma themes gives an empty list, not a failure, and logs a hint.
    const auto empty = core.search({true, diploma, {"31", "", "Экономика - Финансы & кредит"}, true});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(log.contains("Не найдены темы курсовых по выбранной дисциплине, попробуйте выбрать другую дисциплину"));
}

TEST_F(DictionaryStandin, AFailedSearchShowsTheConnectionDialog)
{
    ThemeCurs core(context, log);
    dialogs.thenAnswer(1);
    EXPECT_FALSE(core.search({false, {"5", "Курсовая работа"}, {"602", "МАТ01", "Высшая математика"}, true}).has_value());
    EXPECT_EQ(dialogs.only().lines.at(0), ThemeCurs::ConnectionError);
}

}  // namespace
}  // namespace zt::test
