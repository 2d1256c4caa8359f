/*
 * Builds SQL text for the library's tables and runs it through the shared SQL client on the
 * Library connection, or on the dbProgressRegister branch for the student list. Each action echoes
 * its statement to the log and reports success or failure to the event log. Caught server errors
 * show the library error dialog, while sendRandomOrders and clearHistory let server errors
 * propagate. Bulk reader creation first reads all existing reader names, then inserts each missing
 * student in turn, moving the progress bar and checking Stop between students. The static
 * statement builders hold no state.
 */
#include "content/core/Library.h"

#include <exception>
#include <unordered_set>

#include "academic/core/AcademicStatements.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "common/TextFile.h"
#include "common/Utf8.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Leading spaces that align continuation lines of the generated statements; they only shape the
// text that is echoed.
const std::string Indent(22, ' ');

// Shown by tellLibraryError for each caught failure on the Library connection.
constexpr const char* LibraryError =
    "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе Libary, а так же "
    "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
// Shown only by students(), whose query goes to dbProgressRegister rather than to the library.
constexpr const char* StudentsError =
    "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgressRegister, а "
    "так же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой "
    "данных.";

}  // namespace

Library::Library(AppContext& context, LogSink& log, Progress& progress)
    : context_(context), log_(log), progress_(progress)
{
}

std::string Library::orderListStatement()
{
    // Groups new ('N') orders by resource, so each resource appears once however many orders it
    // has; the status is in GROUP BY so that HAVING can filter on it.
    return SqlText::joinLines({"SELECT     ЗаказФ.КодРесурса, Ресурс.Описание", "FROM         ЗаказФ INNER JOIN",
                               Indent + "Ресурс ON ЗаказФ.КодРесурса = Ресурс.КодРесурса",
                               "GROUP BY ЗаказФ.КодРесурса, Ресурс.Описание, ЗаказФ.КодСтатуса",
                               "HAVING      (ЗаказФ.КодСтатуса = 'N') "});
}

std::string Library::confirmOrderStatement(const std::string& resourceCode)
{
    // Confirms every new order of one resource at once, turning status 'N' into 'C'; the code
    // passes through SqlText::integer before it enters the text.
    return SqlText::joinLines({"UPDATE    ЗаказФ", "SET              КодСтатуса ='C'",
                               "WHERE     (КодСтатуса = 'N') AND (КодРесурса = " + SqlText::integer(resourceCode) + ")"});
}

std::string Library::confirmAllStatement()
{
    return SqlText::joinLines({"UPDATE    ЗаказФ", "SET              КодСтатуса ='C'", "WHERE     (КодСтатуса = 'N')"});
}

std::string Library::readerInsertStatement(const std::string& name, const std::string& login,
                                           const std::string& password)
{
    // Text values pass through SqlText::literal, and each new reader starts with Отключен = 0.
    return SqlText::joinLines({"INSERT INTO Читатель", Indent + "(ИмяЧитателя, Login, Pwd, Отключен)",
                               "VALUES     (" + SqlText::literal(name) + ", " + SqlText::literal(login) + ", " +
                                   SqlText::literal(password) + ", 0)"});
}

std::string Library::readerNamesStatement()
{
    // Grouping collapses identical names, so addMissing receives each stored spelling once.
    return SqlText::joinLines({"SELECT  ИмяЧитателя", "FROM Читатель", "Group by ИмяЧитателя"});
}

// Reader code 1 is left out, so random orders are never given to it.
std::string Library::readerCodesStatement() { return "SELECT КодЧитателя FROM Читатель Where КодЧитателя <> 1"; }

std::string Library::lackingResourcesStatement(const std::string& count)
{
    // Picks at most count resources that have no storage unit and no order of any status, skipping
    // resource code 1; the left joins combined with IS NULL keep only resources without a match.
    return SqlText::joinLines(
        {"SELECT TOP " + SqlText::integer(count) + " Ресурс.КодРесурса FROM Ресурс", "Left join ЕдиницаХранения",
         "on ЕдиницаХранения.КодЕдХранения = Ресурс.КодЕдХранения left join ЗаказФ on ЗаказФ.КодРесурса = "
         "Ресурс.КодРесурса",
         "Where ЕдиницаХранения.КодЕдХранения is Null and Ресурс.КодРесурса <> 1 and ЗаказФ.КодСтатуса is Null",
         "group by Ресурс.КодРесурса"});
}

std::string Library::randomOrderStatement(const std::string& reader, const std::string& resource)
{
    // Inserts the order directly with status 'C' rather than 'N'.
    return "INSERT INTO ЗаказФ (КодЧитателя,КодРесурса,КодСтатуса) VALUES (" + SqlText::integer(reader) + "," +
           SqlText::integer(resource) + ",'" + "C" + "')";
}

// No WHERE clause: every order row goes, whatever its status.
std::string Library::clearHistoryStatement() { return "DELETE FROM ЗаказФ"; }

std::string Library::connection() const { return ConnectionStrings::library(context_.profile); }

// SqlEcho receives the showSqlQuery setting along with the statement, so whether the text reaches
// the log pane depends on that setting.
void Library::echo(const std::string& statement) { SqlEcho::write(log_, context_.settings.showSqlQuery, statement); }

void Library::tellLibraryError() { context_.dialogs.tell("Ошибка", DialogIcon::Error, {LibraryError}); }

// Any exception from opening the result or converting it becomes the dialog and an empty optional,
// so callers only test has_value().
std::optional<std::vector<StudentContract>> Library::students()
{
    try {
        const SqlResult result = context_.sql.open(ConnectionStrings::branch(context_.profile, "dbProgressRegister"),
                                                   AcademicStatements::contractList());
        return StudentContract::fromResult(result);
    } catch (const std::exception&) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {StudentsError});
        return std::nullopt;
    }
}

std::optional<std::vector<LibraryOrder>> Library::orders()
{
    try {
        const std::string statement = orderListStatement();
        echo(statement);
        const SqlResult result = context_.sql.open(connection(), statement);
        std::vector<LibraryOrder> orders;
        // row.at(0) throws on an empty row and lands in the catch like a server failure; a missing
        // second column leaves the description empty.
        for (const SqlRow& row : result.rows)
            orders.push_back({row.at(0).text(), row.size() > 1 ? row[1].text() : std::string()});
        return orders;
    } catch (const std::exception&) {
        tellLibraryError();
        return std::nullopt;
    }
}

std::size_t Library::confirm(const std::vector<LibraryOrder>& checked)
{
    std::size_t confirmed = 0;
    // One statement per resource. On the first failure the loop stops, earlier confirmations stay
    // written, and only they are counted. Example: three checked, the second throws, so 1 is
    // returned.
    for (const LibraryOrder& order : checked) {
        try {
            const std::string statement = confirmOrderStatement(order.resourceCode);
            echo(statement);
            context_.sql.execute(connection(), statement);
        } catch (const std::exception&) {
            tellLibraryError();
            context_.events.sendlog("Не смог подтвердить заказ " + order.description + " в Цифровой библиотеке");
            break;
        }
        context_.events.sendlog("Успешно подтвердил заказ " + order.description + " в Цифровой библиотеке");
        ++confirmed;
    }
    return confirmed;
}

std::optional<std::int64_t> Library::confirmAll(std::size_t listLines)
{
    std::int64_t changed = 0;
    try {
        const std::string statement = confirmAllStatement();
        echo(statement);
        changed = context_.sql.execute(connection(), statement);
    } catch (const std::exception&) {
        tellLibraryError();
        context_.events.sendlog("Не смог подтвердить " + std::to_string(listLines) + " заказов в Цифровой библиотеке");
        return std::nullopt;
    }
    // The server's count of orders changed; the list may be out of date.
    const std::int64_t reported = changed >= 0 ? changed : static_cast<std::int64_t>(listLines);
    context_.events.sendlog("Успешно подтвердил " + std::to_string(reported) + " заказов в Цифровой библиотеке");
    return reported;
}

bool Library::addReader(const std::string& name, const std::string& login, const std::string& password)
{
    try {
        const std::string statement = readerInsertStatement(name, login, password);
        echo(statement);
        // An empty log line separates the echoed statement from what follows.
        log_.addLine("");
        context_.sql.execute(connection(), statement);
    } catch (const std::exception&) {
        tellLibraryError();
        context_.events.sendlog("Не смог зерегистрировать " + name + " в Цифровой библиотеке");
        return false;
    }
    context_.events.sendlog("Успешно зарегистрировал " + name + " в Цифровой библиотеке");
    return true;
}

std::vector<std::string> Library::column(const std::string& statement)
{
    // Exceptions from open propagate; each caller decides whether to catch them.
    const SqlResult result = context_.sql.open(connection(), statement);
    std::vector<std::string> values;
    values.reserve(result.rows.size());
    // Only the first column is kept, and empty rows and NULLs are skipped, so the result can be
    // shorter than the row count.
    for (const SqlRow& row : result.rows)
        if (!row.empty() && !row.front().isNull())
            values.push_back(row.front().text());
    return values;
}

BulkReaders Library::addMissingReaders(const std::vector<StudentContract>& students)
{
    BulkReaders result;
    // Nothing is read or written unless the question is answered yes; asked keeps the answer for
    // the caller.
    result.asked = context_.dialogs.askYesNo(
        "Вопрос", DialogIcon::Question,
        {"Автоматическое создание учетных записей в Цифровой библиотеке из базы dbProgressRegister создаст "
         "пользователей с логином в виде номера контракта и паролем - 958. ",
         "Если комбинация ФИО будет существовать, программа пропустит его. Вы действительно хотите продолжить?"});
    if (result.asked)
        result.added = addMissing(students, result);
    if (!result.failed)
        context_.dialogs.tell("Готово", DialogIcon::Success, {"Операция успешно завершена."});
    return result;
}

std::int64_t Library::addMissing(const std::vector<StudentContract>& students, BulkReaders& result)
{
    SoundGate(context_.programFolder, context_.settings, context_.sound)
        .play(SoundUse::LibraryOrRightsRepair, SoundEventId::OperationStart);
    log_.addLine("Этап 1. Собираем список читателей из БД Библиотеки");
    std::unordered_set<std::string> known;
    try {
        const std::string statement = readerNamesStatement();
        echo(statement);
        // Names are case-folded with Utf8::foldCase, the same fold applied to students below, so
        // names that differ only in case count once; readers is the count after folding.
        for (const std::string& name : column(statement))
            known.insert(Utf8::foldCase(name));
        result.readers = static_cast<std::int64_t>(known.size());
    } catch (const std::exception&) {
        tellLibraryError();
        result.failed = true;
        return 0;
    }
    log_.addLine("   Найдено студентов - " + std::to_string(result.readers));
    log_.addLine(" ");
    log_.addLine("Этап 2. Добавляем отсутствующих пользователей в БД");

    std::int64_t added = 0;
    // The maximum is the last index, since positions run from 0 to size - 1.
    progress_.setMaximum(static_cast<std::int64_t>(students.size()) - 1);
    for (std::size_t i = 0; i < students.size(); ++i) {
        // Stop is checked before each student; stopping keeps the readers already added and leaves
        // failed false.
        if (progress_.stopRequested()) {
            result.stopped = true;
            break;
        }
        progress_.setPosition(static_cast<std::int64_t>(i));
        const std::string name = students[i].fullName();
        // Only readers that were there before the run count as present: a student with two
        // contracts stands twice and gets a reader for each contract's login.
        if (known.count(Utf8::foldCase(name)) > 0)
            continue;
        log_.addLine(name + " не найден в базе ЦБ. Добавляем его...");
        try {
            // The contract number becomes the login, and every bulk reader gets BulkPassword.
            const std::string statement = readerInsertStatement(name, students[i].contractNumber, BulkPassword);
            echo(statement);
            log_.addLine("");
            context_.sql.execute(connection(), statement);
        } catch (const std::exception&) {
            // The first failed insert ends the loop with failed set; added still counts the
            // inserts made before it.
            tellLibraryError();
            context_.events.sendlog("Не смог зарегистрировать студента " + name + " в Цифровой библиотеке");
            result.failed = true;
            break;
        }
        context_.events.sendlog("Успешно зарегистрировал студента " + name + " в Цифровой библиотеке");
        ++added;
    }
    return added;
}

bool Library::sendRandomOrders(const std::string& count)
{
    // Both lists are fetched and logged before the empty check, so a query failure throws even
    // when there is no reader.
    const std::string readersStatement = readerCodesStatement();
    log_.addLine(readersStatement);
    const std::vector<std::string> readers = column(readersStatement);
    const std::string resourcesStatement = lackingResourcesStatement(count);
    for (const std::string& line : TextFile::splitLines(resourcesStatement))
        log_.addLine(line);
    const std::vector<std::string> resources = column(resourcesStatement);
    // Checked before the distribution is built, because readers.size() - 1 needs at least one
    // reader.
    if (readers.empty()) {
        context_.dialogs.tell("Сообщение", DialogIcon::Warning,
                              {"В Цифровой библиотеке нет читателей, кроме служебного. Случайные заказы не созданы.",
                               "Добавьте читателей кнопкой \"Заполнить из dbProgressRegister\" и повторите попытку."});
        return false;
    }
    progress_.setMaximum(static_cast<std::int64_t>(resources.size()) - 1);
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::random_device{}()));
    // Each resource gets one reader drawn uniformly from all fetched codes, so one reader can
    // receive several orders.
    std::uniform_int_distribution<std::size_t> pick(0, readers.size() - 1);
    for (std::size_t j = 0; j < resources.size(); ++j) {
        const std::string statement = randomOrderStatement(readers[pick(random)], resources[j]);
        log_.addLine(statement);
        // Not caught here: a failed insert throws out with the earlier orders already written and
        // no success event.
        context_.sql.execute(connection(), statement);
        progress_.setPosition(static_cast<std::int64_t>(j));
    }
    context_.events.sendlog("Успешно отправил " + std::to_string(resources.size()) + " случайных заказов для ЦБ");
    return true;
}

bool Library::clearHistory()
{
    // Declining leaves the table untouched and returns false without logging.
    if (!context_.dialogs.askYesNo("Вопрос", DialogIcon::Question,
                                   {"Данная процедура удалит ПОЛНОСТЬЮ всю историю заказов!",
                                    "Данная операция необходима для возможности выгрузки отклоненных заказов или на "
                                    "которых не пришел продукт, но был заказан ранее.",
                                    "Вы действительно хотите очистить историю заказов?"}))
        return false;
    log_.addLine(clearHistoryStatement());
    // Exceptions propagate and skip the dialog and the event log entry.
    context_.sql.execute(connection(), clearHistoryStatement());
    context_.dialogs.tell("Готово", DialogIcon::Success,
                          {"История заказов успешно удалена!",
                           "Для автоамтического заказа нехватающих ресурсов нажмите кнопку \"Создать и отправить "
                           "случайные заказы\""},
                          "OK");
    context_.events.sendlog("Успешно удалил историю заказов в ЦБ");
    return true;
}

}  // namespace zt
