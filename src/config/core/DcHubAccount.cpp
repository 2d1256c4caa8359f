/*
 * Manages the branch's hub account through the central database and the session. registerNick
 * checks a nick, claims it with a conditional update and reads it back, then calls newPassword,
 * which writes a random password with an expiry and reads the expiry back into the session.
 * summary reads every TrafficDC row into three byte sums, and formatBytes renders one sum. The
 * statement builders only build text. The methods that run them need the session's branch name,
 * number and central connection string, and they refuse with a dialog while the name is still
 * NotSignedIn.
 */
#include "config/core/DcHubAccount.h"
#include "common/TextTrim.h"

#include <exception>
#include <stdexcept>

#include "common/DisplayDate.h"
#include "common/SqlText.h"
#include "common/Utf8.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Strips trailing spaces only, so tabs stay. An empty or all-blank text gives an empty string,
// which makes "nick   " equal to "nick".
std::string withoutTrailingBlanks(const std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Rounds the quotient to the nearest whole number, and a tie goes to the even one. 2500/1000 gives
// 2 and 3500/1000 gives 4. 2501/1000 gives 3 because twice the rest (1002) exceeds 1000.
std::int64_t roundedHalfToEven(std::int64_t sum, std::int64_t unit)
{
    std::int64_t quotient = sum / unit;
    const std::int64_t twiceRest = (sum % unit) * 2;
    if (twiceRest > unit || (twiceRest == unit && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

// The builtin stores the wrapped sum and reports the overflow. Throwing stops summary, so no
// caller ever sees a wrapped total.
void addChecked(std::int64_t& sum, std::int64_t bytes)
{
    if (__builtin_add_overflow(sum, bytes, &sum))
        throw std::overflow_error("Сумма трафика DC++ превышает 64-битное целое.");
}

}  // namespace

DcHubAccount::DcHubAccount(AppContext& context, LogSink& log) : context_(context), log_(log) {}

// The class is picked first and then a character in it. A given digit therefore has a 1/30 chance
// per position and a given letter 1/78, so about a third of the characters are digits.
std::string DcHubAccount::generatePassword(std::mt19937& random)
{
    static const std::string classes[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"};
    std::string password;
    for (std::size_t i = 0; i < PasswordLength; ++i) {
        const std::string& chosen = classes[std::uniform_int_distribution<std::size_t>(0, 2)(random)];
        password += chosen[std::uniform_int_distribution<std::size_t>(0, chosen.size() - 1)(random)];
    }
    return password;
}

// The hub splits its protocol at blanks, "$" and "|"; "<" and ">" mark nicks in chat lines.
std::optional<std::string> DcHubAccount::nickRefusal(const std::string& nick)
{
    if (!Utf8::isValid(nick))
        return "Логин содержит недопустимые символы.";
    // The limit is compared with Utf8::length, not with nick.size(), and only after validity is
    // known.
    if (Utf8::length(nick) > MaxNickCharacters)
        return "Логин не может быть длиннее " + std::to_string(MaxNickCharacters) + " символов.";
    // Bytes are read as unsigned, so the bytes of multi-byte characters (0x80 and up) pass.
    // Control bytes, the blank and DEL are refused together with the protocol characters.
    for (char c : nick)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '$' || c == '|' || c == '<' || c == '>')
            return "Логин не может содержать пробелы и символы $ | < >.";
    return std::nullopt;
}

std::string DcHubAccount::newPasswordStatement(const std::string& password, const std::string& filialName,
                                               const std::string& filialId)
{
    // GetDate()+92 adds 92 days on the server, so the expiry follows the server's clock and not
    // the workstation's.
    return SqlText::joinLines({"use ZarvelToolKit", "Update Filial SET ", "PasswordDC=" + SqlText::literal(password),
                               ", CommentDC=" + SqlText::literal(filialName), ", TimeExpiredDC= GetDate()+92",
                               "WHERE FilialID=" + SqlText::integer(filialId)});
}

std::string DcHubAccount::expiryStatement(const std::string& filialId)
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "Select TimeExpiredDC from Filial", "WHERE FilialID=" + SqlText::integer(filialId)});
}

std::string DcHubAccount::registerStatement(const std::string& nick, const std::string& filialName,
                                            const std::string& filialId)
{
    // The update runs only when no row holds this nick, so a nick held elsewhere leaves the row
    // untouched. registerNick detects this by reading the nick back. If this branch already holds
    // the nick, the update is also skipped, but the read-back matches and registration succeeds.
    return SqlText::joinLines({"use ZarvelToolKit", "If (Select count(*) from Filial where UserDC =" + SqlText::literal(nick) + ")=0",
                               "Update Filial", "Set UserDC=" + SqlText::literal(nick), ", EnabledDC=1",
                               ", CreatedDC= GETDATE()", ", CommentDC=" + SqlText::literal(filialName),
                               "Where FilialID = " + SqlText::integer(filialId)});
}

std::string DcHubAccount::nickStatement(const std::string& filialId)
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "SELECT UserDC From Filial", "Where FilialID = " + SqlText::integer(filialId)});
}

std::string DcHubAccount::trafficStatement() { return SqlText::joinLines({"use ZarvelToolKit", "SELECT * From TrafficDC"}); }

bool DcHubAccount::branchKnown(const char* retryWhat)
{
    if (context_.session.filialName != NotSignedIn)
        return true;
    context_.dialogs.tell("Не определено название филиала.", DialogIcon::Danger,
                          {std::string("Укажите строку подключения к dbDictionary и обновите соединение с сервером. "
                                       "После чего повторите попытку ") +
                           retryWhat + "."},
                          "OK");
    return false;
}

bool DcHubAccount::newPassword()
{
    if (!branchKnown("продления пароля"))
        return false;
    Session& session = context_.session;
    // One generator per thread, seeded once, so later renewals continue the sequence instead of
    // restarting it.
    static thread_local std::mt19937 random(std::random_device{}());
    const std::string password = generatePassword(random);
    const std::string& central = session.centralConnectionString;
    // The update runs before the expiry is read, so the read sees the new date. If either call
    // throws, the session keeps its old password and expiry, since they are assigned only after
    // both calls.
    context_.sql.execute(central, newPasswordStatement(password, session.filialName, session.filialId));
    const SqlResult expiry = context_.sql.open(central, expiryStatement(session.filialId));
    session.passwordDc = password;
    // An empty result or an empty row leaves the expiry empty instead of throwing.
    session.timeExpiredDc = expiry.empty() || expiry.rows.front().empty() ? "" : expiry.rows.front().front().text();
    context_.events.sendlog("Успешно сгенерировал новый пароль до " + displayDateTime(session.timeExpiredDc) + " в DC++ - " +
                            session.userDc);
    return true;
}

bool DcHubAccount::registerNick(const std::string& nick)
{
    if (!branchKnown("регистрации"))
        return false;
    // Emptiness is checked here because nickRefusal accepts an empty nick.
    if (nick.empty()) {
        context_.dialogs.tell("Не указан логин", DialogIcon::Danger, {"Пустой логин."}, "OK");
        return false;
    }
    if (const auto refusal = nickRefusal(nick)) {
        context_.dialogs.tell("Недопустимый логин", DialogIcon::Danger, {*refusal}, "OK");
        return false;
    }
    Session& session = context_.session;
    try {
        const std::string& central = session.centralConnectionString;
        context_.sql.execute(central, registerStatement(nick, session.filialName, session.filialId));
        const SqlResult stored = context_.sql.open(central, nickStatement(session.filialId));
        // The stored nick goes through trimmedText and is then compared exactly. An empty
        // read-back gives "", so it reports the nick as taken.
        const std::string owner = stored.empty() || stored.rows.front().empty() ? "" : trimmedText(stored.rows.front().front().text());
        if (owner != nick) {
            context_.events.sendlog("Не смог привязать уже занятый ник для DC++ - " + nick);
            context_.dialogs.tell("Сообщение", DialogIcon::Warning,
                                  {"Такой логин уже привязан другому филиалу. Нужен другой логин."}, "OK");
            // userDc is cleared so the session does not show a nick the server does not hold for
            // this branch.
            session.userDc.clear();
            return false;
        }
        // userDc is set before newPassword, whose event text names it.
        session.userDc = nick;
        context_.events.sendlog("Успешно привязал ник для DC++ - " + nick);
        // newPassword's result is ignored. A server failure inside it throws into the catch below
        // after userDc is already set.
        newPassword();
        tellRegistered(nick);
        return true;
    } catch (const std::exception& error) {
        // Failures go only to the pane, with no dialog. The return value tells whether the session
        // holds this nick. A failure after userDc was set returns true; one during the claim
        // returns false unless the nick was already the session's.
        log_.addLine(std::string("Не удалось зарегистрировать ник для DC++: ") + error.what());
        return session.userDc == nick;
    }
}

void DcHubAccount::tellRegistered(const std::string& nick)
{
    context_.dialogs.tell(
        "Сообщение", DialogIcon::Success,
        {"Ваш логин успешно был зарегистрирован.", "Установите, если еще не был установлен DC++ последней версии.",
         std::string("Адрес для загрузки DC++: ") + ClientAddress,
         std::string("Скачайте, установите и добавьте в избранное адрес хаба: ") + HubAddress, "Ваш логин: " + nick,
         "Ваш пароль: " + context_.session.passwordDc,
         "Пароль будет действовать один месяц. Что бы продлить срок, получите новый пароль на следующий месяц.",
         "Никому не сообщайте ваш логин и пароль: у каждого филиала свой логин, выданный отделом сопровождения "
         "филиалов.",
         "Настоятельно рекомендуем включить поддержку TLS и сгенерировать сертификат.",
         "В целях безопасности вы можете установить доступ по IP адресу."},
        "OK");
}

bool DcHubAccount::sameNick(const std::string& stored, const std::string& nick)
{
    // Only trailing blanks are ignored, on both sides; leading blanks and case still count. An
    // empty nick never matches, so an unregistered branch receives nothing, even from rows with a
    // blank nick.
    return !nick.empty() && withoutTrailingBlanks(stored) == withoutTrailingBlanks(nick);
}

HubTrafficSummary DcHubAccount::summary()
{
    const Session& session = context_.session;
    const SqlResult traffic = context_.sql.open(session.centralConnectionString, trafficStatement());
    // Columns are found by name, and a missing one gives an index below zero. Their position in
    // SELECT * therefore does not matter, but all three must exist before any row is read.
    const int uploader = traffic.columnIndex("UploadFilialID");
    const int downloader = traffic.columnIndex("DownLoadUserDC");
    const int bytesColumn = traffic.columnIndex("TransferByte");
    if (uploader < 0 || downloader < 0 || bytesColumn < 0)
        throw SqlError("В таблице TrafficDC нет столбцов UploadFilialID, DownLoadUserDC и TransferByte.");
    HubTrafficSummary sums;
    for (const SqlRow& row : traffic.rows) {
        const SqlValue& bytesValue = row.at(static_cast<std::size_t>(bytesColumn));
        // A null byte count skips the row for all three sums; it is not counted as zero.
        if (bytesValue.isNull())
            continue;
        const std::int64_t bytes = bytesValue.toInt();
        // Both sides are trimmed before comparing. One row can add to both sent and received.
        if (trimmedText(row.at(static_cast<std::size_t>(uploader)).text()) == trimmedText(session.filialId))
            addChecked(sums.sent, bytes);
        if (sameNick(row.at(static_cast<std::size_t>(downloader)).text(), session.userDc))
            addChecked(sums.received, bytes);
        addChecked(sums.hubTotal, bytes);
    }
    context_.events.sendlog("Успешно получил краткую статистику трафика DC++");
    return sums;
}

std::string DcHubAccount::formatBytes(std::int64_t sum, bool received)
{
    struct Unit {
        std::int64_t threshold;
        std::int64_t size;
        const char* name;
    };
    // For received sums each threshold is ten times higher; the unit sizes stay the same.
    const std::int64_t scale = received ? 10 : 1;
    // The thresholds ascend, so the loop ends at the largest unit whose threshold is exceeded.
    // 150000 sent gives "150 КБ", but the same sum received stays "150000 Б", because its КБ
    // threshold is 1000000. 250000000 sent gives "250 МБ".
    const Unit units[] = {{100'000 * scale, 1'000, " КБ"},
                          {100'000'000 * scale, 1'000'000, " МБ"},
                          {100'000'000'000 * scale, 1'000'000'000, " ГБ"},
                          {100'000'000'000'000 * scale, 1'000'000'000'000, " ТБ "}};
    // A sum at or below the first threshold stays in bytes, and so do zero and negative sums.
    std::string cell = std::to_string(sum) + " Б";
    for (const Unit& unit : units)
        if (sum > unit.threshold)
            cell = std::to_string(roundedHalfToEven(sum, unit.size)) + unit.name;
    return cell;
}

}  // namespace zt
