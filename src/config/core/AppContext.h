#pragma once
// What every module needs from the application: the program folder, the current
// settings and session, the ports to the outside world and the event log. Built once by
// the program entry (or by a test with fakes) and passed to each module.

#include <filesystem>
#include <functional>
#include <memory>

#include "config/core/ConnectionProfile.h"
#include "config/core/Session.h"
#include "config/core/Settings.h"

namespace zt {

class Clock;
class Dialogs;
class DownloadList;
class EventRecorder;
class FtpClient;
class HttpClient;
class JetReader;
class Launcher;
class LogSink;
class SoundPlayer;
class SqlClient;
class TableLoader;

struct AppContext {
    std::filesystem::path programFolder;
    Settings& settings;
    ConnectionProfile& profile;
    Session& session;
    SqlClient& sql;        // branch and central SQL Servers
    SqlClient& localSql;   // the local database
    Dialogs& dialogs;
    LogSink& mainLog;      // MainLog of the main window
    Clock& clock;
    Launcher& launcher;
    SoundPlayer& sound;
    EventRecorder& events;  // Sendlog: the event log of the program
    HttpClient* http = nullptr;  // HTTP(S); the program entry sets it, a context without it has no web access
    // A new FTP session (one per server worked); the program entry sets it.
    std::function<std::unique_ptr<FtpClient>()> newFtpClient = {};
    // The content download window's list of products, which other modules fill (see
    // content/core/DownloadList.h); the program entry sets it.
    DownloadList* downloadList = nullptr;
    // The folder of the program's executable and the updater; empty: the program folder.
    std::filesystem::path executableFolder = {};
    // Reading an old Jet (Access) local base and filling the new SQLite one (the Jet import);
    // the program entry sets them, a context without them cannot import.
    JetReader* jetReader = nullptr;
    std::function<std::unique_ptr<TableLoader>()> newTableLoader = {};

    std::filesystem::path file(const std::string& relative) const { return programFolder / relative; }
};

}  // namespace zt
