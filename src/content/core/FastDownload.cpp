/*
 * Fetches a list of files by HTTP from the download site or by FTP from a given host. run picks
 * the path, and each saveAs name goes through localFile, which keeps it inside the program folder
 * and creates its parent folders. A failure on one file sets failed and moves on to the next. A
 * failed connection, a missing HTTP client, or a file size that cannot be learnt over HTTP ends
 * the whole run. The monitor is shown the list index and byte position and is passed to the
 * clients as their stop signal.
 */
#include "content/core/FastDownload.h"

#include <stdexcept>
#include <system_error>

#include "common/PathText.h"
#include "config/core/EventRecorder.h"
#include "config/core/TranslatedError.h"
#include "content/core/ContentServer.h"
#include "content/core/DownloadMonitor.h"
#include "content/core/UrlText.h"
#include "platform/FtpClient.h"
#include "platform/HttpClient.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

// Examples: "Plugins/../../x" contains ".." and "/etc/x" is absolute, so both count as leaving; an
// empty path counts too.
bool leavesFolder(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute())
        return true;
    for (const auto& part : relative)
        if (part == "..")
            return true;
    return false;
}

}  // namespace

FastDownload::FastDownload(AppContext& context, LogSink& log, FtpClientFactory ftp, HttpClient* http,
                           std::string downloadSite)
    : context_(context), log_(log), newFtp_(std::move(ftp)), http_(http), site_(std::move(downloadSite))
{
    // Trailing slashes are removed so that site_ + "/" + name has exactly one slash between them.
    while (!site_.empty() && site_.back() == '/')
        site_.pop_back();
}

std::string FastDownload::siteHost() const
{
    const auto scheme = site_.find("://");
    return scheme == std::string::npos ? site_ : site_.substr(scheme + 3);
}

FastDownloadOutcome FastDownload::run(const FastDownloadRequest& request, DownloadMonitor& monitor)
{
    std::error_code ignored;
    // The Plugins folder is created first; an error doing so is ignored.
    std::filesystem::create_directories(context_.file("Plugins"), ignored);
    // An empty protocol is treated as HTTP. Any value other than the two known ones gives failed
    // without keepOpen.
    if (request.protocol.empty() || request.protocol == ContentProtocol::Http)
        return byHttp(request, monitor);
    if (request.protocol == ContentProtocol::Ftp)
        return byFtp(request, monitor);
    log_.addLine("Неизвестный протокол: " + request.protocol);
    return {true, false, {}};
}

std::filesystem::path FastDownload::localFile(const std::string& saveAs)
{
    const std::filesystem::path relative(ForwardSlashes(saveAs));
    // A name that ends in a separator has no filename and is rejected along with paths that leave
    // the folder.
    if (leavesFolder(relative) || !relative.has_filename()) {
        log_.addLine("   Недопустимое имя файла: " + saveAs + " (файл должен лежать в папке программы).");
        return {};
    }
    const auto file = context_.programFolder / relative;
    std::error_code ignored;
    // A failure to create the parent folders is ignored here and shows up only when the download
    // writes the file.
    std::filesystem::create_directories(file.parent_path(), ignored);
    return file;
}

FastDownloadOutcome FastDownload::byHttp(const FastDownloadRequest& request, DownloadMonitor& monitor)
{
    const std::string host = siteHost();
    log_.addLine("Подключение через HTTP к " + host + "...");
    try {
        // Anything thrown out of httpFiles, including the missing-client error, becomes a failure
        // of the whole run here.
        return httpFiles(request, monitor, host);
    } catch (const std::exception& error) {
        log_.addLine("Произошла ошибка при скачивании файла: ");
        log_.addLine(TranslatedError::shown(context_.events, error.what()));
        context_.events.sendlog("Не смог подключится к HTTP по адресу: " + host);
        return {true, false, {}};
    }
}

FastDownloadOutcome FastDownload::httpFiles(const FastDownloadRequest& request, DownloadMonitor& monitor,
                                            const std::string& host)
{
    FastDownloadOutcome outcome;
    // For 3 files, last is 2 and the positions shown run 0..2 against maximum 2. An empty list
    // skips the loop, logs "Готово" and does not fail.
    const int last = static_cast<int>(request.needFiles.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        monitor.showListPosition(i, last);
        monitor.setPosition(0);
        // When saveAs is shorter than needFiles, the extra files get an empty name, which
        // localFile rejects.
        const std::string saveAs = i < static_cast<int>(request.saveAs.size()) ? request.saveAs[i] : std::string();
        log_.addLine("   Скачиваем " + saveAs);
        const auto file = localFile(saveAs);
        if (file.empty()) {
            outcome.failed = true;
            continue;
        }
        if (!http_)
            throw std::runtime_error("no HTTP client");
        HttpRequest get;
        // After slashes are normalised, the remote path is escaped as a whole and appended to the
        // site.
        get.url = site_ + "/" + UrlText::escape(ForwardSlashes(request.needFiles[i]), true);
        get.resume = true;
        get.stop = &monitor;
        try {
            // Failing to learn the size ends the run with keepOpen and a one-line reason. A length
            // of zero or less leaves the gauge maximum as it was.
            get.announcedLength = http_->contentLength(get);
            if (get.announcedLength > 0)
                monitor.setMaximum(get.announcedLength);
        } catch (const std::exception& error) {
            log_.addLine("   Произошла ошибка при определении размера файла " + saveAs + ":");
            const std::string reason = TranslatedError::shown(context_.events, error.what());
            log_.addLine(reason);
            return {true, true, "Не удалось узнать размер файла " + saveAs + ": " + reason};
        }
        try {
            // A failed download only marks failed, and the loop goes on to the next file.
            http_->download(get, file.string(), monitor);
            context_.events.sendlog("Успешно получил файл " + request.needFiles[i] + " с " + host);
        } catch (const std::exception& error) {
            log_.addLine("   Не удалось скачать " + saveAs);
            log_.addLine("   " + TranslatedError::shown(context_.events, error.what()));
            context_.events.sendlog("Не смог скачать файл " + saveAs + " с " + host);
            outcome.failed = true;
        }
    }
    log_.addLine("Готово");
    return outcome;
}

FastDownloadOutcome FastDownload::byFtp(const FastDownloadRequest& request, DownloadMonitor& monitor)
{
    FastDownloadOutcome outcome;
    // An empty request host falls back to the download site's host.
    const std::string host = request.host.empty() ? siteHost() : request.host;
    log_.addLine("Подключение через FTP к " + host + "...");
    std::unique_ptr<FtpClient> ftp;
    try {
        ftp = newFtp_();
        FtpLogin login;
        login.host = host;
        // A non-numeric port makes std::stoi throw inside this try, so it is reported as a failed
        // connection.
        login.port = std::stoi(request.port.empty() ? "21" : request.port);
        login.user = "Filial";
        login.passive = context_.settings.ftpPassive;
        login.stop = &monitor;
        ftp->connect(login);
        log_.addLine("Переходим на каталог " + request.folder + "...");
        // A failure to change directory also counts as a failed connection and ends the run before
        // any file.
        ftp->changeDirectory(request.folder);
    } catch (const std::exception& error) {
        log_.addLine(ContentDownload::ConnectFailed);
        log_.addLine("   " + TranslatedError::shown(context_.events, error.what()));
        context_.events.sendlog("Не смог подключится к FTP по адресу: " + host);
        return {true, false, {}};
    }
    log_.addLine("Начинаем скачивать файлы:");
    const int last = static_cast<int>(request.needFiles.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const std::string& need = request.needFiles[i];
        monitor.showListPosition(i, last);
        log_.addLine("   Скачиваем " + need);
        monitor.setPosition(0);
        const auto file = localFile(i < static_cast<int>(request.saveAs.size()) ? request.saveAs[i] : std::string());
        if (file.empty()) {
            outcome.failed = true;
            continue;
        }
        try {
            const std::int64_t size = ftp->size(ForwardSlashes(need));
            // A size below 1 is taken as the file being absent, so an empty remote file is never
            // fetched.
            if (size < 1) {
                log_.addLine("   Файл не найден на сервере.");
                outcome.failed = true;
                continue;
            }
            monitor.setMaximum(size);
            ftp->retrieve(ForwardSlashes(need), file.string(), monitor);
            context_.events.sendlog("Успешно скачал по FTP Файл " + need + " с " + host);
        } catch (const std::exception& error) {
            log_.addLine("   Не удалось скачать " + need);
            log_.addLine("   " + TranslatedError::shown(context_.events, error.what()));
            context_.events.sendlog("Не смог скачать по FTP файл " + need + " с " + host);
            outcome.failed = true;
        }
    }
    // The loop catches every per-file exception, so the connection is always closed here once it
    // was opened.
    ftp->disconnect();
    log_.addLine("Готово");
    return outcome;
}

}  // namespace zt
