/*
 * Backs the payment order print window: loading students, collecting the payer's name and address,
 * keeping a payment code per student and contract in a local base, and writing the order page.
 * ContingentF queries go through open, which echoes each statement and runs it on the profile's
 * branch connection. Pay codes go through localSql against the local base file, whose existence
 * localBase checks on each use. addCode and removeCode change the local base and then rerun
 * fillPayer, so the returned data reflects what is stored.
 */
#include "academic/core/PrintPay.h"

#include <filesystem>
#include <stdexcept>

#include "academic/core/PageFileName.h"
#include "academic/core/PayStatements.h"
#include "academic/core/ReportPage.h"
#include "common/AtomicFile.h"
#include "common/SqlEcho.h"
#include "common/TextTrim.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

const char* const ConnectionError =
    "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе ContingentF, а так же "
    "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";

// Accepts 1 to longest characters, each an ASCII digit. With longest 5, "12345" passes, while
// "123456", "" and "12,5" throw invalid_argument.
void requireDigits(const std::string& text, std::size_t longest, const char* what)
{
    bool digits = !text.empty() && text.size() <= longest;
    for (char c : text)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        throw std::invalid_argument(std::string("Сумма платежа: ") + what + " указаны неверно (нужно число до " +
                                    std::to_string(longest) + " цифр).");
}

}  // namespace

PrintPay::PrintPay(AppContext& context, LogSink& log) : context_(context), log_(log) {}

SqlResult PrintPay::open(const std::string& statement)
{
    SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    return context_.sql.open(ConnectionStrings::branch(context_.profile, "ContingentF"), statement);
}

std::optional<std::vector<StudentContract>> PrintPay::loadStudents()
{
    try {
        // Rows are keyed by StudentID, the first column of PayStatements::students.
        return StudentContract::fromResult(open(PayStatements::students()), StudentFeedKey::StudentID);
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {ConnectionError, "Расширенная ошибка:", error.what()});
        return std::nullopt;
    }
}

std::string PrintPay::address(const SqlResult& result)
{
    // Only the first row is read; having no row means there is no address, and it throws.
    if (result.rows.empty())
        throw SqlError("Нет сведений об адресе студента.");
    auto part = [&](const char* column) { return trimmedText(result.field(0, column).text()); };
    // Every part is trimmed. Region always leads, and area, city and settlement follow only when
    // not blank. E.g. region "Тверская обл.", city "Тверь", street "Ленина", house "5", no flat
    // and index "170000" give "Тверская обл., г. Тверь, Ленина, д. 5, 170000".
    std::string text = part("LivRegion");
    for (const auto& [prefix, column] : {std::pair{", ", "LivArea"}, {", г. ", "LivCity"}, {", ", "LivSettlement"}})
        if (!part(column).empty())
            text += prefix + part(column);
    text += ", " + part("LivStreet") + ", д. " + part("LivHouse");
    if (!part("LivFlat").empty())
        text += " кв. " + part("LivFlat");
    return text + ", " + part("LivPostIndex");
}

std::string PrintPay::localBase() const
{
    // The file is checked before each use, so a missing base throws runtime_error before any
    // connection string is built.
    if (!fs::exists(LocalBaseConnection::file(context_.programFolder)))
        throw std::runtime_error("Файл локальной базы \"LocalBase.mdb\" не найден в корневой папке програмы: коды "
                                 "оплаты недоступны.");
    return LocalBaseConnection::connectionString(context_.programFolder);
}

std::string PrintPay::storedCode(const PayerChoice& choice)
{
    const SqlResult result =
        context_.localSql.open(localBase(), PayStatements::findPayCode(choice.student, choice.contract));
    // No stored row gives an empty code, which fillPayer reads as not stored.
    if (result.rows.empty())
        return {};
    return result.field(0, "PayCode").text();
}

PayerData PrintPay::fillPayer(const PayerChoice& choice)
{
    PayerData payer;
    if (choice.representative) {
        const SqlResult contract = open(PayStatements::representativeId(choice.studentId));
        // The representative's id is the first column of the first row; no row, or a NULL there,
        // means the student has none.
        if (contract.rows.empty() || contract.rows[0].at(0).isNull())
            throw SqlError("У студента " + choice.student + " нет представителя.");
        const SqlResult person = open(PayStatements::representative(contract.rows[0].at(0).text()));
        if (person.rows.empty())
            throw SqlError("Не найдены данные представителя студента " + choice.student + ".");
        payer.name = person.field(0, "StdRepName").text();
        payer.address = person.field(0, "StdRepAddress").text();
    } else {
        payer.name = choice.student;
        payer.address = address(open(PayStatements::studentAddress(choice.studentId)));
    }
    // A lookup failure, such as a missing local base, is only logged. The payer is still returned
    // with an empty code and codeStored false.
    try {
        payer.payCode = storedCode(choice);
        payer.codeStored = !payer.payCode.empty();
    } catch (const std::exception& error) {
        log_.addLine(error.what());
    }
    // A suggested name only; makeOrder checks whatever name is typed through PageFileName::typed.
    payer.fileName = "Платежка для " + choice.student;
    return payer;
}

PayerData PrintPay::addCode(const std::string& code, const PayerChoice& choice)
{
    // Checked before the local base is touched, so a blank code writes nothing.
    if (trimmedText(code).empty())
        throw std::invalid_argument("Не указан код студента.");
    context_.localSql.execute(localBase(), PayStatements::addPayCode(code, choice.student, choice.contract));
    // Reread after the insert, so payCode and codeStored come from the base.
    PayerData payer = fillPayer(choice);
    log_.addLine("Код оплаты студента успешно добавлен в базу.");
    context_.events.sendlog("Успешно добавил код оплаты студента " + choice.student);
    return payer;
}

std::optional<PayerData> PrintPay::removeCode(const PayerChoice& choice)
{
    if (!context_.dialogs.askYesNo(Caption, DialogIcon::Question,
                                   {"Удалить код оплаты студента " + choice.student + " (контракт " + choice.contract +
                                    ") из локальной базы?"}))
        return std::nullopt;
    // Deletes by contract only, then rereads the payer, whose code lookup for this student and
    // contract now runs against the changed base.
    context_.localSql.execute(localBase(), PayStatements::removePayCode(choice.contract));
    PayerData payer = fillPayer(choice);
    log_.addLine("Код оплаты студента удален из базы.");
    context_.events.sendlog("Успешно удалил код оплаты студента " + choice.student);
    return payer;
}

fs::path PrintPay::makeOrder(const PaymentOrderForm& form, const std::string& typedFileName, const std::string& student)
{
    // The name and both sums are checked before the folder is created, so invalid input leaves
    // nothing on disk.
    const std::string name = PageFileName::typed(typedFileName);
    requireDigits(form.rubles, 5, "рубли");
    requireDigits(form.kopecks, 2, "копейки");
    const fs::path folder = context_.programFolder / PaymentOrderPage::Folder;
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".htm");
    // A copy takes the year from the clock, leaving the caller's form unchanged.
    PaymentOrderForm printed = form;
    printed.year = context_.clock.now().year;
    AtomicFile::write(file, ReportPage::bytes({PaymentOrderPage::compose(printed), {}}));
    log_.addLine("Платежка успешно сформирована.");
    context_.events.sendlog("Успешно сформировал платежку для " + student);
    // A failure to open the page is only logged; the written file's path is still returned.
    if (!context_.launcher.openDocument(file.string()))
        log_.addLine("Не удалось открыть файл " + file.string());
    return file;
}

}  // namespace zt
