/*
 * Drives the order exchange between this branch, the central database and the exchanger's FTP
 * server. refresh rebuilds list_ from the central orders. run checks the settings, the download
 * folder and the exchanger's reachability, refreshes, then runs stage one, stage two unless
 * skipped and stage three before closing the session. Members set by run (view_, options_, path_,
 * transferred_, stopped_) carry state across the stages, and stageBegins and stopNoticed set
 * stopped_ so that one Stop also ends every later stage. FTP sessions come from the injected
 * factory and reachability from the injected function.
 */
#include "content/core/OrderExchange.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/HtmlText.h"
#include "common/PathText.h"
#include "common/TextTrim.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "config/core/TranslatedError.h"
#include "content/core/OrderExchangeView.h"
#include "content/core/OrderStatements.h"
#include "content/core/ProductFileName.h"
#include "platform/Clock.h"
#include "platform/FtpClient.h"
#include "platform/LogSink.h"
#include "platform/Pinger.h"
#include "platform/SqlClient.h"
#include "platform/TcpProbe.h"

namespace zt {
namespace {

// Echo and connection test together stay within the time Stop may take.
constexpr int ProbeTimeoutMs = 1000;

}  // namespace

// The error_code overload makes an unreadable path count as absent instead of throwing.
bool OrderExchange::fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

OrderExchange::OrderExchange(AppContext& context, LogSink& log, FtpFactory ftp, Reachable reachable)
    : context_(context), log_(log), newFtp_(std::move(ftp)), reachable_(std::move(reachable))
{
}

OrderExchange::~OrderExchange() = default;

// The lambda keeps raw pointers, so the pinger and the probe must outlive each call; either may be
// null, and with both null the host counts as unreachable.
OrderExchange::Reachable OrderExchange::probe(Pinger* pinger, TcpProbe* tcp)
{
    return [pinger, tcp](const std::string& host, int port) {
        if (pinger) {
            NullLogSink quiet;
            // The ping logs into a NullLogSink, so the probe writes nothing to the window's log; a
            // reply with TTL 0 does not count.
            const PingReply reply = pinger->ping(host, ProbeTimeoutMs, quiet);
            if (reply.replied && reply.ttl != 0)
                return true;
        }
        return tcp && tcp->connect(host, port, ProbeTimeoutMs).connected;
    };
}

std::string OrderExchange::central() const { return context_.session.centralConnectionString; }

ExchangerSettings OrderExchange::loadExchangerSettings()
{
    // Kept in exchanger_ because run, openSession and enterExchangeFolder later read the server,
    // port, login and folder from it.
    exchanger_ = ExchangerSettings::load(context_.sql, central());
    return exchanger_;
}

bool OrderExchange::refresh(OrderExchangeView& view)
{
    view_ = &view;
    view.setMaximum(0);
    view.setPosition(0);
    view.showListPosition(0, 0);
    log_.addLine("Загружаем параметры");
    log_.addLine("Загрузка настроек и подключения...");
    try {
        loadExchangerSettings();
    } catch (const std::exception& error) {
        log_.addLine("Не удалось получить настройки из сервера Зарвел-Инженер.");
        errorLines(error.what());
        return false;
    }
    // The list is emptied and shown before the query, so a failed or cancelled load leaves an
    // empty list rather than stale rows.
    list_.clear();
    view.showList(list_);
    log_.addLine("Загружаем список заказов");
    SqlResult result;
    try {
        result = context_.sql.open(central(), OrderStatements::selectOrders());
    } catch (const SqlCancelled&) {
        // A cancellation that Stop did not cause is rethrown to the caller.
        if (!view.stopRequested())
            throw;
        log_.addLine("Обновление прервано...");  // Stop cancelled the waiting statement
        return false;
    }
    view.setMaximum(static_cast<std::int64_t>(result.rows.size()));
    const std::string& own = context_.session.filialId;
    std::int64_t n = 0;
    for (const SqlRow& record : result.rows) {
        if (view.stopRequested()) {
            log_.addLine("Обновление прервано...");
            view.showList(list_);
            return false;
        }
        view.setPosition(++n);
        ZipRecord zip;
        zip.file = record.size() > 0 ? record[0].text() : std::string();
        // Missing columns default to an empty file, an empty branch id and status 0; the branch id
        // is trimmed before use.
        zip.filialId = record.size() > 1 ? trimmedText(record[1].text()) : std::string();
        try {
            zip.status = record.size() > 2 ? static_cast<int>(record[2].toInt()) : 0;
        } catch (const SqlError&) {
            zip.status = 0;  // a NULL or foreign status changes nothing but the defaults
        }
        // Each record is merged into list_ together with this branch's id; the final position is
        // then taken from list_.size(), not from the number of records.
        list_.merge(zip, own);
    }
    view.setPosition(static_cast<std::int64_t>(list_.size()));
    log_.addLine("Готово");
    view.showList(list_);
    view.setPosition(0);
    view.setMaximum(0);
    return true;
}

OrderRunOutcome OrderExchange::run(const OrderRunOptions& options, OrderExchangeView& view)
{
    view_ = &view;
    options_ = &options;
    // Per-run state is reset here, because the stages and closeSession read it through members
    // rather than parameters.
    stopped_ = false;
    downloaded_ = 0;
    transferred_.clear();
    OrderRunOutcome outcome;
    playSound(SoundEventId::OperationStart);
    log_.addLine("Проверка настроек и подключения...");
    try {
        loadExchangerSettings();
    } catch (const std::exception& error) {
        log_.addLine("Не удалось получить настройки из сервера Зарвел-Инженер.");
        errorLines(error.what());
        return outcome;
    }
    const bool blankPath = trimmedText(options.downloadFolder).empty();
    // A blank folder skips CheckPath and leaves path_ empty for the message; otherwise path_ is
    // CheckPath's form, which the outcome reports.
    path_ = blankPath ? std::string() : CheckPath(options.downloadFolder);
    outcome.downloadFolder = path_;
    std::error_code error;
    if (blankPath || !std::filesystem::is_directory(path_, error)) {
        log_.addLine("Папки " + path_ + " не существует. Создайте её.");
        return outcome;
    }
    log_.addLine("   Папка " + path_ + " существует.");
    int port = 0;
    // A port that fails to parse is logged and leaves port at 0, which counts as no connection
    // below.
    try {
        port = exchanger_.portNumber();
    } catch (const std::exception& bad) {
        log_.addLine("   " + std::string(bad.what()));
    }
    if (port == 0 || !reachable_(exchanger_.server, port)) {
        log_.addLine("Нет связи с сервером обмена. Продолжение невозможно.");
        return outcome;
    }
    log_.addLine("  Соединение " + exchanger_.server + ":" + exchanger_.port + " существует.");
    log_.addLine("Обновляем список файлов на всякий случай....");
    // A failed refresh ends the run unless Stop caused it; then the stages still run, and
    // stageBegins records the stop and skips each one.
    if (!refresh(view) && !view.stopRequested())
        return outcome;

    stageOne();
    if (!options.skipUpload)
        stageTwo();
    stageThree();
    closeSession();

    // completed is true even when a stage was stopped; stopped tells the two cases apart.
    outcome.completed = true;
    outcome.stopped = stopped_ || view.stopRequested();
    outcome.downloaded = downloaded_;
    playSound(SoundEventId::OperationDone);
    log_.addLine("Готово!");
    return outcome;
}

bool OrderExchange::stageBegins(const char* headline, std::size_t& rows)
{
    log_.addLine(headline);
    rows = list_.size();
    view_->showListPosition(0, static_cast<int>(rows));
    // Setting stopped_ makes every later stage end at its start too.
    if (stopped_ || view_->stopRequested()) {
        stopped_ = true;
        log_.addLine("Обработка заказов прервана...");
        return false;
    }
    return true;
}

bool OrderExchange::stopNoticed(std::size_t row, std::size_t rows)
{
    // Shows the 1-based row number before checking Stop, so the view shows the row that was
    // reached.
    view_->showListPosition(static_cast<int>(row + 1), static_cast<int>(rows));
    if (stopped_ || view_->stopRequested()) {
        stopped_ = true;
        log_.addLine("Обработка заказов прервана...");
        return true;
    }
    return false;
}

void OrderExchange::stageOne()
{
    std::size_t rows = 0;
    if (!stageBegins("Этап 1. Смотрим какие файлы нам уже не нужны.", rows))
        return;
    const auto& folders = options_->contentFolders;
    for (std::size_t i = 0; i < rows; ++i) {
        if (stopNoticed(i, rows))
            return;
        OrderRow& row = list_.row(i);
        // Only rows still needed (Yes or NotFinished) with a plain file name are searched for,
        // through the content folders in the given order.
        if (row.needed != OrderList::Yes && row.needed != OrderList::NotFinished)
            continue;
        if (!acceptableName(row.file))
            continue;
        for (std::size_t k = 0; k < folders.size(); ++k) {
            if (transferred_.count(row.file))
                break;
            view_->selectFolder(k);
            if (!fileExists(CheckPath(folders[k]) + row.file))
                continue;
            log_.addLine(row.file + " уже найден в нашем контенте. Удаляем запрос...");
            // Deletes only this branch's order for the file from the central table, then marks the
            // row No and redraws it.
            context_.sql.execute(central(), OrderStatements::deleteOwn(row.file, context_.session.filialId));
            row.needed = OrderList::No;
            showRow(i);
        }
    }
}

bool OrderExchange::acceptableName(const std::string& file)
{
    if (ProductFileName::isPlain(file))
        return true;
    log_.addLine("   Недопустимое имя файла: " + file + " (файл должен лежать в самой папке).");
    return false;
}

std::unique_ptr<FtpClient> OrderExchange::connect() { return openSession(TimeoutSeconds, view_); }

std::unique_ptr<FtpClient> OrderExchange::openSession(long timeoutSeconds, const Progress* stop)
{
    // Must run inside run: options_ supplies passive mode, and portNumber may throw here just as
    // it can in run.
    auto ftp = newFtp_();
    FtpLogin login;
    login.host = exchanger_.server;
    login.port = exchanger_.portNumber();
    login.user = exchanger_.login;
    login.password = exchanger_.password;
    login.passive = options_->passive;
    login.timeoutSeconds = timeoutSeconds;
    login.stop = stop;
    ftp->connect(login);
    return ftp;
}

bool OrderExchange::enterExchangeFolder(FtpClient& ftp)
{
    try {
        ftp.changeDirectory("/");
        ftp.changeDirectory(exchanger_.folder);
        return true;
    } catch (const FtpError&) {
        // While Stop is pending the error is passed on instead of being answered by creating the
        // folder.
        if (view_->stopRequested())
            throw;
    }
    // Reached when entering failed: the folder is created from the root, and errors in this second
    // attempt propagate.
    ftp.changeDirectory("/");
    ftp.makeDirectory(exchanger_.folder);
    ftp.changeDirectory(exchanger_.folder);
    return true;
}

void OrderExchange::errorLines(const std::string& reason)
{
    // The reason goes through TranslatedError together with the event recorder before it is
    // written.
    log_.addLine("GetLastError - " + TranslatedError::shown(context_.events, reason));
    log_.addLine("IOResult - 0");
}

void OrderExchange::showRow(std::size_t index) { view_->showRow(index, list_.row(index)); }

void OrderExchange::sendlog(const std::string& text) { context_.events.sendlog(text); }

void OrderExchange::playSound(int event)
{
    SoundGate(context_.programFolder, context_.settings, context_.sound).play(SoundUse::OrderExchange, event);
}

std::string OrderExchange::now() const
{
    const LocalDateTime t = context_.clock.now();
    char text[40];
    // The hour has no zero padding while the other fields do, so five past nine shows as 9:05:00.
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::string OrderExchange::deletedHeader() { return "Ваш файл удален с файлообменника до его загрузки"; }

std::string OrderExchange::deletedText(const std::string& file)
{
    // The file name is HTML-escaped because it is placed inside font markup.
    return "Файл <font color=white> " + HtmlText::escape(file) +
           "</font> был удален до его скачивания. Этот филиал не смог его скачать с файлообменника. <br>Вы можете "
           "его закачать повторно через модуль обмена.";
}

std::string OrderExchange::downloadedHeader() { return "Скачан ваш файл с файлообменника"; }

std::string OrderExchange::downloadedText(const std::string& file)
{
    return "Файл <font color=white> " + HtmlText::escape(file) +
           "</font> был скачан этим филиалом с файлообменника. <br>Вам зачислен <font color = lime>1 "
           "ZIP-рейтинг</font>.";
}

}  // namespace zt
