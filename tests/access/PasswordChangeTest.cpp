// ChangePass: the checks before any server contact, the branch's level asked from the
// central server, the old password as a LIKE body, and a level that never goes down.

#include <gtest/gtest.h>

#include "access/AccessFixture.h"
#include "config/core/PasswordChange.h"

namespace zt::test {
namespace {

// With a central connection string set, the change contacts the server; without one, nothing is
// sent.
const std::string Central = "Provider=SQLOLEDB.1;Data Source=central.test;Initial Catalog=ZarvelToolKit";
// Each case that reaches the server sends this status query first.
const std::string Status305 = "use ZarvelToolKit\r\nSelect FilialStatus from Filial\r\nWhere FilialID = 305";

// The old-password query, double blank and missing blank before "and" included, is compared as
// exact text.
std::string oldPasswordCheck(const std::string& likeBody)
{
    return "use ZarvelToolKit\r\nSelect FilialID from Filial\r\nWhere FilialPassword like  '" + likeBody +
           "'and FilialID = 305";
}

// The CASE keeps a FilialStatus above 3 and raises any lower one to 3, so status 2 becomes 3 and
// status 5 stays 5.
std::string update(const std::string& literalBody)
{
    return "use ZarvelToolKit\r\nUPDATE    Filial\r\nSET FilialPassword = '" + literalBody +
           "' , FilialStatus = CASE WHEN FilialStatus > 3 THEN FilialStatus ELSE 3 END where FilialID = 305";
}

struct PasswordCase {
    const char* name;
    std::string sessionLevel;        // what the workstation believes (the wizard still has "0")
    std::optional<std::string> serverStatus;  // FilialStatus on the server; none: NULL
    PasswordInput input;
    bool oldPasswordRight;
    // expected
    bool changed;
    // The statements the change must send, in order; empty when it stops before any server
    // contact.
    std::vector<std::string> statements;
    std::string dialog;              // the one dialog's line
    std::string levelAfter;
};

std::vector<PasswordCase> cases()
{
    const std::string wrongOld = "Неверный старый пароль!";
    const std::string done = "Новый пароль успешно установлен.";
    // Lengths count characters, not bytes: seven Cyrillic letters are too short, and fifteen are
    // allowed although their UTF-8 form is longer. In the LIKE body % becomes [%], _ becomes [_]
    // and a quote is doubled; the update literal only doubles quotes. Level 2 skips the
    // old-password query. A server level of 4, or NULL, still demands the old password even when
    // the session believes "0".
    return {
        {"SevenCharactersAreTooShort", "5", "5", {"demo2024", "short77", "short77"}, true, false, {},
         "Слишком короткий пароль!", "5"},
        {"SevenCyrillicCharactersAreTooShort", "5", "5", {"demo2024", "пароль7", "пароль7"}, true, false, {},
         "Слишком короткий пароль!", "5"},
        {"SixteenCharactersAreTooLong", "5", "5", {"demo2024", "sixteen-chars-16", "sixteen-chars-16"}, true, false,
         {}, "Длина пароля должна составлять 8-15 символов!", "5"},
        {"SixteenCyrillicCharactersAreTooLong", "5", "5",
         {"demo2024", "шестнадцатьбукв!", "шестнадцатьбукв!"}, true, false, {},
         "Длина пароля должна составлять 8-15 символов!", "5"},
        {"FifteenCyrillicCharactersAreAllowed", "5", "5", {"demo2024", "пятнадцатьбукв!", "пятнадцатьбукв!"}, true,
         true, {Status305, oldPasswordCheck("demo2024"), update("пятнадцатьбукв!")}, done, "5"},
        {"ConfirmationDiffers", "5", "5", {"demo2024", "newpass99", "newpass98"}, true, false, {},
         "Введенные новые пароли не совпадают.", "5"},
        {"WrongOldPassword", "5", "5", {"guess123", "newpass99", "newpass99"}, false, false,
         {Status305, oldPasswordCheck("guess123")}, wrongOld, "5"},
        {"PercentDoesNotMatchEveryPassword", "5", "5", {"%", "newpass99", "newpass99"}, false, false,
         {Status305, oldPasswordCheck("[%]")}, wrongOld, "5"},
        {"LevelTwoSetsTheFirstPassword", "2", "2", {"Не требуется", "newpass99", "newpass99"}, false, true,
         {Status305, update("newpass99")}, done, "3"},
        {"LevelFiveKeepsFive", "5", "5", {"demo2024", "newpass99", "newpass99"}, true, true,
         {Status305, oldPasswordCheck("demo2024"), update("newpass99")}, done, "5"},
        {"WizardCannotSkipTheOldPassword", "0", "4", {"", "newpass99", "newpass99"}, false, false,
         {Status305, oldPasswordCheck("")}, wrongOld, "0"},
        {"UnknownLevelProtectsThePassword", "0", std::nullopt, {"x", "newpass99", "newpass99"}, false, false,
         {Status305, oldPasswordCheck("x")}, wrongOld, "0"},
        {"QuotesStayInsideTheLiteral", "3", "3", {"it's me_1", "new'pass99", "new'pass99"}, true, true,
         {Status305, oldPasswordCheck("it''s me[_]1"), update("new''pass99")}, done, "3"},
    };
}

class PasswordChangeTable : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordChangeTable, ChecksThenSets)
{
    const PasswordCase& c = GetParam();
    AccessFixture f;
    f.session.filialId = "305";
    f.session.centralConnectionString = Central;
    f.session.levelAccess = c.sessionLevel;
    // A case without serverStatus answers the status query with a NULL value.
    f.sql.answer(Status305, {"FilialStatus"}, {{c.serverStatus ? SqlValue(*c.serverStatus) : SqlValue::null()}});
    // The old-password query built by PasswordChange itself is answered with a row only when the
    // case's old password is right; the expected statements check its text separately.
    const std::string check = PasswordChange::oldPasswordStatement(c.input.oldPassword, "305");
    f.sql.answer(check, {"FilialID"},
                 c.oldPasswordRight ? std::vector<SqlRow>{{SqlValue("305")}} : std::vector<SqlRow>{});
    // The update reports one changed row whenever it is sent.
    f.sql.count(PasswordChange::updateStatement(c.input.newPassword, "305"), 1);
    f.dialogs.thenAnswer(1);
    RecordingLogSink pane;

    const bool changed = PasswordChange(f.context, pane).change(c.input);

    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(f.sql.statements(), c.statements);
    EXPECT_EQ(f.dialogs.only().lines, std::vector<std::string>{c.dialog});
    EXPECT_EQ(f.session.levelAccess, c.levelAfter);
    EXPECT_EQ(f.events.texts(), c.changed ? std::vector<std::string>{"Успешно изменил пароль"}
                                        : std::vector<std::string>{});
    // The failure line appears in the pane exactly in the cases that send no statement at all.
    EXPECT_EQ(pane.contains("Не удалось сменить пароль."), c.statements.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordChangeTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordChange, WithoutACentralServerNothingIsSent)
{
    AccessFixture f;
    f.session.filialId = "305";
    f.dialogs.thenAnswer(1);
    RecordingLogSink pane;
    // Without a central server the change must fail with an error dialog before sending anything.
    EXPECT_FALSE(PasswordChange(f.context, pane).change({"demo2024", "newpass99", "newpass99"}));
    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_EQ(f.dialogs.only().caption, "Ошибка");
    EXPECT_TRUE(pane.contains("Не удалось сменить пароль."));
}

TEST(PasswordChange, AnUpdateThatChangesNoRowIsAFailure)
{
    AccessFixture f;
    f.session.filialId = "305";
    f.session.centralConnectionString = Central;
    f.sql.answer(Status305, {"FilialStatus"}, {{SqlValue("2")}});
    // Status 2 skips the old-password query; an update that changes no row must make the change
    // fail, with no event logged.
    f.sql.count(update("newpass99"), 0);
    f.dialogs.thenAnswer(1);
    RecordingLogSink pane;
    EXPECT_FALSE(PasswordChange(f.context, pane).change({"", "newpass99", "newpass99"}));
    EXPECT_EQ(f.dialogs.only().caption, "Ошибка");
    EXPECT_TRUE(f.events.texts().empty());
}

}  // namespace
}  // namespace zt::test
