/*
 * Pins the startup stage table and the progress strip cover that follows it. StartupStages::all
 * lists 47 stages, and at reaches each one by its 1-based number. Each stage either opens a window
 * with a TF class and a caption, or opens none and leaves both empty. The parameterised rows fix
 * the exact texts of chosen stages. ProgressStrip::coverAt maps a stage counter to the part of the
 * strip still covered, and that part only shrinks toward the right edge.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "shell/core/ProgressStrip.h"
#include "shell/core/StartupStages.h"

namespace zt {
namespace {

TEST(StartupStages, FortySevenStagesInOrder)
{
    const auto& stages = StartupStages::all();
    ASSERT_EQ(stages.size(), 47u);
    for (int number = 1; number <= 47; ++number)
        EXPECT_EQ(StartupStages::at(number).number, number);
    // at is 1-based and does not clamp: 1 through 47 return the matching stage, while 0 and 48
    // both throw out_of_range.
    EXPECT_THROW(StartupStages::at(0), std::out_of_range);
    EXPECT_THROW(StartupStages::at(48), std::out_of_range);
}

TEST(StartupStages, OnlyStages13_25_28_42CreateNoWindow)
{
    std::set<int> withoutWindow;
    std::set<std::string_view> classes;
    for (const auto& stage : StartupStages::all()) {
        // Stages 13, 25, 28 and 42 create no window and must keep an empty caption; every other
        // stage needs a TF class and a caption.
        if (!stage.createsWindow()) {
            withoutWindow.insert(stage.number);
            EXPECT_TRUE(stage.caption.empty()) << stage.number;
            continue;
        }
        EXPECT_TRUE(stage.windowClass.starts_with("TF")) << stage.number;
        EXPECT_FALSE(stage.caption.empty()) << stage.number;
        // insert().second is false when the class is already in the set, which flags a window
        // class created by two stages.
        EXPECT_TRUE(classes.insert(stage.windowClass).second) << "created twice: " << stage.windowClass;
    }
    EXPECT_EQ(withoutWindow, (std::set<int>{13, 25, 28, 42}));
}

TEST(StartupStages, Stage42AloneKeepsTheStatusLine)
{
    // Every stage but 42 changes the status line; row 42 in the table below also has an empty
    // status line.
    for (const auto& stage : StartupStages::all())
        EXPECT_EQ(stage.changesStatusLine(), stage.number != 42) << stage.number;
}

TEST(StartupStages, DiagnosticsLineShownTwice)
{
    std::vector<int> stages;
    // The diagnostics status line is shown at stage 28, which opens no window, and again at stage
    // 31.
    for (const auto& stage : StartupStages::all())
        if (stage.statusLine == "Загрузка формы диагностики...")
            stages.push_back(stage.number);
    EXPECT_EQ(stages, (std::vector<int>{28, 31}));
}

struct StageRow {
    int number;
    const char* statusLine;
    const char* windowClass;
    const char* caption;

    // PrintTo makes gtest name a failing row by its stage number instead of dumping the struct's
    // bytes.
    friend void PrintTo(const StageRow& row, std::ostream* os) { *os << "stage " << row.number; }
};

class StageTexts : public testing::TestWithParam<StageRow> {};

// Rows whose texts are easy to get wrong: quotes inside, a trailing blank, a final dot.
TEST_P(StageTexts, Exact)
{
    const StageRow& row = GetParam();
    const StartupStage& stage = StartupStages::at(row.number);
    EXPECT_EQ(stage.statusLine, row.statusLine);
    EXPECT_EQ(stage.windowClass, row.windowClass);
    EXPECT_EQ(stage.caption, row.caption);
}

// Stage 8's caption holds quotes, 16's ends with a blank and 21's ends with a dot. Rows 13 and 42
// check that windowless stages keep the class and caption empty, and row 42 checks the status line
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, StageTexts,
    testing::Values(
        StageRow{1, "Загрузка главной формы...", "TFMain", "Зарвел-Информационный комплекс"},
        StageRow{5, "Загрузка формы настроек и подключений...", "TFSettings", "Настройки программы"},
        StageRow{8, "Загрузка формы просмотра лога Зарвел-студент...", "TFErrorLogZarvelStudent",
                 "Просмотр лога ошибок из \"Зарвел-студент\""},
        StageRow{9, "Загрузка формы \"О программе\"...", "TFAbout", "О программе"},
        StageRow{13, "Загрузка формы для отправки отчета об ошибках...", "", ""},
        StageRow{16, "Загрузка формы для скачивания контента с серверов...", "TFFTPISOT", "Скачивание контента "},
        StageRow{21, "Загрузка формы сравнивания версий баз...", "TFBaseVersion", "Сверка версии баз."},
        StageRow{42, "", "", ""},
        StageRow{43, "Загрузка диалога выбора пути...", "TFChoosePath", "Выбор пути"},
        StageRow{47, "Загрузка формы сбора и просмотра новостей...", "TFNews", "Архив новостей"}));

struct CoverRow {
    int counter;
    CoverGeometry cover;

    friend void PrintTo(const CoverRow& row, std::ostream* os) { *os << "counter " << row.counter; }
};

class ProgressCover : public testing::TestWithParam<CoverRow> {};

TEST_P(ProgressCover, AfterStage)
{
    EXPECT_EQ(ProgressStrip::coverAt(GetParam().counter), GetParam().cover);
}

// Each row fits left = counter × 640 / 47 rounded to nearest, capped at 640, with width = 640 −
// left. Counter 2 gives 27.23, so left is 27 and width 613. Counter 48 stays at 640.
INSTANTIATE_TEST_SUITE_P(Table, ProgressCover,
                         testing::Values(CoverRow{1, {14, 626}},   // 13.6
                                         CoverRow{2, {27, 613}},   // after stage 1: 27.2
                                         CoverRow{5, {68, 572}},   // held at the settings stage
                                         CoverRow{24, {327, 313}}, // 326.8
                                         CoverRow{46, {626, 14}},
                                         CoverRow{47, {640, 0}},   // exactly at the right end
                                         CoverRow{48, {640, 0}})); // after stage 47

TEST(ProgressCover, NeverUncoversPastTheStripAndOnlyShrinks)
{
    // Starting from the cover shown before any stage means counter 1 must not widen it either.
    int previousWidth = ProgressStrip::initialCover().width;
    for (int counter = 1; counter <= 48; ++counter) {
        const CoverGeometry cover = ProgressStrip::coverAt(counter);
        EXPECT_LE(cover.width, previousWidth) << counter;
        // Only a cover still showing must end flush at ProgressStrip::Width; a zero-width cover's
        // left edge is not checked.
        if (cover.width > 0) {
            EXPECT_EQ(cover.left + cover.width, ProgressStrip::Width) << counter;
        }
        previousWidth = cover.width;
    }
}

}  // namespace
}  // namespace zt
