#pragma once
// The run's settings, session and the adapters behind every port, gathered into the
// application context that each window receives.

#include <filesystem>

#include "config/core/AppContext.h"
#include "config/core/EventLog.h"
#include "config/core/ShareMounts.h"
#include "platform/Clock.h"
#include "platform/MountTable.h"
#include "content/core/DownloadList.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/icmp/IcmpPinger.h"
#include "platform/mdbtools/MdbToolsJetReader.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/sound/QtSoundPlayer.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "platform/tcp/TcpConnectProbe.h"
#include "shell/ui/QtDialogs.h"
#include "widgets/LogPane.h"

namespace zt {

class AppServices {
public:
    // Also puts the shipped Default skin and sounds the folder lacks into it.
    explicit AppServices(const std::filesystem::path& programFolder);
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    AppContext& context() { return context_; }
    // Attached to the message dialog window once a start-up stage has created it.
    QtDialogs& dialogs() { return dialogs_; }
    // Attached to the main window's MainLog once a start-up stage has created it.
    ForwardingLogSink& mainLog() { return mainLog_; }
    // Attached to the local-database window's log pane, which shows each LocalLog insert,
    // once the start-up stage has created that window.
    ForwardingLogSink& localBasePane() { return localBasePane_; }
    // ICMP echo and TCP connection tests (diagnostics).
    Pinger& pinger() { return pinger_; }
    TcpProbe& tcp() { return tcp_; }

private:
    static void installShippedAssets(const std::filesystem::path& programFolder);

    Settings settings_;
    ConnectionProfile profile_;
    Session session_;
    OdbcSqlClient sql_;
    SqliteSqlClient localSql_;
    QtDialogs dialogs_;
    ForwardingLogSink mainLog_;
    SystemClock clock_;
    ProcessLauncher launcher_;
    QtSoundPlayer sound_;
    CurlHttpClient http_;
    IcmpPinger pinger_;
    TcpConnectProbe tcp_;
    DownloadList downloadList_;
    mdbtools::MdbToolsJetReader jetReader_;
    ForwardingLogSink localBasePane_;
    ProcMountTable mountTable_;
    ShareMounts shareMounts_{mountTable_};
    AppContext context_;
    EventLog eventLog_;  // constructed after the context it reads; the context only refers to it
};

}  // namespace zt
