#pragma once
// The old local base of a Windows installation: a Jet (Access) LocalBase.mdb becomes a SQLite
// local base. Every table the program knows is copied row by row into a new file built under
// a temporary name, which the upgrade then brings to the current schema exactly as it brings
// an old SQLite base; tables and columns the program does not know are named in the log and
// the event log. Only when all of that has succeeded is anything renamed: the Jet file is kept
// beside the new base as LocalBase.jet-<date>.mdb (never over an earlier kept copy) and the
// new base takes the name LocalBase.mdb. On any failure nothing in the program folder changes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/core/EventRecorder.h"
#include "platform/JetReader.h"

namespace zt {

struct AppContext;
class LogSink;
class Progress;
class TableLoader;

enum class JetEngine { None, Jet3, Jet4, Ace };

struct JetImportSummary {
    JetEngine engine = JetEngine::None;
    std::vector<std::pair<std::string, std::int64_t>> rows;  // per table carried over, in the file's order
    std::vector<std::string> unknownTables;
    std::vector<std::string> unknownColumns;                 // "Table.Column"
    std::filesystem::path keptOriginal;                      // where the Jet file stays (start-up import)
};

// What the start-up import did: nothing (no Jet base, or no means to read one), or an
// import that succeeded or failed.
struct JetStartupOutcome {
    bool attempted = false;
    bool imported = false;
    JetImportSummary summary;
    std::string reason;    // Russian, for the user
    std::string original;  // the reader's own words, for the event log
};

class JetImport {
public:
    JetImport(AppContext& context, JetReader& reader, TableLoader& loader, LogSink& log);

    // What the file's header says it is: "Standard Jet DB" or "Standard ACE DB" at byte 4,
    // the version at 0x14. None for anything else (a SQLite base among them).
    static JetEngine engineOf(const std::filesystem::path& file);
    static std::string engineName(JetEngine engine);

    // Builds folder/LocalBase.mdb (which must not exist) from the Jet file and upgrades it.
    // Throws JetReadError (Russian reason, original words) on any failure; the caller removes
    // the folder.
    JetImportSummary convert(const std::filesystem::path& jetFile, const std::filesystem::path& folder,
                             Progress* progress);

    // The start-up import of the program folder's LocalBase.mdb. Throws JetReadError; the
    // program folder is then as it was.
    JetImportSummary importProgramBase(Progress* progress);

    // The start-up step (never on the UI thread): when LocalBase.mdb of the program folder is a
    // Jet or ACE file and the context can read one, imports it. Never throws.
    static JetStartupOutcome importAtStartup(AppContext& context, LogSink& log, Progress* progress);
    // Tells the user what the start-up import did (nothing when it was not attempted); a failure
    // is recorded in the event log with the reader's own words.
    static void report(AppContext& context, const JetStartupOutcome& outcome);

    // Sends the event-log texts of the import, held back until now: while it runs, the event
    // log of the local mode still points at the Jet file.
    void flushEvents();

    // The kept copy's name for a day: LocalBase.jet-2014-12-22.mdb, then -2, -3... when taken.
    static std::filesystem::path keptName(const std::filesystem::path& folder, const std::string& day);

    // The dialog lines after an import and after a failed one.
    static std::vector<std::string> importedMessage(const JetImportSummary& summary);
    static std::vector<std::string> failedMessage(const std::string& file, const std::string& reason);

private:
    class HeldEvents : public EventRecorder {
    public:
        void sendlog(const std::string& text) override { texts.push_back(text); }
        std::vector<std::string> texts;
    };

    std::int64_t copyTable(const std::filesystem::path& jetFile, const std::string& name,
                           JetImportSummary& summary, Progress* progress);
    void upgrade(const std::filesystem::path& folder);
    // Renames the Jet file to its kept name and the built base into its place; returns the kept name.
    std::filesystem::path swapIn(const std::filesystem::path& built, const std::filesystem::path& base);
    void note(const std::string& line);

    AppContext& context_;
    JetReader& reader_;
    TableLoader& loader_;
    LogSink& log_;
    std::int64_t copied_ = 0;
    HeldEvents held_;
};

}  // namespace zt
