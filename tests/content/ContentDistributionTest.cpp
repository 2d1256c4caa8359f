// Content distribution over real folders: skip and replace, stop and resume at the exact
// pair, a failing copy, deletion of the sources only after a complete pass, and the
// refusals that keep a pass from deleting the only copy of the products.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "content/ContentFixture.h"
#include "config/core/TranslatedError.h"
#include "content/core/ContentDistribution.h"
#include "content/core/DistributionView.h"
#include "platform/Progress.h"

namespace zt::test {
namespace {

// The window's side of a pass; Stop is pressed when a chosen pair is selected.
class RecordingView : public DistributionView, public Progress {
public:
    // Counts how often the pass cleared the log.
    void clearLog() override { ++logClears; }
    void showFiles(const std::vector<std::string>& files) override { shownFiles = files; }
    // A negative folder is not recorded but is still compared with stopAt. Once set, stop stays
    // true until the test clears it, so every later stopRequested() call sees it.
    void select(int folder, int file) override
    {
        if (folder >= 0)
            selected.emplace_back(folder, file);
        if (stopAt && *stopAt == std::make_pair(folder, file))
            stop = true;
    }
    // Keeps only the latest counts, so after a pass they hold its final state.
    void showPairs(std::int64_t done, std::int64_t total) override
    {
        pairsDone = done;
        pairsTotal = total;
    }
    // The view is its own copy progress, so each position update of a copy reaches setPosition and
    // the whileCopying hook.
    Progress& copyProgress() override { return *this; }
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override
    {
        if (whileCopying)
            whileCopying();
    }
    bool stopRequested() const override { return stop; }

    int logClears = 0;
    std::vector<std::string> shownFiles;
    std::vector<std::pair<int, int>> selected;
    std::optional<std::pair<int, int>> stopAt;
    bool stop = false;
    std::function<void()> whileCopying;  // runs at each progress step of a copy
    // -1 shows that showPairs was never called.
    std::int64_t pairsDone = -1, pairsTotal = -1;
};

class ContentDistributionTest : public ::testing::Test, protected ContentFixture {
protected:
    // Two products that differ in extension case, plus a non-product text file. With the two
    // non-empty content folders, a full pass covers 2 × 2 = 4 pairs; the empty middle entry is not
    // counted in that total.
    ContentDistributionTest()
    {
        folder.write("download/405060.zip", "product 405060");
        folder.write("download/405061.ZIP", "product 405061");
        folder.write("download/notes.txt", "not a product");
        settings.contentFolders = {(folder / "srv1").string(), "", (folder / "srv2").string()};
        std::filesystem::create_directories(folder / "srv1");
        std::filesystem::create_directories(folder / "srv2");
        options.source = (folder / "download").string();
    }

    ContentDistribution distribution{context, log};
    RecordingLogSink log;
    RecordingView view;
    DistributionOptions options;
};

// notes.txt is neither copied nor deleted, so only .zip names, in any letter case, are treated as
// products. Sources are deleted only after every pair is done.
TEST_F(ContentDistributionTest, CopiesEveryProductIntoEveryFolderAndDeletesTheSources)
{
    options.deleteAfterCopy = true;
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
    for (const char* server : {"srv1", "srv2"}) {
        EXPECT_EQ(folder.read(std::string(server) + "/405060.zip"), "product 405060");
        EXPECT_EQ(folder.read(std::string(server) + "/405061.ZIP"), "product 405061");
        EXPECT_FALSE(std::filesystem::exists(folder / server / "notes.txt"));
    }
    EXPECT_EQ(view.shownFiles, (std::vector<std::string>{"405060.zip", "405061.ZIP"}));
    // 2 products × 2 non-empty folders = 4.
    EXPECT_EQ(view.pairsTotal, 4);
    EXPECT_EQ(view.pairsDone, 4);
    EXPECT_FALSE(std::filesystem::exists(folder / "download/405060.zip"));
    EXPECT_TRUE(std::filesystem::exists(folder / "download/notes.txt"));
    const std::string src = (folder / "download").string() + "/";
    const std::string srv1 = (folder / "srv1").string() + "/";
    EXPECT_TRUE(log.contains("Найдено 2 файлов"));
    EXPECT_TRUE(log.contains("Копирование " + src + "405060.zip --> " + srv1 + "405060.zip"));
    EXPECT_TRUE(log.contains("Копирование завершено!"));
    EXPECT_TRUE(log.contains("Удаляем " + src + "405061.ZIP"));
    EXPECT_EQ(log.lines().back(), "Готово!");
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно синхронизировал продукты по серверам."});
    EXPECT_EQ(soundsPlayed(), (std::vector<int>{7, 7, 3}));
}

// srv1 already holds 405060.ZIP, and the pass must treat it as the same product as 405060.zip.
// Skipping keeps its content, replacing overwrites it under the existing name, and neither creates
// a lowercase twin.
TEST_F(ContentDistributionTest, SkipOrReplaceAProductAlreadyInAFolderUnderAnyLetterCase)
{
    folder.write("srv1/405060.ZIP", "older copy");
    struct Case {
        bool skip;
        const char* expected;
    };
    // The replace case runs after the skip case on the same folder, so it proves the overwrite of
    // the still-old copy.
    for (const Case c : {Case{true, "older copy"}, Case{false, "product 405060"}}) {
        SCOPED_TRACE(c.skip ? "skip" : "replace");
        log.clear();
        options.skipExisting = c.skip;
        EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
        EXPECT_EQ(folder.read("srv1/405060.ZIP"), c.expected);
        EXPECT_FALSE(std::filesystem::exists(folder / "srv1/405060.zip"));
        EXPECT_EQ(log.contains("   Пропускаем 405060.zip"), c.skip);
    }
}

TEST_F(ContentDistributionTest, StopKeepsThePairAndResumeContinuesThereWithoutListingAgain)
{
    options.deleteAfterCopy = true;
    // Stop is raised when this pair is selected, so the pass ends there and the resume position
    // points at this pair rather than past it.
    view.stopAt = std::make_pair(1, 1);  // second folder, second file
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Stopped);
    EXPECT_EQ(distribution.resumeFolder(), 1);
    EXPECT_EQ(distribution.resumeFile(), 1);
    EXPECT_FALSE(log.contains("Копирование завершено!"));
    EXPECT_TRUE(events.texts().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "download/405060.zip")) << "a stopped pass deletes nothing";

    // A file that arrives after the stop must not join the resumed pass. resume reuses the stopped
    // pass's list, so shownFiles stays at 2 and srv2 never gets this file.
    folder.write("download/999999.zip", "arrived after the stop");
    // Clears the stop the view latched; otherwise the resumed pass would stop at once.
    view.stop = false;
    view.stopAt.reset();
    view.selected.clear();
    EXPECT_EQ(distribution.resume(options, view), PassOutcome::Completed);
    // Resume starts at the exact pair where the pass stopped, so that pair is copied rather than
    // skipped.
    EXPECT_EQ(view.selected.front(), std::make_pair(1, 1));
    EXPECT_EQ(view.shownFiles.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "srv2/999999.zip"));
    EXPECT_EQ(folder.read("srv2/405061.ZIP"), "product 405061");
    EXPECT_TRUE(log.contains("Копирование завершено!"));
}

TEST_F(ContentDistributionTest, AFailedCopyKeepsTheOldFileAndThePositionAndDeletesNothing)
{
    folder.write("srv2/405060.zip", "older copy");
    options.deleteAfterCopy = true;
    // A read-only target makes the copy into srv2 fail. Where the process can write anyway, a
    // plain file named srv2 replaces the folder to force the same failure.
    chmod((folder / "srv2").c_str(), 0555);
    const bool canStillWrite = access((folder / "srv2").c_str(), W_OK) == 0;  // root ignores modes
    if (canStillWrite) {
        chmod((folder / "srv2").c_str(), 0755);
        std::filesystem::remove_all(folder / "srv2");
        folder.write("srv2", "a file where the folder should be");
    }
    // srv2 is the second non-empty folder and the first file fails there, so the resume position
    // is folder 1, file 0.
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Failed);
    // Restores write permission so the old copy can be read and the folder cleaned up.
    chmod((folder / "srv2").c_str(), 0755);
    EXPECT_EQ(distribution.resumeFolder(), 1);
    EXPECT_EQ(distribution.resumeFile(), 0);
    EXPECT_TRUE(log.contains(
        "Не удалось скопировать файл. Проверьте правильность пути, а так же отстутствия требования пароля."));
    EXPECT_TRUE(log.contains(
        "Копирование прервано. Для вознобновления копирования, нажмите кнопку \"Вознобновить\"."));
    EXPECT_EQ(log.lines().back(), "Готово!");
    // The copy's own failure text is kept in the event log before the failure itself.
    ASSERT_EQ(events.texts().size(), 2u);
    EXPECT_TRUE(events.texts()[0].starts_with(TranslatedError::RecordPrefix)) << events.texts()[0];
    EXPECT_EQ(events.texts()[1], "Не смог синхронизировать продукты по серверам.");
    EXPECT_TRUE(std::filesystem::exists(folder / "download/405060.zip"));
    // The old copy can only be checked when the folder itself was left in place.
    if (!canStillWrite) {
        EXPECT_EQ(folder.read("srv2/405060.zip"), "older copy");
    }
}

// A product still being written into the source folder (by a download, by hand) must not
// reach the content folders half-written, nor be deleted as if it had.
TEST_F(ContentDistributionTest, AProductThatChangesWhileCopiedIsNeitherCommittedNorDeleted)
{
    options.deleteAfterCopy = true;
    folder.write("srv1/405060.zip", "older copy");
    folder.write("srv1/405061.ZIP", "older copy");
    std::string first;
    // During the first copy into folder 0, the hook rewrites the first listed product with longer
    // data. It does this only once, since first is no longer empty afterwards.
    view.whileCopying = [&] {
        if (first.empty() && !view.selected.empty() && view.selected.back() == std::make_pair(0, 0)) {
            first = view.shownFiles[0];
            folder.write("download/" + first, "product, newer and longer");
        }
    };
    // The source changed under the copy, so the pass fails. srv1 keeps its old copy and the source
    // keeps the new data.
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Failed);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(folder.read("srv1/" + first), "older copy");
    EXPECT_EQ(folder.read("download/" + first), "product, newer and longer");

    view.whileCopying = nullptr;
    // A fresh pass lists the files again, copies the now-stable data everywhere, and only then
    // deletes the source.
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
    EXPECT_EQ(folder.read("srv1/" + first), "product, newer and longer");
    EXPECT_EQ(folder.read("srv2/" + first), "product, newer and longer");
    EXPECT_FALSE(std::filesystem::exists(folder / "download" / first));
}

TEST_F(ContentDistributionTest, AProductThatChangesAfterItsCopiesIsKeptForTheNextPass)
{
    options.deleteAfterCopy = true;
    bool changed = false;
    view.whileCopying = [&] {
        // While the last pair is copied, the first product (copied everywhere already) changes.
        if (!changed && !view.selected.empty() && view.selected.back() == std::make_pair(1, 1)) {
            changed = true;
            folder.write("download/" + view.shownFiles[0], "changed after its copies");
        }
    };
    // The pass still completes. The first product no longer matches what was copied, so its source
    // is kept, while the unchanged second product is deleted.
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
    EXPECT_EQ(folder.read("download/" + view.shownFiles[0]), "changed after its copies");
    EXPECT_FALSE(std::filesystem::exists(folder / "download" / view.shownFiles[1]));

    view.whileCopying = nullptr;
    // The next pass carries the changed content out and only then deletes the source.
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
    EXPECT_EQ(folder.read("srv2/" + view.shownFiles[0]), "changed after its copies");
    EXPECT_FALSE(std::filesystem::exists(folder / "download" / view.shownFiles[0]));
}

TEST_F(ContentDistributionTest, RefusesAnEmptySourceAndAContentFolderThatIsTheSource)
{
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> folders;
    };
    // The source folder spelled through "..", so refusing it needs resolved paths, not a text
    // comparison.
    const std::string sourceSpelledOtherwise = (folder / "download/../download").string();
    for (const Case& c : {Case{"empty source", "", {(folder / "srv1").string()}},
                          Case{"folder is the source", (folder / "download").string(),
                               {(folder / "srv1").string(), sourceSpelledOtherwise}}}) {
        SCOPED_TRACE(c.name);
        settings.contentFolders = c.folders;
        options.source = c.source;
        options.skipExisting = true;
        options.deleteAfterCopy = true;
        // Refused before any copy or delete: the source product stays and srv1 gets nothing.
        EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Refused);
        EXPECT_TRUE(std::filesystem::exists(folder / "download/405060.zip"));
        EXPECT_FALSE(std::filesystem::exists(folder / "srv1/405060.zip"));
    }
}

TEST_F(ContentDistributionTest, AMissingSourceFolderFindsNothingAndCompletes)
{
    // A source that does not exist counts as an empty list rather than a failure, and the log has
    // exactly three lines.
    options.source = (folder / "nowhere").string();
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Найдено 0 файлов", "Копирование завершено!", "Готово!"}));
}

TEST_F(ContentDistributionTest, WindowsContentFoldersAreMappedAndAnUnmappedOneIsLeftOutByName)
{
    // Windows paths are mapped by prefix through pathMap. Letter case and a trailing backslash do
    // not matter, so both the D: and d: entries land under content. E: has no mapping; it is
    // logged and left out without refusing the pass.
    settings.contentFolders = {"D:\\Content\\Disk1\\", "E:\\Content\\", "d:\\content\\disk2"};
    settings.pathMap = {{"D:\\Content", (folder / "content").string()}, {"C:\\Zarvel", (folder / "zarvel").string()}};
    std::filesystem::create_directories(folder / "content/Disk1");
    std::filesystem::create_directories(folder / "content/disk2");
    folder.write("zarvel/Download/405070.zip", "product 405070");
    options.source = "C:\\Zarvel\\Download\\";
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Completed);
    EXPECT_EQ(folder.read("content/Disk1/405070.zip"), "product 405070");
    EXPECT_EQ(folder.read("content/disk2/405070.zip"), "product 405070");
    EXPECT_TRUE(log.contains("Путь Windows \"E:\\Content\\\" не сопоставлен с папкой этого компьютера. Укажите папку в "
                             "настройках программы, на вкладке \"Пути Windows\". Эта папка с контентом пропущена."));

    // An unmapped source, unlike an unmapped content folder, refuses the whole pass.
    options.source = "F:\\Download\\";
    EXPECT_EQ(distribution.freshPass(options, view), PassOutcome::Refused);
    EXPECT_TRUE(log.contains("Путь Windows \"F:\\Download\\\" не сопоставлен с папкой этого компьютера. Укажите папку в "
                             "настройках программы, на вкладке \"Пути Windows\". Распределение не начато."));
}

}  // namespace
}  // namespace zt::test
