// The self-update's core on the shared fixture: the version split, the change-list page,
// the version check by CheckUpdate and access level, the activation check, and the
// download branches with a scripted fetcher.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/SqlText.h"
#include "common/TextFile.h"
#include "dbservice/core/ChangeListPage.h"
#include "dbservice/core/ProgramVersionText.h"
#include "dbservice/core/SelfUpdate.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

// Session default; one check-version case swaps in an empty string to stand for local mode.
const std::string Central = "Provider=SQLOLEDB.1;Data Source=central;Initial Catalog=ZarvelToolKit";

// Stores every call in order so tests can compare what was shown and how often.
class RecordingView : public UpdateView {
public:
    void showLatestVersion(const std::string& version) override { latest.push_back(version); }
    void showNewChanges(std::size_t count) override { newChanges.push_back(count); }
    void showChangeListChoice(ChangeList list) override { choices.push_back(list); }
    void showPage(const std::string& html) override { pages.push_back(html); }
    void endProgram() override { ended = true; }

    std::vector<std::string> latest;
    std::vector<std::size_t> newChanges;
    std::vector<ChangeList> choices;
    std::vector<std::string> pages;
    bool ended = false;
};

// Puts the scripted bytes under each local name, or reports the failure it is told to.
class ScriptedFetcher : public UpdateFetcher {
public:
    explicit ScriptedFetcher(const std::filesystem::path& folder) : folder_(folder) {}
    // For each index of `saveAs`, writes the bytes served under needFiles[i] to that local name;
    // unserved files are not written, and `reportFailure` is returned whatever was written.
    bool fetch(const std::vector<std::string>& needFiles, const std::vector<std::string>& saveAs) override
    {
        requests.push_back({needFiles, saveAs});
        for (std::size_t i = 0; i < saveAs.size(); ++i) {
            const auto found = served.find(needFiles[i]);
            if (found != served.end())
                std::ofstream(folder_ / saveAs[i], std::ios::binary) << found->second;
        }
        return reportFailure;
    }

    std::map<std::string, std::string> served;
    bool reportFailure = false;
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> requests;

private:
    std::filesystem::path folder_;
};

class SelfUpdateTest : public ::testing::Test, protected AppFixture {
protected:
    // The Addresses.ini WebHost is where the manual download addresses in the failure dialogs
    // begin.
    SelfUpdateTest()
    {
        session.programVersion = "7.5.41.295";
        session.centralConnectionString = Central;
        session.levelAccess = "5";
        folder.write("Addresses.ini", "WebHost=http://update.example:8080\r\n");
    }

    void answerLatest(const std::string& version)
    {
        sql.answer(SelfUpdate::latestVersionStatement(), {"Version"}, {{SqlValue(version)}});
    }
    // Every scripted row belongs to version 7.5.42, and the reply is bound to the NewBuild
    // statement.
    void answerNewChanges(std::size_t rows)
    {
        std::vector<SqlRow> records;
        for (std::size_t i = 0; i < rows; ++i)
            records.push_back({SqlValue("Исправлено"), SqlValue("change " + std::to_string(i)), SqlValue("7.5.42")});
        sql.answer(module.changeListStatement(ChangeList::NewBuild), {"ChangeType", "ChangeText", "Ver"}, records);
    }
    // An owner-executable script under the updater's name, which the install-now path starts.
    void installUpdater()
    {
        std::filesystem::permissions(folder.write("zarvel-updater", "#!/bin/sh\n"), std::filesystem::perms::owner_all);
    }

    SelfUpdate module{context, "7.5.41.295", 4242};
    RecordingView view;
    ScriptedFetcher fetcher{folder.path()};
};

// Splits at the third dot: "1.2.3.4.5" gives current "1.2.3" and build "4.5"; with fewer than four
// parts the whole text is current and the build is "0".
TEST(ProgramVersionText, SplitsAtTheThirdDot)
{
    struct Case {
        const char* version;
        const char* current;
        const char* build;
    };
    const Case cases[] = {
        {"7.5.41.295", "7.5.41", "295"}, {"1.0.0.1", "1.0.0", "1"}, {"1.2.3.4.5", "1.2.3", "4.5"},
        {"7.5.41", "7.5.41", "0"},       {"7", "7", "0"},           {"", "", "0"},
    };
    for (const Case& c : cases) {
        const auto split = ProgramVersionText::split(c.version);
        EXPECT_EQ(split.current, c.current) << c.version;
        EXPECT_EQ(split.build, c.build) << c.version;
    }
}

TEST(ChangeListPage, TheTypeHeadingIsNotRepeatedAcrossVersions)
{
    // The type heading is written only when the type changes from the previous row, so b2 under
    // 1.1 follows B from 1.0 with no heading of its own.
    const std::string page = ChangeListPage::compose({{"A", "a1", "1.0"}, {"B", "b1", "1.0"}, {"B", "b2", "1.1"}});
    EXPECT_EQ(page,
              "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0>"
              "<hr><h2><p align=center><font color = Lime>Версия 1.0</font></P></h2>"
              "<br><font color = Orange>A:</font><br><font color = yellow> - a1<br>"
              "<br><font color = Orange>B:</font><br><font color = yellow> - b1<br>"
              "<hr><h2><p align=center><font color = Lime>Версия 1.1</font></P></h2>"
              "<font color = yellow> - b2<br>"
              "</body></html>");
    // No rows leaves only the html and body wrapper.
    EXPECT_EQ(ChangeListPage::compose({}), "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0></body></html>");
}

TEST(ChangeListPage, TextsFromTheServerCannotAddMarkup)
{
    // All three fields go through escaping of <, >, & and ".
    const std::string page = ChangeListPage::compose({{"<b>Новое</b>", "x < y & \"z\" <script>", "1.0\"><img"}});
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;Новое&lt;/b&gt;:"), std::string::npos);
    EXPECT_NE(page.find(" - x &lt; y &amp; &quot;z&quot; &lt;script&gt;<br>"), std::string::npos);
    EXPECT_NE(page.find("Версия 1.0&quot;&gt;&lt;img"), std::string::npos);
}

TEST_F(SelfUpdateTest, StatementsCarryTheVersionAndBuildAsSafeValues)
{
    EXPECT_EQ(SelfUpdate::latestVersionStatement(),
              "Use ZarvelToolKit\r\nSELECT Version FROM Info Where NameProgram like \r\n'ZarvelToolKit'");
    EXPECT_EQ(module.changeListStatement(ChangeList::ThisBuild),
              "Use ZarvelToolKit\r\nSELECT ChangeType, ChangeText,Ver FROM ChangesZarvelToolKit Where Ver like "
              "'7.5.41'\r\nOrder by Ver,ChangeType");
    EXPECT_EQ(module.changeListStatement(ChangeList::NewBuild),
              "Use ZarvelToolKit\r\nSELECT ChangeType, ChangeText,Ver FROM ChangesZarvelToolKit WHERE ChangeID > "
              "295\r\nOrder by Ver,ChangeType");
    EXPECT_EQ(module.changeListStatement(ChangeList::Full),
              "Use ZarvelToolKit\r\nSELECT ChangeType as Тип_Изменений, ChangeText as Описание_Изменений,Ver FROM "
              "ChangesZarvelToolKit \r\nOrder by Ver,ChangeType");

    // The third dot splits this into current "7_5'%.41.9" and build "2 or 1=1"; in the LIKE
    // literal _ and % become [_] and [%] and the quote is doubled, while the build, placed as a
    // number after "ChangeID >", is refused with SqlInputError.
    SelfUpdate odd(context, "7_5'%.41.9.2 or 1=1", 1);
    EXPECT_EQ(odd.changeListStatement(ChangeList::ThisBuild),
              "Use ZarvelToolKit\r\nSELECT ChangeType, ChangeText,Ver FROM ChangesZarvelToolKit Where Ver like "
              "'7[_]5''[%].41.9'\r\nOrder by Ver,ChangeType");
    EXPECT_THROW(odd.changeListStatement(ChangeList::NewBuild), SqlInputError);
}

TEST_F(SelfUpdateTest, CheckVersionFollowsTheSettingAndTheAccessLevel)
{
    struct Case {
        const char* name;
        UpdateMode mode;
        const char* level;
        const char* latest;  // null: nothing may be fetched
        bool notice;
        bool download;
        const char* central = Central.c_str();
    };
    // Manual mode, levels 0 and 1 and an empty central string leave nothing queried, so the
    // version stays "0"; 7.5.40 still counts as new because it differs from 7.5.41, and Automatic
    // fetches once without a notice.
    const Case cases[] = {
        {"manual update", UpdateMode::Manual, "5", nullptr, false, false},
        {"level 1", UpdateMode::Notify, "1", nullptr, false, false},
        {"level 0", UpdateMode::Automatic, "0", nullptr, false, false},
        {"no central server (local mode)", UpdateMode::Automatic, "5", nullptr, false, false, ""},
        {"the same version", UpdateMode::Notify, "2", "7.5.41", false, false},
        {"an older version is still new", UpdateMode::Notify, "5", "7.5.40", true, false},
        {"automatic download", UpdateMode::Automatic, "5", "7.5.42", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so settings, answers and scripted SQL do not carry over.
        AppFixture app;
        app.settings.checkUpdate = c.mode;
        app.session.levelAccess = c.level;
        app.session.centralConnectionString = c.central;
        app.dialogs.answerAlways(2);  // closes every question without "Да"
        SelfUpdate check(app.context, "7.5.41.295", 1);
        RecordingView shown;
        ScriptedFetcher files(app.folder.path());
        if (c.latest) {
            app.sql.answer(SelfUpdate::latestVersionStatement(), {"Version"}, {{SqlValue(c.latest)}});
            app.sql.answer(check.changeListStatement(ChangeList::NewBuild), {"ChangeType", "ChangeText", "Ver"},
                           {{SqlValue("A"), SqlValue("a"), SqlValue("7.5.42")}, {SqlValue("A"), SqlValue("b"), SqlValue("7.5.42")}});
        }

        check.checkVersion(shown, files);

        EXPECT_EQ(check.latestVersion(), c.latest ? c.latest : "0");
        // A new-changes count of 2 (the two scripted rows) and the NewBuild choice appear only
        // when the latest version differs from "7.5.41".
        const bool differs = c.latest && std::string(c.latest) != "7.5.41";
        EXPECT_EQ(shown.newChanges, differs ? std::vector<std::size_t>{2} : std::vector<std::size_t>{});
        EXPECT_EQ(shown.choices, differs ? std::vector<ChangeList>{ChangeList::NewBuild} : std::vector<ChangeList>{});
        const auto lines = app.dialogs.firstLines();
        EXPECT_EQ(!lines.empty() && lines.front().starts_with("Доступная новая версия"), c.notice);
        EXPECT_EQ(files.requests.size(), c.download ? 1u : 0u);
    }
}

TEST_F(SelfUpdateTest, ActivationAsksOnceBeforeConnectingAndNotAfterTheVersionIsKnown)
{
    // Declining the question before connecting leaves the version "0", sends no statement and
    // shows one empty page.
    dialogs.thenAnswer(3);  // "Нет"
    module.activate(view);
    EXPECT_EQ(module.latestVersion(), "0");
    EXPECT_TRUE(sql.statements().empty());
    ASSERT_EQ(view.pages.size(), 1u);
    EXPECT_EQ(view.pages[0], ChangeListPage::EmptyPage);

    answerLatest("7.5.42");
    answerNewChanges(3);
    // Accepting now sends the version query and the NewBuild change list.
    dialogs.thenAnswer(1);
    module.activate(view);
    EXPECT_EQ(view.latest, std::vector<std::string>{"7.5.42"});
    EXPECT_EQ(view.newChanges, std::vector<std::size_t>{3});
    EXPECT_NE(view.pages.back().find(" - change 2<br>"), std::string::npos);

    module.activate(view);  // known now: no question, no statement
    // Two dialogs and two statements in all: the third activation added neither.
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(sql.statements().size(), 2u);
    EXPECT_EQ(view.pages.back(), ChangeListPage::EmptyPage);
}

TEST_F(SelfUpdateTest, ChoosingTheItemShownAgainLoadsNothing)
{
    answerNewChanges(1);
    // The second choice of the item already shown sends no statement and shows no page.
    module.selectChangeList(ChangeList::NewBuild, view);
    module.selectChangeList(ChangeList::NewBuild, view);
    EXPECT_EQ(sql.statements().size(), 1u);
    EXPECT_EQ(view.pages.size(), 1u);
}

TEST_F(SelfUpdateTest, AFailedCentralQueryKeepsTheVersionUnknownAndSaysWhy)
{
    sql.fail(SelfUpdate::latestVersionStatement(), "Invalid object name 'Info'.");
    // One answer for the question before connecting and one for the error dialog that follows.
    dialogs.thenAnswer(1).thenAnswer(1);
    module.activate(view);
    EXPECT_EQ(module.latestVersion(), "0");
    const DialogRequest error = dialogs.shown().back();
    EXPECT_EQ(error.caption, "Ошибка");
    EXPECT_EQ(error.lines.back(), "Invalid object name 'Info'.");
}

TEST_F(SelfUpdateTest, FailedDownloadsTakeTheFailureBranch)
{
    struct Case {
        const char* name;
        bool reported;
        const char* served;  // null: nothing arrives
        UpdateChannel channel;
        const char* record;
        const char* address;
    };
    // Three ways a download fails: the fetcher reports failure though bytes arrived, nothing
    // arrives, or an empty file arrives; the address ends in ZarvelIKBeta.zip for the beta
    // channel.
    const Case cases[] = {
        {"the window reports a failure", true, "partial", UpdateChannel::Release, "Не смог скачать обновление",
         "HTTP://update.example:8080/ZarvelIK/ZarvelIK.zip"},
        {"nothing arrived, no failure reported", false, nullptr, UpdateChannel::Release,
         "Не смог скачать обновление", "HTTP://update.example:8080/ZarvelIK/ZarvelIK.zip"},
        {"an empty file arrived", false, "", UpdateChannel::Beta, "Не смог скачать Бета-Версию",
         "HTTP://update.example:8080/ZarvelIK/ZarvelIKBeta.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An older archive is put in place each round so the test can show a failed download
        // leaves no ZarvelIK.zip behind at all.
        folder.write("ZarvelIK.zip", "an older archive");
        ScriptedFetcher files(folder.path());
        files.reportFailure = c.reported;
        if (c.served)
            files.served[SelfUpdate::serverPath(c.channel)] = c.served;
        dialogs.thenAnswer(1);

        EXPECT_EQ(module.downloadProgram(c.channel, view, files), SelfUpdate::DownloadResult::Failed);

        EXPECT_FALSE(std::filesystem::exists(folder / "ZarvelIK.zip"));
        EXPECT_FALSE(std::filesystem::exists(folder / "Update.now"));
        EXPECT_EQ(events.texts().back(), c.record);
        const DialogRequest shown = dialogs.shown().back();
        EXPECT_EQ(shown.caption, "Ошибка");
        EXPECT_EQ(shown.caption1, "Ок");
        EXPECT_EQ(shown.lines,
                  (std::vector<std::string>{
                      "Не удалось скачать обновление. Проверьте наличие с Интернетом и настройки вашего FireWall.",
                      "Если не можете скачать обновление через программу, попробуйте скачать вручную по следующему "
                      "адресу:",
                      c.address}));
    }
}

TEST_F(SelfUpdateTest, AfterClosingTheProgramWritesTheMarker)
{
    answerLatest("7.5.42");
    answerNewChanges(0);
    dialogs.thenAnswer(1);
    module.activate(view);
    fetcher.served["ZarvelIK\\ZarvelIK.zip"] = "the release";
    // Answer 3 is the "После закрытия программы" button, which writes the Update.now marker and
    // neither starts the updater nor ends the program.
    dialogs.thenAnswer(3);

    EXPECT_EQ(module.downloadNewVersion(view, fetcher), SelfUpdate::DownloadResult::AtExit);

    ASSERT_EQ(fetcher.requests.size(), 1u);
    // The server name uses backslashes under ZarvelIK; the local name is the bare file name.
    EXPECT_EQ(fetcher.requests[0].first, std::vector<std::string>{"ZarvelIK\\ZarvelIK.zip"});
    EXPECT_EQ(fetcher.requests[0].second, std::vector<std::string>{"ZarvelIK.zip"});
    EXPECT_EQ(events.texts().back(), "Успешно скачал обновление Зарвел-Информационный комплекс 7.5.42");
    const DialogRequest asked = dialogs.shown().back();
    EXPECT_EQ(asked.lines, (std::vector<std::string>{"Архив с новой версии успешно скачан в папку с программой. "
                                                     "Рекомендуется установить данное обновление немедленно.",
                                                     "Хотите установить новую версию?"}));
    EXPECT_EQ(asked.caption1, "Да");
    EXPECT_EQ(asked.caption3, "После закрытия программы");
    EXPECT_EQ(TextFile::readLines(folder / "Update.now"), std::vector<std::string>{UpdateMarker::Text});
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_FALSE(view.ended);
}

TEST_F(SelfUpdateTest, InstallNowHandsOverToTheUpdaterAndEndsTheProgram)
{
    installUpdater();
    fetcher.served["ZarvelIK\\ZarvelIKBeta.zip"] = "the beta";
    folder.write("ZarvelIK.zip", "the release");
    dialogs.thenAnswer(1).thenAnswer(1);  // the beta question, then "Да"

    EXPECT_EQ(module.downloadBeta(view, fetcher), SelfUpdate::DownloadResult::InstallNow);

    EXPECT_EQ(folder.read("ZarvelIK.zip"), "the beta") << "the beta replaces the release archive";
    // The version in the record is "0" because nothing in this test fetched the latest version.
    EXPECT_EQ(events.texts().back(), "Успешно скачал бета-версию Зарвел-Информационный комплекс 0");
    EXPECT_EQ(dialogs.shown().back().lines.front(), "Архив Бета-версии успешно скачан в папку с программой. ");
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, (folder / "zarvel-updater").string());
    EXPECT_EQ(launcher.started[0].arguments.back(), "--restart");
    // The marker stays after the updater is started with --restart.
    EXPECT_TRUE(std::filesystem::exists(folder / "Update.now")) << "a killed updater is tried again at the next start";
    EXPECT_TRUE(view.ended);
}

TEST_F(SelfUpdateTest, InstallNowWithoutTheUpdaterSaysSoAndKeepsTheProgramRunning)
{
    fetcher.served["ZarvelIK\\ZarvelIK.zip"] = "the release";
    dialogs.thenAnswer(1).thenAnswer(1);  // "Да", then the failure (the version is not known: it counts as new)

    // With no updater file the outcome is Failed: nothing is started, no marker is written, and
    // the program keeps running.
    EXPECT_EQ(module.downloadNewVersion(view, fetcher), SelfUpdate::DownloadResult::Failed);

    EXPECT_TRUE(launcher.started.empty());
    EXPECT_FALSE(view.ended);
    EXPECT_FALSE(std::filesystem::exists(folder / "Update.now"));
    EXPECT_NE(dialogs.shown().back().lines.front().find("не найдена программа обновления"), std::string::npos);
}

TEST_F(SelfUpdateTest, RedownloadOfTheSameVersionAndTheBetaAskFirst)
{
    answerLatest("7.5.41");
    answerNewChanges(0);
    dialogs.thenAnswer(1);
    module.activate(view);
    EXPECT_TRUE(view.newChanges.empty()) << "the same version: no count of new changes";

    dialogs.thenAnswer(3);
    // The latest version equals this one, so redownloading first asks, and answer 3 declines
    // without a fetch.
    EXPECT_EQ(module.downloadNewVersion(view, fetcher), SelfUpdate::DownloadResult::Declined);
    EXPECT_EQ(dialogs.shown().back().lines.front(), "Вы уже имеете самую посленюю выложенную версию. Перекачать архив? ");
    dialogs.thenAnswer(3);
    // The beta also asks first; neither declined download reached the fetcher.
    EXPECT_EQ(module.downloadBeta(view, fetcher), SelfUpdate::DownloadResult::Declined);
    EXPECT_TRUE(fetcher.requests.empty());
}

TEST_F(SelfUpdateTest, ALocalBaseDownloadCountsOnlyWhenTheArchiveArrived)
{
    folder.write("LocalBase.zip", "yesterday's");
    dialogs.answerAlways(1);
    // The old LocalBase.zip is removed before fetching, so a stale file cannot count as a
    // download.
    EXPECT_FALSE(module.downloadLocalBase(fetcher)) << "nothing arrived; the stale archive does not count";
    EXPECT_FALSE(std::filesystem::exists(folder / "LocalBase.zip"));
    EXPECT_EQ(events.texts().back(), "Не смог скачать локальную базу");

    // Only once the fetcher serves bytes under ZarvelIK\LocalBase.zip does the download succeed
    // and the new content replace the old.
    fetcher.served["ZarvelIK\\LocalBase.zip"] = "today's";
    EXPECT_TRUE(module.downloadLocalBase(fetcher));
    EXPECT_EQ(fetcher.requests.back().second, std::vector<std::string>{"LocalBase.zip"});
    EXPECT_EQ(folder.read("LocalBase.zip"), "today's");
}

}  // namespace
}  // namespace zt::test
