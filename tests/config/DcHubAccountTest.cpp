// The branch's DC++ hub account against the scripted client: the size cells of the
// summary, the generated password, the nick rules, registration (taken, registered,
// quoting, failures kept quiet), a new password and the traffic sums.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <limits>

#include "common/SqlText.h"
#include "config/core/DcHubAccount.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One input sum, whether it stands for received bytes, and the exact cell text expected.
struct SizeCase {
    std::int64_t sum;
    bool received;
    const char* cell;
};

TEST(DcHubAccountFormat, ShowsBytesOrTheLargestUnitExceededRoundedHalfToEven)
{
    // Units step by 1000 and a unit is used only once its threshold is strictly exceeded. For sent
    // bytes the thresholds are 100000, 10^8, 10^11 and 10^14; for received bytes they are ten
    // times larger. So 100001 sent gives "100 КБ" but 100001 received stays "100001 Б", and
    // 100000000 sent is "100000 КБ". Halves round to even: 100500 gives 100 КБ, 101500 gives 102
    // КБ. Every terabyte cell ends with a blank, and the largest int64 divided by 10^12 shows as
    // 9223372 ТБ.
    const SizeCase cases[] = {
        {0, false, "0 Б"},
        {100000, false, "100000 Б"},
        {100001, false, "100 КБ"},
        {100001, true, "100001 Б"},
        {1000001, true, "1000 КБ"},
        {2500000, false, "2500 КБ"},
        {150000000, false, "150 МБ"},
        {100500, false, "100 КБ"},
        {101500, false, "102 КБ"},
        {100000000, false, "100000 КБ"},
        {250000000000, false, "250 ГБ"},
        {1000000000000, true, "1000000 МБ"},
        {1000000000001, true, "1000 ГБ"},
        {300000000000000, false, "300 ТБ "},
        {2000000000000001, true, "2000 ТБ "},
        {std::numeric_limits<std::int64_t>::max(), false, "9223372 ТБ "},
    };
    // A failure prints the sum and whether it was the received figure.
    for (const SizeCase& c : cases)
        EXPECT_EQ(DcHubAccount::formatBytes(c.sum, c.received), c.cell) << c.sum << (c.received ? " received" : "");
}

TEST(DcHubAccountPassword, TenCharactersOfTheThreeClasses)
{
    // A fixed seed makes the 50 passwords the same on every run.
    std::mt19937 random(2015);
    bool digit = false, capital = false, small = false;
    for (int round = 0; round < 50; ++round) {
        const std::string password = DcHubAccount::generatePassword(random);
        ASSERT_EQ(password.size(), 10u);
        for (char c : password) {
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << password;
            digit = digit || std::isdigit(static_cast<unsigned char>(c));
            capital = capital || std::isupper(static_cast<unsigned char>(c));
            small = small || std::islower(static_cast<unsigned char>(c));
        }
    }
    // The three classes are checked over all 50 passwords together, not within each one.
    EXPECT_TRUE(digit && capital && small);
    // Equal seeds must give equal passwords, so the password depends only on the generator's
    // state; a's second password is then compared with c's first.
    std::mt19937 a(7), b(7), c(8);
    EXPECT_EQ(DcHubAccount::generatePassword(a), DcHubAccount::generatePassword(b));
    EXPECT_NE(DcHubAccount::generatePassword(a), DcHubAccount::generatePassword(c));
}

TEST(DcHubAccountNick, RefusesWhatTheHubRefuses)
{
    // A 30-character nick, Cyrillic letters, a hyphen and an apostrophe are accepted; the Cyrillic
    // nick is well over 30 bytes in UTF-8, so the limit counts characters, not bytes.
    for (const std::string& nick : std::vector<std::string>{"Kedrovsk305", "Кедровск-305", "O'Hara", std::string(30, 'n'),
                                                            "ЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖж"})
        EXPECT_FALSE(DcHubAccount::nickRefusal(nick)) << nick;
    // Refused: 31 characters, a blank or tab, $, |, < or >, and bytes that are not valid UTF-8 (a
    // lead byte followed by a byte that cannot continue it).
    for (const std::string& nick : std::vector<std::string>{std::string(31, 'n'), std::string("two words"), std::string("pay$"),
                                   std::string("a|b"), std::string("<me>"), std::string("tab\there"),
                                   std::string("bad\xC3\x28")})
        EXPECT_TRUE(DcHubAccount::nickRefusal(nick)) << nick;
}

TEST(DcHubAccountNick, ComparesStoredNicksWithoutTrailingBlanks)
{
    // Trailing blanks, as padded nicks come back from the database, are ignored.
    EXPECT_TRUE(DcHubAccount::sameNick("Kedrovsk305 ", "Kedrovsk305"));
    // Case still matters.
    EXPECT_FALSE(DcHubAccount::sameNick("kedrovsk305", "Kedrovsk305"));
    // Two empty nicks never count as the same, so an empty stored nick never matches an empty
    // session nick.
    EXPECT_FALSE(DcHubAccount::sameNick("", ""));
}

// The session is set up as signed in for branch 305, with a name and a central connection string.
class DcHubAccountTest : public ::testing::Test, protected AppFixture {
protected:
    DcHubAccountTest()
    {
        session.filialId = "305";
        session.filialName = "Кедровский филиал";
        session.centralConnectionString = "central";
    }

    // Scripts both statements newPassword runs. The update is matched by a pattern because the
    // password is random: ten letters or digits, the branch name as comment and an expiry 92 days
    // ahead. The expiry read that follows is answered with a fixed time.
    void scriptNewPassword()
    {
        sql.addJson(R"({"rules": [
            {"regex": "Update Filial SET \\nPasswordDC='[0-9A-Za-z]{10}'\\n, CommentDC='Кедровский филиал'\\n, TimeExpiredDC= GetDate\\(\\)\\+92\\nWHERE FilialID=305",
             "database": "ZarvelToolKit", "rowcount": 1}]})");
        sql.answer(DcHubAccount::expiryStatement("305"), {"TimeExpiredDC"}, {{SqlValue("2016-01-20 10:00:00")}});
    }

    // A log of the account's own, apart from the context's main log; registration failures are
    // expected here.
    RecordingLogSink log;
    DcHubAccount account{context, log};
};

TEST_F(DcHubAccountTest, StatementsQuoteTheNickAndTheBranchName)
{
    // Single quotes in the nick and the branch name are doubled while double quotes stay as they
    // are; the branch id goes in unquoted.
    EXPECT_EQ(DcHubAccount::registerStatement("O'Hara", "Филиал \"Кедр'\"", "305"),
              "use ZarvelToolKit\r\n"
              "If (Select count(*) from Filial where UserDC ='O''Hara')=0\r\n"
              "Update Filial\r\n"
              "Set UserDC='O''Hara'\r\n"
              ", EnabledDC=1\r\n"
              ", CreatedDC= GETDATE()\r\n"
              ", CommentDC='Филиал \"Кедр''\"'\r\n"
              "Where FilialID = 305");
    EXPECT_EQ(DcHubAccount::newPasswordStatement("Ab3", "Кедр'", "305"),
              "use ZarvelToolKit\r\nUpdate Filial SET \r\nPasswordDC='Ab3'\r\n, CommentDC='Кедр'''\r\n"
              ", TimeExpiredDC= GetDate()+92\r\nWHERE FilialID=305");
    // The id is placed in the text without quotes, so an id like this one makes the builder throw
    // SqlInputError instead of returning a statement.
    EXPECT_THROW(DcHubAccount::nickStatement("305; drop table Filial"), SqlInputError);
}

TEST_F(DcHubAccountTest, RegistersAFreeNickThenGeneratesItsPasswordAndTellsTheAccount)
{
    // The update counts one row, and the stored nick comes back padded with blanks; since sameNick
    // ignores trailing blanks, the nick is taken as this branch's own and a password follows.
    sql.count(DcHubAccount::registerStatement("Kedr'305", session.filialName, "305"), 1);
    sql.answer(DcHubAccount::nickStatement("305"), {"UserDC"}, {{SqlValue("Kedr'305   ")}});
    scriptNewPassword();
    dialogs.thenAnswer(1);

    EXPECT_TRUE(account.registerNick("Kedr'305"));

    // The session keeps the nick as typed, without the database's padding.
    EXPECT_EQ(session.userDc, "Kedr'305");
    EXPECT_EQ(session.passwordDc.size(), 10u);
    EXPECT_EQ(session.timeExpiredDc, "2016-01-20 10:00:00");
    // The scripted expiry time appears in the second event as day.month.year.
    EXPECT_THAT(events.texts(), ElementsAre("Успешно привязал ник для DC++ - Kedr'305",
                                            "Успешно сгенерировал новый пароль до 20.01.2016 10:00:00 в DC++ - Kedr'305"));
    const DialogRequest told = dialogs.only();
    EXPECT_EQ(told.caption, "Сообщение");
    EXPECT_EQ(told.icon, DialogIcon::Success);
    EXPECT_EQ(told.lines.front(), "Ваш логин успешно был зарегистрирован.");
    EXPECT_THAT(told.lines, ::testing::Contains("Ваш логин: Kedr'305"));
    EXPECT_THAT(told.lines, ::testing::Contains("Ваш пароль: " + session.passwordDc));
    // Four statements: the registration, the nick read, the password update and the expiry read.
    ASSERT_EQ(sql.statements().size(), 4u);
}

TEST_F(DcHubAccountTest, ANickOfAnotherBranchIsRefusedAndTheFieldEmptied)
{
    session.userDc = "Ozersk218";
    // No row was updated and the stored nick is null, so the nick belongs to another branch.
    sql.count(DcHubAccount::registerStatement("Ozersk218", session.filialName, "305"), 0);
    sql.answer(DcHubAccount::nickStatement("305"), {"UserDC"}, {{SqlValue::null()}});
    dialogs.thenAnswer(1);

    EXPECT_FALSE(account.registerNick("Ozersk218"));

    EXPECT_EQ(session.userDc, "");
    EXPECT_THAT(events.texts(), ElementsAre("Не смог привязать уже занятый ник для DC++ - Ozersk218"));
    EXPECT_EQ(dialogs.only().lines, std::vector<std::string>{"Такой логин уже привязан другому филиалу. Нужен другой логин."});
    EXPECT_EQ(dialogs.only().icon, DialogIcon::Warning);
    // The run stops after the registration and the nick read.
    EXPECT_EQ(sql.statements().size(), 2u) << "no new password for a nick that is not ours";
}

TEST_F(DcHubAccountTest, RefusesBeforeAnyStatement)
{
    struct Case {
        std::string filialName;
        std::string nick;
        std::string caption;
        std::string line;
    };
    // Each case fails one check made before any SQL: an unsigned branch name, an empty nick, 31
    // characters, or blanks and forbidden characters.
    const Case cases[] = {
        {"Не авторизовались", "Kedr", "Не определено название филиала.",
         "Укажите строку подключения к dbDictionary и обновите соединение с сервером. После чего повторите попытку "
         "регистрации."},
        {"Кедровский филиал", "", "Не указан логин", "Пустой логин."},
        {"Кедровский филиал", std::string(31, 'k'), "Недопустимый логин", "Логин не может быть длиннее 30 символов."},
        {"Кедровский филиал", "x' or 1=1 --", "Недопустимый логин", "Логин не может содержать пробелы и символы $ | < >."},
    };
    for (const Case& c : cases) {
        ScriptedDialogs told;
        told.thenAnswer(1);
        // Each case gets a context that differs only in the branch name and its own dialogs, so
        // every case sees exactly one dialog of its own.
        AppContext probe = context;
        Session changed = session;
        changed.filialName = c.filialName;
        AppContext local{probe.programFolder, settings, profile, changed, probe.sql, probe.localSql, told,
                         probe.mainLog, probe.clock, probe.launcher, probe.sound, probe.events};
        DcHubAccount refusing(local, log);
        EXPECT_FALSE(refusing.registerNick(c.nick)) << c.nick;
        EXPECT_EQ(told.only().caption, c.caption);
        EXPECT_EQ(told.only().lines, std::vector<std::string>{c.line});
        EXPECT_EQ(told.only().icon, DialogIcon::Danger);
    }
    // The shared scripted client must have received nothing across all four cases.
    EXPECT_TRUE(sql.statements().empty());
}

TEST_F(DcHubAccountTest, ARegistrationFailureShowsNoDialogButIsLogged)
{
    // A failed registration statement makes registerNick return false, writes the SQL message to
    // the account's log, and shows no dialog and sends no event.
    sql.fail(DcHubAccount::registerStatement("Kedr", session.filialName, "305"), "Timeout expired");
    EXPECT_FALSE(account.registerNick("Kedr"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_THAT(log.lines(), ElementsAre("Не удалось зарегистрировать ник для DC++: Timeout expired"));
    EXPECT_TRUE(events.texts().empty());
}

TEST_F(DcHubAccountTest, ANewPasswordFailureLeavesTheFields)
{
    session.userDc = "Kedrovsk305";
    session.passwordDc = "old";
    session.timeExpiredDc = "2015-12-01 00:00:00";
    // Any update statement fails, so newPassword rethrows the SqlError and the old password and
    // expiry stay.
    sql.addJson(R"({"rules": [{"regex": "Update Filial SET [\\s\\S]*", "error": {"message": "Login failed"}}]})");
    EXPECT_THROW(account.newPassword(), SqlError);
    EXPECT_EQ(session.passwordDc, "old");
    EXPECT_EQ(session.timeExpiredDc, "2015-12-01 00:00:00");
    EXPECT_TRUE(events.texts().empty());

    // With the unsigned branch name, newPassword refuses through a dialog and returns false
    // instead of running SQL.
    session.filialName = DcHubAccount::NotSignedIn;
    dialogs.thenAnswer(1);
    EXPECT_FALSE(account.newPassword());
    EXPECT_THAT(dialogs.only().lines.front(), HasSubstr("повторите попытку продления пароля."));
}

TEST_F(DcHubAccountTest, SumsTheTrafficTableIn64Bits)
{
    session.userDc = "Kedrovsk305";
    // Sent adds rows uploaded by branch 305: 3000000000 + 157286400 = 3157286400, beyond 32 bits.
    // Received adds rows whose nick matches by sameNick: 52428800 + 100 = 52428900, and
    // "kedrovsk305" is left out for its case. The hub total adds all rows with the null as zero:
    // 3209715301.
    sql.answer(DcHubAccount::trafficStatement(), {"UploadFilialID", "DownLoadUserDC", "TransferByte"},
               {{SqlValue("305"), SqlValue("Ozersk218 "), SqlValue("3000000000")},
                {SqlValue("305"), SqlValue("Zarechny112 "), SqlValue("157286400")},
                {SqlValue("218"), SqlValue("Kedrovsk305 "), SqlValue("52428800")},
                {SqlValue("112"), SqlValue("Kedrovsk305"), SqlValue("100")},
                {SqlValue("112"), SqlValue("kedrovsk305"), SqlValue("1")},
                {SqlValue("218"), SqlValue("Zarechny112"), SqlValue::null()}});
    const HubTrafficSummary sums = account.summary();
    EXPECT_EQ(sums.sent, 3157286400LL);
    EXPECT_EQ(sums.received, 52428900LL);
    EXPECT_EQ(sums.hubTotal, 3209715301LL);
    EXPECT_THAT(events.texts(), ElementsAre("Успешно получил краткую статистику трафика DC++"));
}

TEST_F(DcHubAccountTest, ASumBeyond64BitsIsAnErrorNotAWrongFigure)
{
    const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
    // The largest int64 plus 1 cannot be held, so summary throws overflow_error and sends no
    // success event.
    sql.answer(DcHubAccount::trafficStatement(), {"UploadFilialID", "DownLoadUserDC", "TransferByte"},
               {{SqlValue("1"), SqlValue("a"), SqlValue(max)}, {SqlValue("1"), SqlValue("a"), SqlValue("1")}});
    EXPECT_THROW(account.summary(), std::overflow_error);
    EXPECT_TRUE(events.texts().empty());
}

}  // namespace
}  // namespace zt::test
