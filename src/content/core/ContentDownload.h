#pragma once
// Fetches a list of product files from the checked content servers into the download
// folder: by FTP, from a mounted share, or by HTTP. A file fetched from one server is not
// asked for again; a file present in the first content folder can be skipped. Every file
// is written under a temporary name and renamed when complete (a broken transfer resumes
// at the next run), so a failure or Stop never leaves a partial file under a product's
// name and never deletes a good file. Names that would reach outside the download folder
// are refused.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "content/core/ContentServer.h"

namespace zt {

class DownloadMonitor;
class FolderIndex;
class FtpClient;
class HttpClient;
class LogSink;

using FtpClientFactory = std::function<std::unique_ptr<FtpClient>()>;

struct DownloadRequest {
    std::vector<std::string> files;      // the list, one product file name per line
    std::vector<ContentServer> servers;  // the checked ones are worked, in order
    std::string downloadFolder;          // "Path"
    bool checkFirstContent = false;      // "Проверка наличия в первом контенте"
    bool autoDistribute = false;         // "Распределить в папки с контентом после скачивания"
};

struct DownloadOutcome {
    bool stopped = false;
    int fetched = 0;
    int lines = 0;
    // Every line was fetched and distribution after download is on.
    bool distribute = false;
    std::vector<std::string> missing;  // the lines not fetched from any server, in list order
};

class ContentDownload {
public:
    static constexpr const char* UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    static constexpr const char* ConnectFailed =
        "Не удалось подключится. Проверьте правильность параметров, а так же подключение к Интернет. Возможно "
        "сервер не работает.";

    // The run's last line when some lines were not fetched: how many were, and which not.
    static std::string missingLine(const DownloadOutcome& outcome);

    ContentDownload(AppContext& context, LogSink& log, FtpClientFactory ftp, HttpClient* http);
    ~ContentDownload();

    DownloadOutcome run(const DownloadRequest& request, DownloadMonitor& monitor);

private:
    // Fetches one file from the current server; true when it is now in the download folder.
    using FetchOne = std::function<bool(const std::string& file)>;
    // The per-file loop shared by the protocols; false when Stop ended the run.
    bool eachFile(const ContentServer& server, bool showNameFirst, const FetchOne& fetch);
    bool workFtp(const ContentServer& server);
    bool workShare(const ContentServer& server);
    bool workHttp(const ContentServer& server);
    bool fetchByFtp(FtpClient& ftp, const ContentServer& server, const std::string& file);
    bool fetchFromShare(FolderIndex& share, const std::string& folder, const ContentServer& server,
                        const std::string& file);
    bool fetchByHttp(const ContentServer& server, const std::string& file);
    void fileFailed(const ContentServer& server, const std::string& how, const std::string& where,
                    const std::string& file, const std::string& reason);
    void connectFailed(const ContentServer& server, const std::string& eventText, const std::string& reason);
    bool stopNoticed();
    // The index of the first content folder when the request asks to skip what it holds.
    void openFirstContent(const DownloadRequest& request);
    void sendlog(const ContentServer& server, const std::string& text);
    void playSound(int event);

    AppContext& context_;
    LogSink& log_;
    FtpClientFactory newFtp_;
    HttpClient* http_;
    DownloadMonitor* monitor_ = nullptr;
    const DownloadRequest* request_ = nullptr;
    std::string target_;  // the download folder, ending with "/"
    std::vector<bool> done_;
    int fetched_ = 0;
    bool stopped_ = false;
    std::unique_ptr<FolderIndex> firstContent_;
};

}  // namespace zt
