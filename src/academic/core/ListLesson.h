#pragma once
// The academic performance and debt report of one study contract or of a whole group:
// loading the window's lists, the students of a group, the marks database list of the
// local base, and the build: individual plan, extract, positive marks, the page and the
// hand-over of the lessons' products to the download module. Runs on a worker thread;
// every line goes to the window's log pane and Stop is honoured between contracts.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/LessonKind.h"
#include "academic/core/LessonRow.h"
#include "academic/core/ListLessonStatements.h"
#include "academic/core/ReportPage.h"
#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;
class LogSink;
class Progress;

// Items of "Выгрузка списка продуктов для загрузки (в модуль загрузки продуктов)".
enum class ProductHandOverChoice { None = 0, All = 1, MissingOnly = 2 };

// Receives the archive names of a report's products: the download module clears its list
// and fills it with these.
using ProductHandOver = std::function<void(const std::vector<std::string>& archives)>;

struct ListLessonOptions {
    ReportKind kind = ReportKind::Debts;
    ReportGrouping grouping = ReportGrouping::ByDiscipline;
    ExtractFilter filter;               // quick launch, individual plan, lesson kinds, season
    bool withTestingSystem = false;     // "Учитывать не экспортированные оценки из ZADUZUа"
    std::string serverAddress;          // beside "Быстрый запуск продуктов для сервера"
    std::vector<std::string> markBases; // the lines of "Список подключенных баз dbProgress:"
    ProductHandOverChoice handOver = ProductHandOverChoice::None;
};

// One report to build: the contract and the name of its file (without extension).
struct ReportTarget {
    StudentContract contract;
    std::string fileName;
};

// What the activation loads. A list is absent when its step failed or was skipped after
// an earlier failure; the marks database list is also absent without LocalBase.mdb.
struct ListLessonLists {
    std::optional<std::vector<StudentContract>> students;
    std::optional<std::vector<LessonKind>> kinds;
    std::optional<std::vector<std::string>> groups;
    std::optional<std::vector<std::string>> markBases;
};

class ListLesson {
public:
    static constexpr const char* DebtsFilePrefix = "Академ. задолженность ";
    static constexpr const char* PerformanceFilePrefix = "Академ. успеваемость ";
    static constexpr const char* FailedLine = "Не удалось сформировать отчет!.";

    // localBaseLog: the local-database window's log pane, which shows the statements sent
    // to LocalBase.mdb.
    ListLesson(AppContext& context, LogSink& log, Progress& progress, LogSink& localBaseLog);

    // Without a hook the product list stays here and a log line says so.
    void setProductHandOver(ProductHandOver handOver) { handOver_ = std::move(handOver); }
    // Told of each contract of a group build before its report (the window shows it in the
    // student frame and the file name). Called on the build's thread.
    void setOnGroupStudent(std::function<void(const ReportTarget&)> show) { onGroupStudent_ = std::move(show); }

    // The lists of the window, each step guarded; the first failing step shows its error
    // dialog and the later steps are skipped.
    ListLessonLists loadLists();
    // The lesson kinds again: those of the testing system, or every enabled kind with the
    // three fixed ones after them. Throws on failure.
    std::vector<LessonKind> reloadKinds(bool all);
    // The students of a group, with the list logged. A failure leaves the list empty (so a
    // build never uses another group's students) and is logged.
    std::vector<StudentContract> groupStudents(const std::string& group);
    // Replaces the marks database list of LocalBase.mdb in one transaction. Throws on failure.
    void saveMarkBases(const std::vector<std::string>& databases);

    // The file name the window proposes: debts or performance prefix + student; none for
    // the whole extract (the typed name stays).
    static std::optional<std::string> proposedFileName(ReportKind kind, const std::string& student);
    // The reports of a group, one per study contract. Each file is named by the debts prefix
    // and the student, made safe; names that are then equal (namesakes, a student's several
    // contracts) get the contract number after the name, and a counter when still taken, so
    // no report overwrites another.
    static std::vector<ReportTarget> groupTargets(const std::vector<StudentContract>& students);

    // The build: the start sound, each target's report (with its heading line in group
    // mode), the end sound. Stop is tested before each contract. A group's products, those
    // of every student without repeats, are handed over once after the last report.
    void build(const ListLessonOptions& options, const std::vector<ReportTarget>& targets, bool group);
    // One report; true when the page was written and opened. A blank file name is refused.
    bool report(const ListLessonOptions& options, const ReportTarget& target);

    // How many contracts of a group are gathered at once, each on a connection of its own;
    // 1 runs them one after another.
    void setParallelContracts(std::size_t count) { parallelContracts_ = count == 0 ? 1 : count; }
    static constexpr std::size_t DefaultParallelContracts = 4;

    // The working table of the last report, for tests and the benchmark.
    const std::vector<LessonRow>& lessons() const { return rows_; }

private:
    struct ContractOutcome;

    std::string connection(const char* database) const;
    SqlResult open(const char* database, const std::string& statement, bool echo);
    void showLoadError(const std::string& message, const std::exception& error);
    std::optional<std::vector<std::string>> loadMarkBases();
    std::vector<LessonKind> kindsOf(const SqlResult& result) const;

    void gather(ContractOutcome& outcome, const ListLessonOptions& options, const ReportTarget& target, LogSink& log,
                Progress& progress);
    bool finish(const ListLessonOptions& options, const ReportTarget& target, ContractOutcome& outcome);
    void buildInParallel(const ListLessonOptions& options, const std::vector<ReportTarget>& targets);
    void announce(const ReportTarget& target);
    void writePage(const ListLessonOptions& options, const ReportTarget& target, bool hasPlan);
    void handOverProducts(ProductHandOverChoice choice);
    // The first content folder of this computer (through the path map); empty when none.
    std::string firstContentFolder();
    void passArchives(const std::vector<std::string>& archives);

    AppContext& context_;
    LogSink& log_;
    Progress& progress_;
    LogSink& localBaseLog_;
    ProductHandOver handOver_;
    std::function<void(const ReportTarget&)> onGroupStudent_;
    std::vector<LessonRow> rows_;
    std::size_t parallelContracts_ = DefaultParallelContracts;
    std::vector<std::string>* groupArchives_ = nullptr;  // while a group is built
};

}  // namespace zt
