#pragma once
// Brings the schema of LocalBase.mdb up to date, step by step, from the distributed
// version "1.0" to version "5.0", build 9. Each step runs all of its statements, the
// update of Info included, in one transaction, so a failure leaves the base at the last
// complete step and the next run goes on from there. A base at build 9 is only read.
//
// The step statements are kept as the original Jet texts; forSqlite() changes the one
// phrase SQLite cannot take as it is. The log pane shows the statements as sent.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class EventRecorder;
class LocalBasePane;

// What the page "Инфо о базе" shows: "Версия базы:" and "Номер Билда:".
struct SchemaVersion {
    std::string version = "0.0";
    std::string build = "000";
    bool operator==(const SchemaVersion&) const = default;
};

struct SchemaStep {
    enum class Field { Version, Build };
    Field field;                                       // the label the condition looks at
    std::string value;                                 // the step runs when the label shows this
    std::vector<std::vector<std::string>> statements;  // Jet text, line by line
    std::string message;                               // recorded with Sendlog afterwards
};

struct UpgradeOutcome {
    int stepsApplied = 0;
    std::optional<std::string> error;  // for the standard error box
    bool succeeded() const { return !error.has_value(); }
};

class LocalBaseSchema {
public:
    static constexpr int CurrentBuild = 9;

    // The statements go to context.localSql; events receives the message of each step.
    // baseFolder holds the LocalBase.mdb to work on; empty: the program folder.
    LocalBaseSchema(AppContext& context, LocalBasePane& pane, EventRecorder& events,
                    std::filesystem::path baseFolder = {});

    static const std::vector<SchemaStep>& steps();
    // The statement texts of a step as sent to SQLite: lines joined with CR LF, translated.
    static std::vector<std::string> statementsOf(const SchemaStep& step);
    // Jet's auto-numbered key "counter NOT NULL PRIMARY KEY" becomes SQLite's
    // "INTEGER PRIMARY KEY AUTOINCREMENT" (a "counter" column would stay NULL and break
    // NOT NULL). "text", "bit", "datetime", "int", "char" and "varchar" work unchanged.
    static std::string forSqlite(const std::string& jetStatement);

    // The labels as last read (initially "0.0" and "000").
    const SchemaVersion& labels() const { return labels_; }

    // Reads Info into the labels; for "1.0" the build label keeps its text. Throws SqlError.
    SchemaVersion readVersion();
    // Reads the version and applies every step whose condition holds, in order.
    UpgradeOutcome upgrade();

private:
    bool applies(const SchemaStep& step) const;
    void apply(const SchemaStep& step);
    std::string connectionString() const;

    AppContext& context_;
    LocalBasePane& pane_;
    EventRecorder& events_;
    std::filesystem::path baseFolder_;
    SchemaVersion labels_;
};

}  // namespace zt
