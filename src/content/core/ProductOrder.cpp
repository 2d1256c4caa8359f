/*
 * Writes numbered order files and uploads them by FTP. loadServer must run first: it reads and
 * checks the server row from the central Info table and makes the orders folder. send then
 * validates the list and the branch number, reads the local counter, and picks the first number
 * whose file does not exist yet. It writes the file atomically and stores that number before
 * calling upload. upload connects, stores the file under its own name, and separates Stop from
 * failure by asking the progress after each exception.
 */
#include "content/core/ProductOrder.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "common/TextCodec.h"
#include "common/TextTrim.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/LocalBaseConnection.h"
#include "config/core/TranslatedError.h"
#include "content/core/ProductFileName.h"
#include "platform/FtpClient.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

constexpr long FtpTimeoutSeconds = 30;

bool isDigits(const std::string& text)
{
    // The cap of 18 digits keeps std::stoll below the long long limit, so it cannot overflow on
    // these texts.
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A host name or address as a URL can carry it: no separators, blanks or credentials.
bool isPlainHost(const std::string& host)
{
    // The colon is refused as well, so the host cannot carry a port or an IPv6 literal; the port
    // comes only from its own column.
    return !host.empty() && host.find_first_of("/\\@?#:% \t\r\n") == std::string::npos;
}

bool isTxt(const std::filesystem::path& file)
{
    return ProductFileName::folded(file.extension().string()) == ".txt";
}

}  // namespace

ProductOrder::ProductOrder(AppContext& context, LogSink& log, LogSink& localBaseLog, FtpFactory ftp)
    : context_(context), log_(log), localBaseLog_(localBaseLog), ftp_(std::move(ftp))
{
}

std::string ProductOrder::serverStatement()
{
    return SqlText::joinLines({"use ZarvelToolKit", "Select RequestServer, RequestLogin,\tRequestPassword,RequestPort "
                                                    "from Info Where NameProgram like 'ZarvelToolKit'"});
}

std::string ProductOrder::counterStatement() { return "Select RequestID from Variable"; }

std::string ProductOrder::storeCounterStatement(std::int64_t number)
{
    return "Update Variable set  RequestID =" + SqlText::integer(std::to_string(number));
}

std::string ProductOrder::orderName(const std::string& filialId, std::int64_t number)
{
    return "Request_" + filialId + "-" + std::to_string(number);
}

std::string ProductOrder::fileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += TextCodec::utf8ToCp1251(line) + "\r\n";
    return bytes;
}

std::filesystem::path ProductOrder::folder() const { return context_.programFolder / OrdersFolder; }

std::string ProductOrder::localConnection() const
{
    return LocalBaseConnection::connectionString(context_.programFolder);
}

void ProductOrder::logReason(const std::string& original)
{
    log_.addLine("Причина: " + TranslatedError::shown(context_.events, original));
}

std::optional<OrderServer> ProductOrder::loadServer()
{
    log_.addLine("Проверка настроек и подключения...");
    const std::string statement = serverStatement();
    SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    std::string failure;
    int systemError = 0;
    OrderServer server;
    try {
        // Any exception here, including the SqlError throws below, is caught and turned into the
        // failure lines. errno is read at catch time and logged as is.
        const SqlResult info = context_.sql.open(context_.session.centralConnectionString, statement);
        if (info.empty() || info.rows[0].size() < 4)
            throw SqlError("В таблице Info нет строки программы с настройками сервера заказов.");
        const SqlRow& row = info.rows[0];
        server.host = trimmedText(row[0].text());
        // Host and port are trimmed, but login and password are kept exactly as stored.
        server.login = row[1].text();
        server.password = row[2].text();
        const std::string port = trimmedText(row[3].text());
        if (!isPlainHost(server.host))
            throw SqlError("Адрес сервера заказов в таблице Info непригоден: \"" + server.host + "\".");
        // The digit test runs first, so stoll only sees 1 to 18 digits. The range 1 to 65535 then
        // refuses "0" and "70000".
        if (!isDigits(port) || std::stoll(port) < 1 || std::stoll(port) > 65535)
            throw SqlError("Порт сервера заказов в таблице Info непригоден: \"" + port + "\".");
        server.port = static_cast<int>(std::stoll(port));
    } catch (const std::exception& error) {
        systemError = errno;
        failure = error.what();
    }
    if (!failure.empty()) {
        log_.addLine("Не удалось получить настройки из сервера Зарвел-ИК.");
        log_.addLine("GetLastError - " + std::to_string(systemError));
        log_.addLine("IOResult - 0");
        logReason(failure);
        return std::nullopt;
    }
    std::error_code ignored;
    // The folder is only attempted here; a failure is ignored and shows up later when send writes
    // the file.
    std::filesystem::create_directories(folder(), ignored);
    return server;
}

std::vector<std::string> ProductOrder::orderFiles() const
{
    std::vector<std::string> names;
    std::error_code error;
    // Iteration stops at the first error, so a missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error))
        if (isTxt(it->path()) && it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    // The sort is by plain text, so "Request_5-10.txt" comes before "Request_5-9.txt".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::int64_t> ProductOrder::readCounter()
{
    const std::string statement = counterStatement();
    localBaseLog_.addLine(statement);
    try {
        const SqlResult rows = context_.localSql.open(localConnection(), statement);
        if (rows.empty())
            throw SqlError("В таблице Variable нет строки со счетчиком заказов.");
        // at(0) throws std::out_of_range on a row without columns; the catch below reports it like
        // any database failure.
        const SqlValue& value = rows.rows[0].at(0);
        // A NULL counter counts as 0, so the first order gets number 1.
        return value.isNull() ? 0 : value.toInt();
    } catch (const std::exception& error) {
        log_.addLine(DatabaseFailure);
        logReason(error.what());
        return std::nullopt;
    }
}

void ProductOrder::storeCounter(std::int64_t number)
{
    const std::string statement = storeCounterStatement(number);
    localBaseLog_.addLine(statement);
    try {
        context_.localSql.execute(localConnection(), statement);
    } catch (const std::exception& error) {
        // The file exists now, so the next send passes over this number all the same.
        log_.addLine(DatabaseFailure);
        log_.addLine("Причина:" + TranslatedError::shown(context_.events, error.what()));
    }
}

std::int64_t ProductOrder::freeNumber(std::int64_t wanted) const
{
    const std::string filialId = context_.session.filialId;
    std::error_code error;
    // exists with an error code returns false on error, which ends the search at that number.
    // Example: with counter 7 and files for 8 and 9 already present, freeNumber(8) returns 10.
    while (std::filesystem::exists(folder() / (orderName(filialId, wanted) + ".txt"), error))
        ++wanted;
    return wanted;
}

OrderOutcome ProductOrder::send(const std::vector<std::string>& lines, const OrderServer& server, Progress& progress)
{
    OrderOutcome outcome;
    const std::vector<std::string> files = ProductFileName::listLines(lines);
    // Every check up to the counter read leaves the result Refused, and nothing is written.
    if (files.empty()) {
        log_.addLine(EmptyList);
        return outcome;
    }
    // All names are checked before any file is made, so one unencodable character refuses the
    // whole order.
    for (const auto& file : files)
        if (auto bad = TextCodec::firstOutsideCp1251(file)) {
            log_.addLine("Строку \"" + file + "\" нельзя записать в файл заказа: знак \"" + *bad +
                         "\" не входит в кодировку Windows-1251.");
            return outcome;
        }
    const std::string& filialId = context_.session.filialId;
    if (!isDigits(filialId)) {
        log_.addLine("Номер филиала не известен (\"" + filialId + "\"): войдите в программу, затем отправьте заказ.");
        return outcome;
    }
    // From here on, an early return reports NotWritten; a counter read failure has already logged
    // its lines.
    outcome.result = OrderOutcome::Result::NotWritten;
    const auto counter = readCounter();
    if (!counter)
        return outcome;
    const std::int64_t number = freeNumber(*counter + 1);
    const std::string name = orderName(filialId, number);
    log_.addLine("Сохраняем список в: " + name);
    const std::filesystem::path file = folder() / (name + ".txt");
    try {
        // This variant of create_directories throws, unlike the one in loadServer, so a missing
        // folder that cannot be made fails the write here.
        std::filesystem::create_directories(folder());
        AtomicFile::write(file, fileBytes(files));
    } catch (const std::exception& error) {
        log_.addLine("Не удалось сохранить список в файл " + std::string(OrdersFolder) + "/" + name + ".txt.");
        logReason(error.what());
        return outcome;
    }
    log_.addLine("Список сформирован!");
    outcome.fileName = name + ".txt";
    // The counter is stored only after the file exists and before the upload, so a failed upload
    // still consumes the number.
    storeCounter(number);
    // Any result other than Sent still leaves fileName set and the file in the orders folder.
    outcome.result = upload(file, server, progress);
    if (outcome.result != OrderOutcome::Result::Sent)
        log_.addLine("Заказ не отправлен; файл заказа сохранен: " + std::string(OrdersFolder) + "/" + outcome.fileName);
    return outcome;
}

OrderOutcome::Result ProductOrder::upload(const std::filesystem::path& file, const OrderServer& server,
                                          Progress& progress)
{
    log_.addLine("Подключение через FTP к " + server.host + "...");
    FtpLogin login;
    login.host = server.host;
    login.port = server.port;
    login.user = server.login;
    login.password = server.password;
    login.passive = context_.settings.ftpPassive;
    login.timeoutSeconds = FtpTimeoutSeconds;
    login.stop = &progress;
    // An empty factory and a factory that returns null are both reported as NotSent.
    std::unique_ptr<FtpClient> ftp = ftp_ ? ftp_() : nullptr;
    if (!ftp) {
        log_.addLine("Не удалось подключиться к " + server.host + ": в программе нет клиента FTP.");
        return OrderOutcome::Result::NotSent;
    }
    try {
        ftp->connect(login);
    } catch (const std::exception& error) {
        // A connect that throws because Stop was pressed is reported as Stopped rather than as a
        // server failure.
        if (progress.stopRequested()) {
            log_.addLine("Отправка заказа прервана.");
            return OrderOutcome::Result::Stopped;
        }
        log_.addLine("Не удалось подключиться к " + server.host +
                     "... Возможно сервер не работает или нет подключения к Интернет.");
        logReason(error.what());
        return OrderOutcome::Result::NotSent;
    }
    try {
        // The remote name is only the file's name, so the server sees "Request_<branch>-<n>.txt".
        ftp->store(file.string(), file.filename().string(), progress);
    } catch (const std::exception& error) {
        if (progress.stopRequested()) {
            log_.addLine("Отправка заказа прервана.");
            return OrderOutcome::Result::Stopped;
        }
        log_.addLine("Не удалось подключиться к " + server.host);
        logReason(error.what());
        return OrderOutcome::Result::NotSent;
    }
    try {
        ftp->disconnect();
    } catch (const std::exception&) {
        // The order is on the server; a failed goodbye changes nothing.
    }
    log_.addLine("Заказ " + file.filename().string() + " отправлен на сервер " + server.host + ".");
    // The success event is recorded only on this path; every failure return above skips it.
    context_.events.sendlog("Отправил заказ учебных продуктов " + file.filename().string() + " на сервер заказов " +
                            server.host);
    return OrderOutcome::Result::Sent;
}

}  // namespace zt
