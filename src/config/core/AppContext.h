#pragma once
// What every module needs from the application: the program folder, the current
// settings and session, the ports to the outside world and the event log. Built once by
// the program entry (or by a test with fakes) and passed to each module.

#include <filesystem>
#include <functional>
#include <memory>

#include "config/core/ConnectionProfile.h"
#include "config/core/PathMap.h"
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
class ShareMounts;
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

    // The network shares mounted on this computer; the program entry sets it, a context
    // without it maps Windows paths by the settings' path map alone.
    ShareMounts* shareMounts = nullptr;

    std::filesystem::path file(const std::string& relative) const { return programFolder / relative; }

    // A path read from the settings, a profile, the local base or the central server as it
    // names a file or folder of this computer: through the path map (settings' entries,
    // then mounted shares). Never for paths that are sent to the SQL Server.
    PathMapping localPath(const std::string& path) const;
    // The same for a step that cannot go on without the folder: the path to use, or
    // std::runtime_error with the Russian problem when the map does not cover it.
    std::string requireLocalPath(const std::string& path) const;
};

}  // namespace zt
