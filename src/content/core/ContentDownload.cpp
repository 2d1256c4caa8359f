/*
 * Fetches each line of a request's file list from the checked servers, in request order, into one
 * download folder. run resets the per-run state (the pointers to the request and the monitor, one
 * done_ flag per line, the fetched_ count and the Stop latch), resolves the folder, then hands
 * each server to workFtp, workShare or workHttp. Each of these passes a per-file fetch lambda to
 * eachFile, which skips lines already done, names that are not plain and names found in the first
 * content folder. A server that cannot be reached is logged and the next one is tried, while a
 * noticed Stop ends the run. monitor_ and request_ point at run's arguments and are only valid
 * during run.
 */
#include "content/core/ContentDownload.h"

#include <charconv>
#include <system_error>

#include "common/FileCopy.h"
#include "common/PathText.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "config/core/TranslatedError.h"
#include "content/core/DownloadMonitor.h"
#include "content/core/FolderIndex.h"
#include "content/core/ProductFileName.h"
#include "content/core/UrlText.h"
#include "platform/FtpClient.h"
#include "platform/HttpClient.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

// Empty text counts as blank too, because find_first_not_of then returns npos; only spaces and
// tabs are ignored.
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

int portNumber(const std::string& text)
{
    int port = 0;
    const char* end = text.data() + text.size();
    // The whole text must parse as a decimal int in 1..65535: "21" gives 21, while "21a" stops
    // early, and "+21", "0" and "70000" are refused. The FtpError thrown here is caught in workFtp
    // as a connection failure.
    auto [stop, error] = std::from_chars(text.data(), end, port);
    if (error != std::errc() || stop != end || port <= 0 || port > 65535)
        throw FtpError("порт \"" + text + "\" не является номером порта");
    return port;
}

ProxySettings proxyOf(const Settings& settings)
{
    // The brace list follows the field order of ProxySettings, so the two must stay in step.
    return {settings.proxyUse, settings.proxyServer, settings.proxyPort, settings.proxyLogin, settings.proxyPassword};
}

}  // namespace

ContentDownload::ContentDownload(AppContext& context, LogSink& log, FtpClientFactory ftp, HttpClient* http)
    : context_(context), log_(log), newFtp_(std::move(ftp)), http_(http)
{
}

ContentDownload::~ContentDownload() = default;

DownloadOutcome ContentDownload::run(const DownloadRequest& request, DownloadMonitor& monitor)
{
    monitor_ = &monitor;
    request_ = &request;
    playSound(SoundEventId::OperationStart);
    // One flag per request line, indexed like request.files; fetched_ counts the flags set across
    // all servers.
    done_.assign(request.files.size(), false);
    fetched_ = 0;
    stopped_ = false;
    DownloadOutcome outcome;
    // lines is set before the early returns, so a refused run reports every line with 0 fetched,
    // an empty missing list and no done sound.
    outcome.lines = static_cast<int>(request.files.size());
    if (blank(request.downloadFolder)) {
        log_.addLine("Не указана временная папка для скачки контента. Укажите её и повторите.");
        return outcome;
    }
    // A Windows path no map entry covers must not become a folder named "C:\\…" here.
    const PathMapping download = context_.localPath(request.downloadFolder);
    if (!download.ok()) {
        log_.addLine(download.problem());
        return outcome;
    }
    target_ = CheckPath(download.path);
    std::error_code ignored;
    // Errors are ignored here; a folder that cannot be created shows up later as failed fetches.
    std::filesystem::create_directories(target_, ignored);
    // Rebuilt on each run, so an index left from an earlier request never carries over.
    openFirstContent(request);

    for (const auto& server : request.servers) {
        if (!server.checked)
            continue;
        const bool share = server.protocol == ContentProtocol::Share;
        // A server with no address (or a share with no folder) is skipped silently, and once every
        // line is fetched the remaining servers are not contacted: with 3 lines all fetched from
        // the first server, the rest are passed over.
        if ((share ? blank(server.folder) : blank(server.address)) || fetched_ == outcome.lines)
            continue;
        bool goOn = true;
        // The work functions return true on a connection failure so the next server is tried; only
        // a Stop makes them return false.
        if (server.protocol == ContentProtocol::Ftp)
            goOn = workFtp(server);
        else if (share)
            goOn = workShare(server);
        else if (server.protocol == ContentProtocol::Http)
            goOn = workHttp(server);
        else
            log_.addLine("Неизвестный протокол сервера " + server.name + ": " + server.protocol);
        // A stopped run returns here, before the missing list, the distribute flag and the done
        // sound are set.
        if (!goOn) {
            outcome.stopped = true;
            outcome.fetched = fetched_;
            return outcome;
        }
    }
    outcome.fetched = fetched_;
    // With 4 lines and 3 fetched this is false; an empty list gives 0 lines and never distributes.
    outcome.distribute = request.autoDistribute && fetched_ == outcome.lines && outcome.lines > 0;
    // done_ and request.files share indices, so missing keeps list order.
    for (std::size_t i = 0; i < done_.size(); ++i)
        if (!done_[i])
            outcome.missing.push_back(request.files[i]);
    if (!outcome.missing.empty())
        log_.addLine(missingLine(outcome));
    if (request.files.empty())
        log_.addLine("Укажите хотя бы один файл какой нужно скачивать в формате XXXXXX.zip");
    playSound(SoundEventId::OperationDone);
    return outcome;
}

void ContentDownload::openFirstContent(const DownloadRequest& request)
{
    const auto& contentFolders = context_.settings.contentFolders;
    firstContent_.reset();
    // firstContent_ stays null when the check is off, no content folder is set, the first one is
    // blank, or its mapping fails; eachFile then skips nothing for presence.
    if (!request.checkFirstContent || contentFolders.empty() || blank(contentFolders.front()))
        return;
    const PathMapping first = context_.localPath(contentFolders.front());
    if (!first.ok()) {
        log_.addLine(first.problem() + " Наличие файлов в контенте не проверяется.");
        return;
    }
    firstContent_ = std::make_unique<FolderIndex>(CheckPath(first.path));
}

bool ContentDownload::stopNoticed()
{
    // The flag latches: the stop line is logged once, and later calls return true without asking
    // the monitor.
    if (stopped_ || monitor_->stopRequested()) {
        if (!stopped_)
            log_.addLine("Закачка остановлена!");
        stopped_ = true;
    }
    return stopped_;
}

bool ContentDownload::eachFile(const ContentServer& server, bool showNameFirst, const FetchOne& fetch)
{
    const auto& files = request_->files;
    // The size is cast to int before subtracting, so an empty list gives last = -1 and the loop
    // does not run, instead of an unsigned wrap.
    const int last = static_cast<int>(files.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const std::string& file = files[i];
        // Position is shown for every line, including those skipped below.
        monitor_->showListPosition(i, last);
        if (showNameFirst)
            monitor_->showFile(file);
        // A line fetched from an earlier server is not asked for again; a failed fetch leaves its
        // flag false, so a later server may still try it.
        if (done_[i])
            continue;
        // Checked before any transfer because the name is appended directly to target_ and to the
        // share folder.
        if (!ProductFileName::isPlain(file)) {
            log_.addLine("   Недопустимое имя файла: " + file + " (файл должен лежать в самой папке).");
            continue;
        }
        if (firstContent_ && firstContent_->contains(file)) {
            log_.addLine("   Пропускаем " + file + ", поскольку он есть в контенте.");
            continue;
        }
        // Stop is only checked just before an actual fetch, so skipped lines never end the loop.
        if (stopNoticed())
            return false;
        log_.addLine("   Скачиваем " + file);
        if (fetch(file)) {
            done_[i] = true;
            ++fetched_;
            playSound(SoundEventId::TransferDone);
            // sendlog forwards this only for servers that are not local.
            sendlog(server, "Успешно скачал по " + server.protocol + " Файл " + file + " с " +
                                (server.protocol == ContentProtocol::Share ? server.folder : server.address));
        }
    }
    // A Stop during the last file is still reported as a stopped run.
    return !stopNoticed();
}

bool ContentDownload::workFtp(const ContentServer& server)
{
    log_.addLine("Подключение через FTP к " + server.address + "...");
    std::unique_ptr<FtpClient> ftp;
    try {
        // A new client is made for each FTP server and dropped when this function returns.
        ftp = newFtp_();
        FtpLogin login;
        login.host = server.address;
        // An empty port falls back to "21".
        login.port = portNumber(server.port.empty() ? "21" : server.port);
        login.user = server.login;
        login.password = server.password;
        login.passive = context_.settings.ftpPassive;
        login.proxy = proxyOf(context_.settings);
        login.stop = monitor_;
        ftp->connect(login);
    } catch (const std::exception& error) {
        connectFailed(server, "Не смог подключится к FTP по адресу: " + server.address, error.what());
        return true;
    }
    // Connected: a folder the server refuses is no failure of the connection.
    try {
        log_.addLine("Переходим на каталог " + server.folder + "...");
        ftp->changeDirectory(server.folder);
    } catch (const std::exception& error) {
        // A folder change that failed because of Stop ends the run instead of being logged as a
        // server failure.
        if (stopNoticed())
            return false;
        log_.addLine("Не удалось перейти на каталог " + server.folder + " сервера " + server.address + ".");
        log_.addLine("   " + TranslatedError::shown(context_.events, error.what()));
        sendlog(server, "Не смог перейти на каталог " + server.folder + " FTP-сервера " + server.address);
        ftp->disconnect();
        return true;
    }
    log_.addLine("Начинаем скачивать файлы:");
    const bool goOn = eachFile(server, true, [&](const std::string& file) { return fetchByFtp(*ftp, server, file); });
    ftp->disconnect();
    if (goOn)
        log_.addLine("Готово");
    return goOn;
}

bool ContentDownload::fetchByFtp(FtpClient& ftp, const ContentServer& server, const std::string& file)
{
    monitor_->setPosition(0);
    try {
        const std::int64_t size = ftp.size(file);
        // A size below 1 counts as not found, so an empty file on the server is never fetched.
        if (size < 1) {
            log_.addLine("   Файл не найден на сервере.");
            return false;
        }
        // The reported size becomes the progress maximum before the transfer starts.
        monitor_->setMaximum(size);
        ftp.retrieve(file, target_ + file, *monitor_);
        return true;
    } catch (const std::exception& error) {
        fileFailed(server, "FTP", server.address, file, error.what());
        return false;
    }
}

bool ContentDownload::workShare(const ContentServer& server)
{
    log_.addLine("Подключение к " + server.folder + "...");
    const PathMapping mapped = context_.localPath(server.folder);
    if (!mapped.ok()) {
        connectFailed(server, "Не смог подключится по адресу: " + server.folder, mapped.problem());
        return true;
    }
    // The mapped folder is checked as a directory before any index is built, so an unreachable
    // share is treated like a failed connection.
    const std::string folder = CheckPath(mapped.path);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        connectFailed(server, "Не смог подключится по адресу: " + server.folder,
                      "Папка " + folder + " недоступна");
        return true;
    }
    log_.addLine("Начинаем скачивать файлы:");
    // Built once per server and reused for every line.
    FolderIndex share(folder);
    const bool goOn = eachFile(server, true, [&](const std::string& file) {
        return fetchFromShare(share, folder, server, file);
    });
    if (goOn)
        log_.addLine("Готово");
    return goOn;
}

bool ContentDownload::fetchFromShare(FolderIndex& share, const std::string& folder, const ContentServer& server,
                                     const std::string& file)
{
    monitor_->setPosition(0);
    // The source path uses the name find returns, while the target uses the listed name.
    const auto stored = share.find(file);
    if (!stored) {
        log_.addLine("   Файл не найден на сервере.");
        return false;
    }
    try {
        // Any result other than Copied returns false without a log line here.
        return CopyFileWithProgress(folder + *stored, target_ + file, *monitor_) == CopyResult::Copied;
    } catch (const std::exception& error) {
        fileFailed(server, "NetBIOS", server.folder, file, error.what());
        return false;
    }
}

bool ContentDownload::workHttp(const ContentServer& server)
{
    log_.addLine("Подключение через HTTP к " + server.address + "...");
    // Without a client every HTTP server counts as unreachable and the run moves on.
    if (!http_) {
        connectFailed(server, "Не смог подключится к HTTP по адресу: " + server.address,
                      "Программа запущена без доступа к HTTP");
        return true;
    }
    // showNameFirst is false because fetchByHttp shows the name itself after resetting the
    // position.
    const bool goOn = eachFile(server, false, [&](const std::string& file) { return fetchByHttp(server, file); });
    if (goOn)
        log_.addLine("Готово");
    return goOn;
}

bool ContentDownload::fetchByHttp(const ContentServer& server, const std::string& file)
{
    monitor_->setPosition(0);
    monitor_->showFile(file);
    HttpRequest request;
    request.url = UrlText::http(server.address, server.port, server.folder, file);
    request.proxy = proxyOf(context_.settings);
    request.userAgent = UserAgent;
    request.resume = true;
    request.stop = monitor_;
    try {
        // The length is asked for first; a length of 0 or less leaves the maximum unchanged.
        request.announcedLength = http_->contentLength(request);
        if (request.announcedLength > 0)
            monitor_->setMaximum(request.announcedLength);
    } catch (const std::exception& error) {
        // A Stop during the length query returns quietly; the next stopNoticed in eachFile reports
        // it.
        if (monitor_->stopRequested())
            return false;  // the loop reports the Stop
        // A failed length query is logged as not found and is not sent to the event log.
        log_.addLine("   Файл не найден.");
        log_.addLine("   " + TranslatedError::shown(context_.events, error.what()));
        return false;
    }
    try {
        http_->download(request, target_ + file, *monitor_);
        return true;
    } catch (const std::exception& error) {
        fileFailed(server, "HTTP", server.address, file, error.what());
        return false;
    }
}

std::string ContentDownload::missingLine(const DownloadOutcome& outcome)
{
    std::string names;
    for (const auto& file : outcome.missing)
        names += (names.empty() ? "" : ", ") + file;
    return "Итог: скачано " + std::to_string(outcome.fetched) + " из " + std::to_string(outcome.lines) +
           ", не скачаны: " + names;
}

void ContentDownload::fileFailed(const ContentServer& server, const std::string& how, const std::string& where,
                                 const std::string& file, const std::string& reason)
{
    // On Stop only the partial-file line is logged; nothing goes to the event log.
    if (monitor_->stopRequested()) {
        // The transfer dropped its partial data; the loop reports the Stop itself.
        log_.addLine("Удаляю недокачанный " + file);
        return;
    }
    log_.addLine("   Не удалось скачать " + file);
    log_.addLine("   " + TranslatedError::shown(context_.events, reason));
    sendlog(server, "Не смог скачать по " + how + " файл " + file + " с " + where);
}

void ContentDownload::connectFailed(const ContentServer& server, const std::string& eventText,
                                    const std::string& reason)
{
    log_.addLine(ConnectFailed);
    log_.addLine("   " + TranslatedError::shown(context_.events, reason));
    sendlog(server, eventText);
}

void ContentDownload::sendlog(const ContentServer& server, const std::string& text)
{
    // Servers read from the local database are never reported; the orders server has an empty
    // origin, so its events are sent.
    if (!server.isLocal())
        context_.events.sendlog(text);
}

void ContentDownload::playSound(int event)
{
    // A new SoundGate is built for each sound from the current settings.
    SoundGate(context_.programFolder, context_.settings, context_.sound).play(SoundUse::ContentDownload, event);
}

}  // namespace zt
