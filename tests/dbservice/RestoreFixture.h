#pragma once
// The installation module's world: a backup folder on this computer, the server's copy
// folder (the server calls it C:\SQLRestore, this computer reaches it as `copies`), the real
// 7z for archives made here, and a server script (in the stand-in's format, so the in-process
// fake and the TDS stand-in answer alike) whose stages can be made to fail one by one.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbservice/core/Archiver.h"
#include "dbservice/core/RestoreBase.h"
#include "platform/Progress.h"
#include "platform/process/ChildProcess.h"
#include "support/AppFixture.h"

namespace zt::test {

struct RestoreFixture : AppFixture {
    static constexpr const char* ServerCopyFolder = "C:\\SQLRestore\\";
    static constexpr const char* InstallFolder = "D:\\SQL\\Data\\";

    explicit RestoreFixture(SqlClient* server = nullptr)
    {
        if (server)
            useSql(*server);
        launcher.runner = ChildProcess::run;
        clock.fixAt({2026, 12, 12, 23, 30, 5});
        std::filesystem::create_directories(backups());
        std::filesystem::create_directories(copies());
        sql.mapDisk(ServerCopyFolder, copies());
        sql.mapDisk(backups().string(), backups());
    }

    std::filesystem::path backups() const { return folder / "backups"; }
    std::filesystem::path copies() const { return folder / "copies"; }

    static void writeBytes(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    // An archive in the backup folder holding the files given as (name, content).
    std::filesystem::path makeArchive(const std::string& name, const std::string& type,
                                      const std::vector<std::pair<std::string, std::string>>& files)
    {
        const auto source = folder / ("src-" + name);
        std::filesystem::create_directories(source);
        std::vector<std::string> arguments{"a", "-t" + type, "-bd", (backups() / name).string()};
        for (const auto& [file, content] : files) {
            writeBytes(source / file, content);
            arguments.push_back(file);
        }
        const auto made = ChildProcess::run({Archiver::locate(), arguments, source.string(), {}, nullptr});
        if (!made.succeeded())
            throw std::runtime_error("7z could not make " + name + ": " + made.output);
        return backups() / name;
    }

    // The server's answers: every stage succeeds unless `failing` names it first (a regex
    // and the server's message); `existing` databases have an id; `logicalNames` overrides
    // what RESTORE FILELISTONLY gives for a database.
    std::set<std::string> existing{"dbReports", "dbCatalog", "dbCurriculum", "dbDictionary", "dbExtraction"};
    std::vector<std::pair<std::string, std::string>> failing;
    std::map<std::string, std::vector<std::string>> logicalNames;
    // Whole rules (the stand-in's format) put before all others.
    std::vector<std::string> firstRules;

    std::string serverScript() const
    {
        std::string rules;
        auto add = [&rules](const std::string& rule) { rules += (rules.empty() ? "" : ",\n") + rule; };
        for (const auto& rule : firstRules)
            add(rule);
        for (const auto& [regex, message] : failing)
            add(R"({"regex": ")" + jsonText(regex) + R"(", "error": {"number": 3013, "message": ")" +
                jsonText(message) + R"("}})");
        int id = 5;
        for (const char* database : RestoreBase::databases()) {
            const std::string name = database;
            add(R"({"sql": "SELECT DB_ID(N')" + name +
                R"(') AS DatabaseID", "results": [{"columns": [{"name": "DatabaseID", "type": "int"}], "rows": [[)" +
                (existing.count(name) ? std::to_string(id++) : std::string("null")) + "]]}]}");
            std::vector<std::string> names{name + "_Data", name + "_Log"};
            if (auto other = logicalNames.find(name); other != logicalNames.end())
                names = other->second;
            std::string rows;
            for (const auto& logical : names)
                rows += (rows.empty() ? "" : ", ") + std::string(R"([")") + logical + R"(", "F:\\x.mdf", "D"])";
            add(R"({"regex": "RESTORE FILELISTONLY FROM DISK = N'[^']*)" + name +
                R"([^']*'", "results": [{"columns": [{"name": "LogicalName", "type": "nvarchar"},
                   {"name": "PhysicalName", "type": "nvarchar"}, {"name": "Type", "type": "nvarchar"}],
                   "rows": [)" + rows + "]}]}");
        }
        add(R"({"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*'", "effect": {"kind": "verify"}})");
        add(R"({"regex": "BACKUP DATABASE \\[\\w+\\] TO  DISK = N'[^']*' WITH[\\s\\S]*", "effect": {"kind": "backup", "bytes": 2048}})");
        add(R"({"regex": "EXECUTE msdb\\.dbo\\.sp_delete_database_backuphistory  N'\\w+'", "database": "master"})");
        add(R"({"regex": "EXECUTE msdb\\.dbo\\.sp_clear_dbmaintplan_by_db N'\\w+'"})");
        add(R"({"regex": "master\\.dbo\\.xp_regread N'HKEY_LOCAL_MACHINE', N'Software\\\\Microsoft\\\\MSSQLServer\\\\SQLServerSCP\\\\\\w+', N'objectGUID'"})");
        add(R"({"regex": "drop database \\[\\w+\\]", "database": "master"})");
        add(R"({"regex": "RESTORE DATABASE \\[\\w+\\] FROM  DISK = N'[^']*' WITH  FILE = 1,[\\s\\S]*", "database": "master"})");
        return "{\"rules\": [\n" + rules + "\n]}";
    }

    static std::string jsonText(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            if (c == '\\' || c == '"')
                out += '\\';
            out += c;
        }
        return out;
    }

    void scriptServer() { sql.addJson(serverScript()); }

    // A remote server: backups copied to `copies`, which the server reads as C:\SQLRestore.
    RestoreRequest remoteRequest(bool archives) const
    {
        RestoreRequest request;
        request.login = {"BRANCH-SQL", "sa", "secret"};
        request.paths = RestoreBase::normalisedPaths(
            {backups().string(), ServerCopyFolder, copies().string(), InstallFolder, ServerLocation::OtherComputer});
        request.archives = archives;
        return request;
    }

    RestoreRunResult run(const RestoreRequest& request, Progress& progress)
    {
        const Archiver archiver(launcher, Archiver::locate());
        return RestoreBase(context, pane, progress, archiver).run(request);
    }

    RestoreRunResult run(const RestoreRequest& request)
    {
        NullProgress progress;
        return run(request, progress);
    }

    static std::int64_t sizeOf(const std::filesystem::path& file)
    {
        std::error_code error;
        auto size = std::filesystem::file_size(file, error);
        return error ? -1 : static_cast<std::int64_t>(size);
    }

    bool paneMentions(const std::string& text) const
    {
        for (const auto& line : pane.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    RecordingLogSink pane;
};

}  // namespace zt::test
