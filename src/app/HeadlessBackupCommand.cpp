/*
 * Builds the program's adapters without windows and runs one HeadlessBackup for a named server.
 * HeadlessServices gathers the console log sinks, the settings read from the program folder, the
 * SQL clients and an event log into an AppContext. SIGINT and SIGTERM set a flag that
 * SignalProgress reports as a stop request, which the backup job reads. The job's result becomes
 * the exit code.
 */
#include "app/HeadlessBackupCommand.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "config/core/EventLog.h"
#include "config/core/SettingsFile.h"
#include "dbservice/core/HeadlessBackup.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SoundPlayer.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "shell/core/ProgramVersion.h"

namespace zt {

namespace {

// Written only by the signal handler and read by SignalProgress; sig_atomic_t keeps the write
// valid inside a handler.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int)
{
    stopSignal = 1;
}

class ConsoleLog : public LogSink {
public:
    explicit ConsoleLog(std::FILE* stream) : stream_(stream) {}
    void addLine(const std::string& line) override
    {
        // The lock keeps lines written from different threads through one sink from mixing.
        std::lock_guard lock(mutex_);
        std::fprintf(stream_, "%s\n", line.c_str());
        std::fflush(stream_);
    }

private:
    std::FILE* stream_;
    std::mutex mutex_;
};

// Nobody is there to press a button: the message goes to standard error, the answer is the left button.
class ConsoleDialogs : public Dialogs {
public:
    int showDialog(const DialogRequest& request) override
    {
        ConsoleLog errors(stderr);
        errors.addLine(request.caption + ":");
        for (const auto& line : request.lines)
            errors.addLine("  " + line);
        return 1;
    }
};

class Silence : public SoundPlayer {
public:
    void play(const std::string&) override {}
};

class SignalProgress : public Progress {
public:
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    // The progress bounds are ignored; only the stop request matters here.
    bool stopRequested() const override { return stopSignal != 0; }
};

Settings loadSettings(const std::filesystem::path& programFolder, LogSink& errors)
{
    Settings settings;
    try {
        // If the file is missing or unreadable, the defaults stay and one line explaining why goes
        // to standard error.
        SettingsFile::apply(TextFile::readLines(programFolder / SettingsFile::FileName, 255), settings);
    } catch (const std::exception& error) {
        errors.addLine(std::string("Настройки не прочитаны, действуют значения по умолчанию: ") + error.what());
    }
    return settings;
}

// The adapters of a run without windows; the context refers to the event log built after it.
struct HeadlessServices {
    // The members are built in declaration order, so errors exists before loadSettings writes to
    // it. The context takes eventLog only by reference, before eventLog is built.
    explicit HeadlessServices(const std::filesystem::path& programFolder)
        : errors(stderr),
          out(stdout),
          settings(loadSettings(programFolder, errors)),
          localSql(programFolder),
          context{programFolder, settings, profile, session, sql, localSql, dialogs, out, clock, launcher, sound, eventLog},
          eventLog(context, localBasePane)
    {
        // These values are forced after loading, so a settings file cannot turn the sound on or
        // change the operating mode.
        settings.soundOn = false;
        session.operatingMode = OperatingModeName::Local;
        session.programVersion = ProgramVersion;
    }

    ConsoleLog errors;
    ConsoleLog out;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    OdbcSqlClient sql;
    SqliteSqlClient localSql;
    ConsoleDialogs dialogs;
    SystemClock clock;
    ProcessLauncher launcher;
    Silence sound;
    NullLogSink localBasePane;
    AppContext context;
    EventLog eventLog;
};

}  // namespace

int HeadlessBackupCommand::run(const std::filesystem::path& programFolder, const std::string& server)
{
    // The handlers are installed before any work starts, so a signal during setup still stops the
    // run at its first check.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    HeadlessServices services(programFolder);
    SignalProgress progress;
    // The job looks values up by name in the environment; a name that is not set gives no value.
    HeadlessBackup job(services.context, services.out, progress, [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    return job.run(server);
}

}  // namespace zt
