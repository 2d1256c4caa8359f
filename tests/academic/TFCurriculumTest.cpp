// The curricula viewer's window on the offscreen platform with the scripted client: its
// lists, the extract in the grid, the kind presets, the comparison with the content folder,
// and the hand-over of the result to the download list and to a text file.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "academic/ui/TFCurriculum.h"
#include "content/core/DownloadList.h"
#include "support/AppFixture.h"
#include "widgets/LogPane.h"
#include "widgets/TextGrid.h"

namespace zt::test {
namespace {

// Makes a row of text values, one per string, in the order given.
SqlRow values(std::initializer_list<const char*> texts)
{
    SqlRow row;
    for (const char* text : texts)
        row.emplace_back(std::string(text));
    return row;
}

class TFCurriculumTest : public ::testing::Test, protected AppFixture {
protected:
    // Kind names, ids and codes carry stray spaces that the window trims: 38.03.01 with a trailing
    // blank is shown without it.
    TFCurriculumTest()
    {
        sql.answer(CurriculumStatements::lessonKinds(), {"FNAME", "LessonSubkindID"},
                   {values({"Тест ", "1"}), values({"Изучение рабочего учебника", " 33"}), values({"Экзамен", "3"})});
        sql.answer(CurriculumStatements::codes(), {"Code"}, {values({"09.03.03"}), values({"38.03.01 "})});
        // The content folder holds 5101.zip with 100 bytes, the size the extract below reports for
        // TPID 5101; the folder path is given with a trailing slash.
        std::filesystem::create_directories(folder / "content");
        folder.write("content/5101.zip", std::string(100, 'x'));
        settings.contentFolders = {(folder / "content").string() + "/"};
        // The download list reaches the window only through the context.
        context.downloadList = &downloadList;
    }
    DownloadList downloadList;
};

TEST_F(TFCurriculumTest, FromTheExtractToTheDownloadList)
{
    TFCurriculum window(context);
    window.show();
    // The test waits up to ten seconds for both codes to appear after show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.codeBox().count() == 2; }, 10000));
    EXPECT_EQ(window.codeBox().itemText(1), QStringLiteral("38.03.01"));
    ASSERT_EQ(window.kindList().count(), 3);
    // The admission box has 23 entries with 2005-02 at index 1, and the shown-season box ends with
    // 2015-9 at index 22.
    EXPECT_EQ(window.admissionBox().count(), 23);
    EXPECT_EQ(window.admissionBox().itemText(1), QStringLiteral("2005-02"));
    EXPECT_EQ(window.shownBox().itemText(22), QStringLiteral("2015-9"));
    EXPECT_TRUE(window.testingSystemOnly().isChecked());

    window.codeBox().setCurrentIndex(1);
    // The extract statement is scripted for the request the window builds from code 38.03.01, the
    // current scope and its default switches.
    const CurriculumExtractRequest request{"38.03.01", "", "", CurriculumScope::Current, false, true};
    sql.answer(CurriculumStatements::extract(request), {"Тип", "ТипКод", "TPCode", "TPID", "MarkSourceID", "FileSize"},
               {values({"Тест", "1", "ЭТ-Т1", "5101", "4", "100"}), values({"Изучение рабочего учебника", "33", "ЭТ-РУ", "5102", "4", "900"}),
                values({"Экзамен", "3", "ЭТ-Э", "5103", "4", "700"})});
    window.showExtract();
    ASSERT_EQ(window.extractGrid().table().rowCount(), 3);
    EXPECT_EQ(window.extractGrid().table().cell(1, 9), "5102");
    EXPECT_EQ(window.extractGrid().table().headerData(10, Qt::Horizontal).toString(), QStringLiteral("Источник оценки"));
    EXPECT_EQ(window.extractGrid().table().headerData(11, Qt::Horizontal).toString(), QStringLiteral("Размер файла"));

    // The home-study preset unchecks Тест and checks the workbook study kind. Тест is then checked
    // by hand before filtering with product filter button 4.
    window.selectKinds(Curriculum::homeStudyKinds());
    EXPECT_EQ(window.kindList().item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.kindList().item(1)->checkState(), Qt::Checked);
    window.kindList().item(0)->setCheckState(Qt::Checked);
    window.productFilter().button(4)->setChecked(true);
    window.filter();
    ASSERT_EQ(window.resultGrid().table().rowCount(), 1);
    // The single result row is 5102.zip, which is absent from the folder, with size 900; filtering
    // also switches to page 2.
    EXPECT_EQ(window.resultGrid().table().rows().front(),
              (TextTableModel::Row{"5102.zip", "", "900", "Нет в хранилище"}));
    EXPECT_EQ(window.pages().currentIndex(), 2);
    EXPECT_EQ(events.texts().back(), "Успешно получил список недостающих или неактуальныех продуктов ");

    // saveTextList appends .txt to the path and ends each file name with CRLF.
    window.saveTextList((folder / "needed").string());
    EXPECT_EQ(folder.read("needed.txt"), "5102.zip\r\n");
    EXPECT_EQ(events.texts().back(), "Успешно сохранил список файлов в текстовый файл");

    // Exporting hands the file names to the download list and hides the window.
    window.exportToDownload();
    EXPECT_EQ(downloadList.lines(), std::vector<std::string>{"5102.zip"});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(events.texts().back(), "Успешно экспортировал список продуктов в модуль загрузки файлов");
}

// An admission season later than the shown season stops the extract before any statement is sent.
TEST_F(TFCurriculumTest, SeasonsInTheWrongOrderSendNothing)
{
    TFCurriculum window(context);
    window.loadLists();
    window.admissionBox().setCurrentText(QStringLiteral("2010-09"));
    window.shownBox().setCurrentText(QStringLiteral("2008-9"));
    const auto before = sql.statements().size();
    window.showExtract();
    EXPECT_EQ(sql.statements().size(), before);
    // The test waits up to ten seconds for the message to become the last log line.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto lines = window.log().lines();
            return !lines.empty() && lines.back() == "Отображаемый сезон должен быть не меньше сезона набора!";
        },
        10000));
}

}  // namespace
}  // namespace zt::test
