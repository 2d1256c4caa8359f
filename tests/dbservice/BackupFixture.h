#pragma once
// The application context of fakes for the backup and rights-repair modules, with a server
// backup folder (the server calls it D:\SQLBackup) and a destination
// folder on the real file system.

#include <filesystem>
#include <fstream>
#include <string>

#include "dbservice/core/BackupProfile.h"
#include "dbservice/core/BaseBackUp.h"
#include "platform/Progress.h"
#include "support/AppFixture.h"

namespace zt::test {

// Records the colours the window would give.
class RecordingBackupObserver : public BackupObserver {
public:
    void pathChecked(BackupPathField field, bool ok) override { paths.emplace_back(field, ok); }
    void databaseFinished(std::size_t index, bool ok) override { databases.emplace_back(index, ok); }
    std::vector<std::pair<BackupPathField, bool>> paths;
    std::vector<std::pair<std::size_t, bool>> databases;
};

struct BackupFixture : AppFixture {
    static constexpr const char* ServerFolder = "D:\\SQLBackup\\";
    static constexpr const char* Server = "BRANCH-SQL";

    // server: the SQL client the modules reach the server with (default: the scripted one).
    explicit BackupFixture(SqlClient* server = nullptr)
    {
        if (server)
            useSql(*server);
        clock.fixAt({2024, 3, 5, 22, 10, 0});
        std::filesystem::create_directories(serverFolder());
        std::filesystem::create_directories(destination());
        sql.mapDisk(ServerFolder, serverFolder());
        settings.soundOn = true;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).file = "event" + std::to_string(event) + ".wav";
    }

    // True when a line of the module's pane holds the text.
    bool paneMentions(const std::string& text) const
    {
        for (const auto& line : pane.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path serverFolder() const { return folder / "server"; }
    std::filesystem::path destination() const { return folder / "copies"; }

    // Every BACKUP writes `bytes` into its file; every RESTORE VERIFYONLY checks the file.
    void scriptServer(std::int64_t bytes = 4096)
    {
        sql.addJson(R"({"rules": [
            {"regex": "BACKUP DATABASE \\[\\w+\\] TO  DISK = N'[^']*' WITH[\\s\\S]*",
             "effect": {"kind": "backup", "bytes": )" + std::to_string(bytes) + R"(}},
            {"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*'", "effect": {"kind": "verify"}}
        ]})");
    }

    // Only the chosen databases (indexes into BackupDatabases), the server folder reached
    // over the "network" path, copies to the destination.
    BackupProfile backupProfile(std::initializer_list<std::size_t> chosen) const
    {
        BackupProfile p;
        for (std::size_t index : chosen)
            p.databases[index] = true;
        p.location = DatabaseLocation::OtherComputer;
        p.localPath = ServerFolder;
        p.networkPath = serverFolder().string() + "/";
        p.destination = destination().string() + "/";
        p.copy = true;
        return p;
    }

    static std::string fileName(const std::string& database) { return std::string(Server) + "_" + database + "_05_03_2024"; }

    static std::int64_t sizeOf(const std::filesystem::path& file)
    {
        std::error_code error;
        auto size = std::filesystem::file_size(file, error);
        return error ? -1 : static_cast<std::int64_t>(size);
    }

    RecordingLogSink pane;
    ServerLogin login{Server, "sa", "secret"};
};

}  // namespace zt::test
