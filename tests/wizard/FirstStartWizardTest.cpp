// The first-start wizard's logic: the branch test with one or several branches, the
// choice of a branch, the connection method, and the save that writes Settings.ini and
// the profile exactly as the pages show them.

#include <gtest/gtest.h>

#include "WizardFixture.h"
#include "config/core/ConnectionStrings.h"

namespace zt {
namespace {

using Status = FirstStartWizard::TestStatus;

// Each test gets a fresh WizardFixture, with its fake SQL server, settings, session and profile,
// and a wizard built over it. f is declared before wizard, so it is constructed first and its
// members exist when the wizard takes them.
class Wizard : public testing::Test {
protected:
    // Runs a connection test as the page does: prepareTest builds the connection string from the
    // fields, runTest queries the fake server, and applyTest hands the outcome to the wizard. The
    // default password holds a semicolon, which the typed-server test expects written unchanged.
    FirstStartWizard::TestOutcome test(const std::string& server = "branch-sql", const std::string& login = "sa",
                                       const std::string& password = "p;w")
    {
        const std::string connection = wizard.prepareTest(server, login, password);
        wizard.applyTest(FirstStartWizard::runTest(f.sql, connection));
        return wizard.lastTest();
    }

    test::WizardFixture f;
    // chooseMethod switches between these two central servers, the internet one listed first.
    FirstStartWizard wizard{f.context, f.service, {test::WizardFixture::InternetServer, test::WizardFixture::IntranetServer}};
};

struct TestCase {
    const char* name;
    std::vector<RegisteredBranch> branches;
    // When set, the branch query fails instead of being answered.
    bool fails;
    Status status;
    std::string caption;
    bool pageComplete;
    std::string filialId;  // the branch number afterwards
};

void PrintTo(const TestCase& c, std::ostream* os) { *os << c.name; }

class WizardTest : public Wizard, public testing::WithParamInterface<TestCase> {};

TEST_P(WizardTest, GivesCaptionNextButtonAndBranchNumber)
{
    const TestCase& c = GetParam();
    // A failing query returns a login error text; otherwise the fake answers with the case's
    // branch list.
    if (c.fails)
        f.sql.fail(ChooseFilial::statement(), "Login failed for user 'sa'.");
    else
        f.answerBranches(c.branches);

    const auto outcome = test();

    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(FirstStartWizard::testCaption(outcome.status), c.caption);
    // connectionPageComplete is what enables the Next button.
    EXPECT_EQ(wizard.connectionPageComplete(), c.pageComplete);
    EXPECT_EQ(f.session.filialId, c.filialId);
}

// With one or two branches the first, 42, is taken. With none, or on failure, the branch number
// stays empty and the page incomplete.
INSTANTIATE_TEST_SUITE_P(
    Answers, WizardTest,
    testing::Values(
        TestCase{"OneBranch", {{"Северный филиал", "42"}}, false, Status::OneBranch, "Успех", true, "42"},
        TestCase{"TwoBranches",
                 {{"Северный филиал", "42"}, {"Южный филиал", "43"}},
                 false,
                 Status::SeveralBranches,
                 "Успех",
                 true,
                 "42"},
        TestCase{"NoBranch", {}, false, Status::NoBranches, "Нет филиалов!", false, ""},
        TestCase{"Failure", {}, true, Status::Failed, "Ошибка!", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wizard, TestsWithTheTypedServerAndPutsItIntoEveryDatabase)
{
    f.answerBranches({{"Северный филиал", "42"}});
    // The typed fields make one string, used both for the test query and for every database entry.
    test("branch-sql", "sa", "p;w");

    const std::string typed = "Data Source=branch-sql;User ID=sa;Password=p;w;";
    // The query runs with the fixed prefix in front; the profile entries store the typed part
    // alone.
    EXPECT_EQ(f.sql.recorded().at(0).connectionString, ConnectionStrings::prefix() + typed);
    for (const char* database : {"ContingentF", "dbDictionary", "dbProgress", "Libary", "dbMetaData"})
        EXPECT_EQ(f.profile.value(database), typed) << database;
}

TEST_F(Wizard, ChoosingTheSecondBranchSetsItsNumberAndALaterTestStartsOver)
{
    f.answerBranches({{"Северный филиал", "42"}, {"Южный филиал", "43"}});
    test();
    // Index 1 is the second branch in list order.
    wizard.chooseBranch(1);
    EXPECT_EQ(f.session.filialId, "43");

    test::WizardFixture other;  // a second server with no branches
    other.answerBranches({});
    // This outcome comes from a second fake with no branches, so the wizard's branch list is
    // replaced by an empty one.
    wizard.applyTest(FirstStartWizard::runTest(other.sql, "other"));
    EXPECT_FALSE(wizard.connectionPageComplete());
    // Choosing from the empty list changes nothing, so the branch number stays 43.
    wizard.chooseBranch(1);  // the old list is gone
    EXPECT_EQ(f.session.filialId, "43");
}

TEST_F(Wizard, LeavingTheConnectionPageUsesTheFieldsAsTheyAreThen)
{
    // The values given when leaving the page are stored, whatever the last test used.
    wizard.leaveConnectionPage("other-sql", "admin", "secret");
    EXPECT_EQ(f.profile.value("dbTransport"), "Data Source=other-sql;User ID=admin;Password=secret;");
    // Entries that are folders, not databases, stay empty.
    EXPECT_EQ(f.profile.value("PathTempRORUD"), "") << "the folder entry is not a database";
}

TEST_F(Wizard, TheMethodChoosesTheAccessCodeAndTheCentralServer)
{
    // Internet gives access level 0 and the internet server; Zivozi gives level 1 and the intranet
    // server. Both addresses pass through intranetCentral.
    wizard.chooseMethod(FirstStartWizard::ConnectionMethod::Internet);
    EXPECT_EQ(f.settings.levelAccess, "0");
    EXPECT_EQ(f.session.centralConnectionString, ConnectionStrings::intranetCentral(test::WizardFixture::InternetServer));

    wizard.chooseMethod(FirstStartWizard::ConnectionMethod::Zivozi);
    EXPECT_EQ(f.settings.levelAccess, "1");
    EXPECT_EQ(f.session.centralConnectionString, ConnectionStrings::intranetCentral(test::WizardFixture::IntranetServer));
}

TEST(WizardCentralServers, ComeFromAddressesIniOrTheDefaults)
{
    test::TempFolder folder;
    // An empty folder has no Addresses.ini, so both addresses take their defaults.
    const CentralServerAddresses defaults = CentralServerAddresses::load(folder.path());
    EXPECT_EQ(defaults.internet, CentralServerAddresses::DefaultInternet);
    EXPECT_EQ(defaults.intranet, ConnectionStrings::DefaultIntranetServer);

    // With CRLF-ended lines, the internet address comes from CentralServer and the intranet one
    // from IntranetServer; WebHost feeds neither field.
    folder.write("Addresses.ini", "WebHost=http://127.0.0.1\r\nIntranetServer=127.0.0.1,1433\r\nCentralServer=127.0.0.1,1434\r\n");
    const CentralServerAddresses local = CentralServerAddresses::load(folder.path());
    EXPECT_EQ(local.internet, "127.0.0.1,1434");
    EXPECT_EQ(local.intranet, "127.0.0.1,1433");
}

TEST_F(Wizard, TheContentPathBecomesTheOnlyContentFolder)
{
    f.settings.contentFolders = {"/old/a/", "/old/b/"};
    // The path replaces the whole list and gains a trailing slash; an empty path empties the list.
    wizard.setContentPath("/srv/content/internal");
    EXPECT_EQ(f.settings.contentFolders, std::vector<std::string>{"/srv/content/internal/"});
    wizard.setContentPath("");
    EXPECT_TRUE(f.settings.contentFolders.empty());
}

// The whole path through the pages: two branches, the second chosen, the intranet
// method, and the save with the automation page as the user left it.
struct SaveCase {
    const char* name;
    FirstStartWizard::Automation automation;  // the boxes as shown when saving
    // Passed to prepareSave as the sounds choice.
    bool sounds;
    std::map<std::string, std::string> expected;  // keys of Settings.ini
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class WizardSave : public Wizard, public testing::WithParamInterface<SaveCase> {};

TEST_P(WizardSave, WritesSettingsAndProfileAsThePagesShowThem)
{
    const SaveCase& c = GetParam();
    f.answerBranches({{"Северный филиал", "42"}, {"Южный филиал", "43"}});
    // The user ID query for branch 43 is answered with 7001, which must end up as UserID in
    // Settings.ini.
    f.sql.answer(test::WizardFixture::userIdStatement("43"), {"UserID"}, {{SqlValue("7001")}});

    test();
    wizard.chooseBranch(1);
    wizard.leaveConnectionPage("branch-sql", "sa", "secret");
    wizard.setContentPath("/srv/content/internal");
    wizard.chooseMethod(FirstStartWizard::ConnectionMethod::Zivozi);
    wizard.automation() = c.automation;
    ASSERT_TRUE(FirstStartWizard::canSave("Главный"));
    // canSave is asserted first. prepareSave fills the settings in memory, and writeFiles writes
    // both files and reports success.
    wizard.prepareSave("Главный", c.sounds);
    ASSERT_TRUE(wizard.writeFiles());

    const auto settings = f.keyValues("Settings.ini");
    EXPECT_EQ(settings.at("UserID"), "7001");
    EXPECT_EQ(settings.at("ProfileDefault"), "Главный");
    EXPECT_EQ(settings.at("LevelAccess"), "1");
    EXPECT_EQ(settings.at("ContentRORUD00"), "/srv/content/internal/");
    // Besides the keys shared by every case, only the keys a case lists are checked.
    for (const auto& [key, value] : c.expected)
        EXPECT_EQ(settings.at(key), value) << key;
    // The last query went to the central intranet server, the one the Zivozi method chose.
    EXPECT_EQ(f.sql.recorded().back().connectionString,
              ConnectionStrings::intranetCentral(test::WizardFixture::IntranetServer));

    // The profile file is named after the profile passed to prepareSave.
    const auto profile = f.keyValues("Profiles/Profile_Главный.ini");
    EXPECT_EQ(profile.at("ContingentF"), "Data Source=branch-sql;User ID=sa;Password=secret;");
    EXPECT_EQ(profile.at("dbRORUDResult"), "Data Source=branch-sql;User ID=sa;Password=secret;");
}

// The untouched defaults give CheckUpdate 2 and SoundOn 0. Turning sounds on adds the sound switch
// and the sound file entries.
INSTANTIATE_TEST_SUITE_P(
    Pages, WizardSave,
    testing::Values(
        SaveCase{"AutomationUntouched",
                 {},
                 false,
                 {{"CheckVersionBase", "1"}, {"CheckVersionProg", "1"}, {"CheckUpdate", "2"}, {"SoundOn", "0"}}},
        SaveCase{"BaseVersionsCleared",
                 {true, false, true},
                 false,
                 {{"CheckVersionBase", "0"}, {"CheckVersionProg", "1"}}},
        SaveCase{"AllCleared",
                 {false, false, false},
                 false,
                 {{"CheckVersionBase", "0"}, {"CheckVersionProg", "0"}, {"CheckUpdate", "0"}}},
        SaveCase{"WithSounds",
                 {},
                 true,
                 {{"SoundOn", "1"}, {"Sound01On", "1"}, {"SoundFile01", "MAX_Ready.wav"},
                  {"SoundFile05", "MAX_SelectToSide.wav"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wizard, ANewVersionBoxTickedTurnsManualUpdatesIntoNotification)
{
    // With the automation left at its defaults, Manual becomes Notify while Automatic stays as it
    // is.
    f.settings.checkUpdate = UpdateMode::Manual;
    wizard.prepareSave("Default", false);
    EXPECT_EQ(f.settings.checkUpdate, UpdateMode::Notify);
    f.settings.checkUpdate = UpdateMode::Automatic;
    wizard.prepareSave("Default", false);
    EXPECT_EQ(f.settings.checkUpdate, UpdateMode::Automatic);
}

TEST_F(Wizard, AnEmptyProfileNameCannotBeSaved)
{
    // Only the empty name is refused here.
    EXPECT_FALSE(FirstStartWizard::canSave(""));
    EXPECT_TRUE(FirstStartWizard::canSave("Default"));
}

TEST_F(Wizard, WithoutTheBranchOnTheCentralServerNoSettingsFileIsWritten)
{
    f.answerBranches({{"Северный филиал", "42"}});
    // An empty row set means the central server returns no user for branch 42.
    f.sql.answer(test::WizardFixture::userIdStatement("42"), {"UserID"}, {});
    test();
    wizard.chooseMethod(FirstStartWizard::ConnectionMethod::Zivozi);
    wizard.prepareSave("Default", false);
    // Queues 1 as the answer to the dialog that writeFiles shows.
    f.dialogs.thenAnswer(1);

    EXPECT_FALSE(wizard.writeFiles());

    // Settings.ini is not written, while the profile still is.
    EXPECT_FALSE(std::filesystem::exists(f.folder / "Settings.ini"));
    EXPECT_TRUE(std::filesystem::exists(f.folder / "Profiles/Profile_Default.ini")) << "the profile is still saved";
    const DialogRequest dialog = f.dialogs.only();
    // The dialog's second line reports the branch number that was sent, 42.
    EXPECT_EQ(dialog.lines.at(1), "Посылаемый ID филиала на сервер Зарвел-ИК - 42");
}

}  // namespace
}  // namespace zt
