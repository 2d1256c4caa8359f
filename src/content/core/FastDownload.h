#pragma once
// Fetches a given list of files from one server into names relative to the program
// folder: by HTTP from the program's download site, or by FTP from a given host. Used by
// other modules for program files (the update archive, the updater, the archiver).
//
// Every file is written under a temporary name and renamed when complete, so a file that
// could not be fetched keeps its old version; any such failure is reported to the caller.

#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "content/core/ContentDownload.h"

namespace zt {

class DownloadMonitor;
class LogSink;

struct FastDownloadRequest {
    std::vector<std::string> needFiles;  // remote names below the server's root ("\" or "/")
    std::vector<std::string> saveAs;     // local names relative to the program folder
    std::string protocol;                // "HTTP" (also when empty) or "FTP"
    std::string host;                    // FTP host; HTTP always uses the download site
    std::string port;                    // FTP port; "21" when empty
    std::string folder;                  // FTP directory
};

struct FastDownloadOutcome {
    bool failed = false;    // DownloadFailed
    bool keepOpen = false;  // the size of a file could not be learnt: the user reads the log
    std::string failure;    // with keepOpen: what failed, in one line
};

class FastDownload {
public:
    // downloadSite: scheme and host of the program's download site ("http://host[:port]").
    FastDownload(AppContext& context, LogSink& log, FtpClientFactory ftp, HttpClient* http, std::string downloadSite);

    FastDownloadOutcome run(const FastDownloadRequest& request, DownloadMonitor& monitor);

private:
    FastDownloadOutcome byHttp(const FastDownloadRequest& request, DownloadMonitor& monitor);
    FastDownloadOutcome httpFiles(const FastDownloadRequest& request, DownloadMonitor& monitor,
                                  const std::string& host);
    FastDownloadOutcome byFtp(const FastDownloadRequest& request, DownloadMonitor& monitor);
    // The local file for a SaveAs line, or empty (with a log line) when it would leave the
    // program folder.
    std::filesystem::path localFile(const std::string& saveAs);
    std::string siteHost() const;

    AppContext& context_;
    LogSink& log_;
    FtpClientFactory newFtp_;
    HttpClient* http_;
    std::string site_;
};

}  // namespace zt
