/*
 * Loads the contracts and payment kinds of the payments window, reads the payment orders matching
 * a filter, and writes those orders as an HTML list page. Every query goes through open, which
 * hands the statement and the showSqlQuery setting to SqlEcho and then runs it on the ContingentF
 * branch connection of the current profile. loadLists turns failures into the connection dialog,
 * while orders and saveList let them reach the caller. listFileName and listPage are static and
 * read no state; saveList combines them with the program folder and ReportPage.
 */
#include "academic/core/PayList.h"

#include "academic/core/AcademicStatements.h"
#include "academic/core/PageFileName.h"
#include "academic/core/ReportPage.h"
#include "common/AtomicFile.h"
#include "common/DisplayDate.h"
#include "common/HtmlText.h"
#include "common/SqlEcho.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

const char* const ConnectionError =
    "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbContingentF, а так же "
    "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";

std::string html(const std::string& text)
{
    return HtmlText::escape(text);
}

// Maps one result row to the grid's form. The three dates pass through displayDate, and a NULL
// PayOffCentre becomes NotPaid rather than an empty date.
PaymentOrderRow orderOf(const SqlResult& result, std::size_t row)
{
    auto field = [&](const char* column) { return result.field(row, column); };
    const SqlValue& confirmed = field("PayOffCentre");
    return {field("FIO").text(),
            displayDate(field("PrintDate").text()),
            displayDate(field("PayDate").text()),
            field("PaySum").text(),
            confirmed.isNull() ? PayList::NotPaid : displayDate(confirmed.text()),
            field("PayNumber").text(),
            field("Marker").text()};
}

}  // namespace

PayList::PayList(AppContext& context, LogSink& log) : context_(context), log_(log) {}

// Every statement goes to the ContingentF connection; its "use" line picks the database.
SqlResult PayList::open(const std::string& statement)
{
    SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    return context_.sql.open(ConnectionStrings::branch(context_.profile, "ContingentF"), statement);
}

void PayList::showConnectionError(const std::exception& error)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {ConnectionError, "Расширенная ошибка:", error.what()});
}

PayLists PayList::loadLists()
{
    PayLists lists;
    // The two steps are guarded separately, so a failed contract query still lets the kinds load;
    // the failed list stays an empty optional.
    try {
        lists.students = StudentContract::fromResult(open(AcademicStatements::contractList()),
                                                     StudentFeedKey::StudyContractID);
    } catch (const std::exception& error) {
        showConnectionError(error);
    }
    try {
        const SqlResult result = open(PayStatements::payKinds());
        std::vector<PayKind> kinds;
        // Kinds keep the order of the statement, which sorts by CodeID.
        for (std::size_t row = 0; row < result.rows.size(); ++row)
            kinds.push_back({result.field(row, "PayNumber").text(), result.field(row, "PayText").text()});
        // Assigned only after every row is read, so a failure midway leaves kinds absent rather
        // than partly filled.
        lists.kinds = std::move(kinds);
    } catch (const std::exception& error) {
        showConnectionError(error);
    }
    return lists;
}

std::vector<PaymentOrderRow> PayList::orders(const PaymentOrderFilter& filter)
{
    const SqlResult result = open(PayStatements::paymentOrders(filter));
    std::vector<PaymentOrderRow> rows;
    for (std::size_t row = 0; row < result.rows.size(); ++row)
        rows.push_back(orderOf(result, row));
    // An empty result is still returned; the log line only asks the user for another period.
    if (rows.empty())
        log_.addLine("Нет ни 1 распечатаной платежки. Укажите другой период");
    context_.dialogs.tell(Caption, DialogIcon::Info, {filter.contractId});
    return rows;
}

std::string PayList::listFileName(PaidState paid, const std::string& student)
{
    // PaidState::All takes the general prefix.
    const char* prefix = paid == PaidState::No    ? "Не проплаченные платежки - "
                         : paid == PaidState::Yes ? "Проплаченные платежки - "
                                                  : "Список платежек - ";
    // The prefix is joined before fromTexts, so separators in the student's name are replaced too.
    // E.g. Yes with "Петров П.П." gives "Проплаченные платежки - Петров П.П..htm".
    return PageFileName::fromTexts(prefix + student) + ".htm";
}

std::vector<std::string> PayList::listPage(PaidState paid, const std::string& student, const std::string& contract,
                                           const std::vector<PaymentOrderRow>& rows)
{
    // Escaped once and reused in both the title and the heading.
    const std::string name = html(student);
    std::vector<std::string> lines{
        "<html><head>\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\" />"};
    if (paid == PaidState::No)
        lines.push_back("<title>Не проплаченные платежки студента - " + name +
                        "</title></head><body> <b> Не проплаченные платежки студента</b> " + name);
    else if (paid == PaidState::Yes)
        lines.push_back("<title>Проплаченные платежки студента " + name +
                        "</title></head><body><b> Проплаченные платежки студента</b> " + name);
    else
        lines.push_back("<title>Список платежек студента " + name + "</title></head><body><b> Список платежек студента</b> " +
                        name);
    lines.push_back("<br><b> Номер контракта: </b> " + html(contract));
    lines.push_back("<table width=100% border=1>");
    lines.push_back("<tr><td>Дата платежки</td><td>Срок платежки</td><td>Сумма к оплате</td><td>Дата подтверждения<br>в "
                    "центре</td></tr>");
    // Only four fields of each row are printed; payer, payNumber and marker are left off the page.
    for (const PaymentOrderRow& row : rows)
        lines.push_back("<tr><td>" + html(row.printed) + "</td><td>" + html(row.payBy) + "</td><td>" + html(row.sum) +
                        "</td><td>" + html(row.confirmed) + "</td></tr>");
    lines.push_back("</table></body></html>");
    return lines;
}

std::filesystem::path PayList::saveList(PaidState paid, const std::string& student, const std::string& contract,
                                        const std::vector<PaymentOrderRow>& rows)
{
    const std::filesystem::path file = context_.programFolder / listFileName(paid, student);
    // The file is written before the question is asked, so it stays on disk whichever answer the
    // user gives.
    AtomicFile::write(file, ReportPage::bytes({listPage(paid, student, contract, rows), {}}));
    // The document is opened only on a yes answer. A launcher failure is logged, and the path is
    // still returned.
    if (context_.dialogs.askYesNo(Caption, DialogIcon::Question, {"Файл успешно сформирован. Открыть в браузере? "}) &&
        !context_.launcher.openDocument(file.string()))
        log_.addLine("Не удалось открыть файл " + file.string());
    return file;
}

}  // namespace zt
