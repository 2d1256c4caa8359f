/*
 * Runs the academic report window's work. loadLists fills the window's lists step by step, and
 * groupStudents and groupTargets prepare a group build. build then runs report for each target, or
 * buildInParallel for a group when more than one contract may run at once. Each report is gather,
 * where ContractLessons collects rows and keeps partial ones on error, then finish, which moves
 * the rows into rows_, writes and opens the page, and hands products over. groupArchives_ is set
 * only during a group build, so handOverProducts then collects into it instead of passing each
 * list at once.
 */
#include "academic/core/ListLesson.h"
#include "common/TextTrim.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "academic/core/AcademicStatements.h"
#include "academic/core/ContractLessons.h"
#include "academic/core/ReportFileName.h"
#include "common/AtomicFile.h"
#include "common/PathText.h"
#include "common/SqlEcho.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "config/core/LocalBaseConnection.h"
#include "config/core/SoundGate.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "common/OrderedWorkers.h"
#include "platform/BufferedLogSink.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// Dialog texts for the four loadLists steps, each naming the database whose connection string to
// check.
const char* const StudentsError =
    "Не удалось получить список студентов. Проверьте в настройках строку подключения к базе dbProgressRegister, а так "
    "же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
const char* const KindsError =
    "Не удалось получить список занятий. Проверьте в настройках строку подключения к базе dbProgressRegister, а так же "
    "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
const char* const GroupsError =
    "Не удалось получить список групп студентов. Проверьте в настройках строку подключения к базе ContingentF, а так "
    "же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
const char* const BasesError = "Не удалось получить список баз dbProgress. Попробуйте ввести их повторно и сохранить список.";

// Logs a statement one CRLF-separated line at a time. Example: "A\r\nB" logs A then B, and a
// trailing "\r\n" logs a final empty line.
void addLines(LogSink& log, const std::string& statement)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = statement.find("\r\n", start);
        log.addLine(statement.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return;
        start = end + 2;
    }
}

}  // namespace

ListLesson::ListLesson(AppContext& context, LogSink& log, Progress& progress, LogSink& localBaseLog)
    : context_(context), log_(log), progress_(progress), localBaseLog_(localBaseLog)
{
}

std::string ListLesson::connection(const char* database) const
{
    return ConnectionStrings::branch(context_.profile, database);
}

// echo decides whether the statement is written to the log first; SqlEcho also receives the
// showSqlQuery setting.
SqlResult ListLesson::open(const char* database, const std::string& statement, bool echo)
{
    if (echo)
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    return context_.sql.open(connection(database), statement);
}

void ListLesson::showLoadError(const std::string& message, const std::exception& error)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {message, "Расширенная ошибка:", error.what()});
}

// Students, kinds and groups each return early on failure, leaving later lists nullopt. The mark
// bases step comes last, and its failure only shows a dialog.
ListLessonLists ListLesson::loadLists()
{
    ListLessonLists lists;
    try {
        lists.students = StudentContract::fromResult(open("dbProgressRegister", AcademicStatements::contractList(), true));
    } catch (const std::exception& error) {
        showLoadError(StudentsError, error);
        return lists;
    }
    try {
        lists.kinds = kindsOf(open("dbDictionary", AcademicStatements::lessonKinds(), false));
    } catch (const std::exception& error) {
        showLoadError(KindsError, error);
        return lists;
    }
    try {
        std::vector<std::string> groups;
        // Rows with a NULL group name are skipped.
        for (const SqlRow& row : open("ContingentF", AcademicStatements::groupList(), true).rows)
            if (!row.at(0).isNull())
                groups.push_back(row.at(0).text());
        lists.groups = std::move(groups);
    } catch (const std::exception& error) {
        showLoadError(GroupsError, error);
        return lists;
    }
    try {
        lists.markBases = loadMarkBases();
    } catch (const std::exception& error) {
        showLoadError(BasesError, error);
    }
    return lists;
}

std::optional<std::vector<std::string>> ListLesson::loadMarkBases()
{
    // Without the local base file the list is absent, not empty.
    if (!fs::exists(LocalBaseConnection::file(context_.programFolder)))
        return std::nullopt;
    const std::string statement = ListLessonStatements::baseListSelect();
    localBaseLog_.addLine(statement);
    const SqlResult result =
        context_.localSql.open(LocalBaseConnection::connectionString(context_.programFolder), statement);
    std::vector<std::string> bases;
    for (const SqlRow& row : result.rows)
        bases.push_back(trimmedText(row.at(0).text()));
    // An empty table falls back to the single name dbProgress.
    if (bases.empty())
        bases.push_back("dbProgress");
    return bases;
}

std::vector<LessonKind> ListLesson::kindsOf(const SqlResult& result) const
{
    std::vector<LessonKind> kinds;
    for (const SqlRow& row : result.rows)
        kinds.push_back({trimmedText(row.at(0).text()), trimmedText(row.at(1).text()), false});
    return kinds;
}

std::vector<LessonKind> ListLesson::reloadKinds(bool all)
{
    if (!all)
        return kindsOf(open("dbDictionary", AcademicStatements::lessonKinds(), false));
    std::vector<LessonKind> kinds = kindsOf(open("dbDictionary", AcademicStatements::allLessonKinds(), false));
    // Three kinds with fixed ids 48, 75 and 76 are appended after the database ones, only for the
    // all-kinds list.
    kinds.push_back({"Практика", "48", false});
    kinds.push_back({"Зачет с оценкой Д25", "75", false});
    kinds.push_back({"Зачет с оценкой Д26", "76", false});
    return kinds;
}

std::vector<StudentContract> ListLesson::groupStudents(const std::string& group)
{
    try {
        // The statement lines are logged before it runs, so they appear even when it fails.
        for (const auto& line : ListLessonStatements::groupStudentLines(group))
            log_.addLine(line);
        const std::vector<StudentContract> students =
            StudentContract::fromResult(open("ContingentF", ListLessonStatements::groupStudents(group), false));
        log_.addLine("В группе " + group + " будут обработаны следующие студенты: ");
        for (const auto& student : students)
            log_.addLine(student.fullName());
        return students;
    } catch (const std::exception& error) {
        log_.addLine("Не удалось получить список студентов группы " + group + ": " + error.what());
        // The error stays in the log; the caller just gets no students.
        return {};
    }
}

void ListLesson::saveMarkBases(const std::vector<std::string>& databases)
{
    // The statements are echoed line by line to the local-base log before the transaction, so they
    // show even when it fails.
    const std::vector<std::string> statements = ListLessonStatements::baseListSave(ContractLessons::namedBases(databases));
    for (const auto& statement : statements)
        addLines(localBaseLog_, statement);
    context_.localSql.executeInTransaction(LocalBaseConnection::connectionString(context_.programFolder), statements);
    log_.addLine("   Список баз успешно сохранен");
}

std::optional<std::string> ListLesson::proposedFileName(ReportKind kind, const std::string& student)
{
    switch (kind) {
    case ReportKind::Debts: return DebtsFilePrefix + student;
    case ReportKind::Performance: return PerformanceFilePrefix + student;
    case ReportKind::Extract: return std::nullopt;
    }
    // Reached only for a value outside the three enumerators.
    return std::nullopt;
}

std::vector<ReportTarget> ListLesson::groupTargets(const std::vector<StudentContract>& students)
{
    std::vector<ReportFileName::Candidate> candidates;
    for (const auto& student : students)
        candidates.push_back({DebtsFilePrefix + student.fullName(), student.contractNumber});
    const std::vector<std::string> names = ReportFileName::distinct(candidates);
    std::vector<ReportTarget> targets;
    for (std::size_t i = 0; i < students.size(); ++i)
        targets.push_back({students[i], names[i]});
    return targets;
}

// One contract's gathered lessons, or why gathering stopped (the rows found until then
// stay, as the hand-over takes them), with the lines written meanwhile when it ran beside
// other contracts.
struct ListLesson::ContractOutcome {
    GatheredLessons lessons;
    std::optional<std::string> error;
    // Collects a worker's lines for delivery; report writes straight to log_ and leaves it empty.
    BufferedLogSink log;
};

void ListLesson::build(const ListLessonOptions& options, const std::vector<ReportTarget>& targets, bool group)
{
    // The gate consults the settings on each playSound; the start sound comes before any contract.
    SoundGate sounds(context_.programFolder, context_.settings, context_.sound);
    sounds.playSound(SoundEventId::OperationStart);
    // A group's products are gathered from every student and handed over once at the end.
    std::vector<std::string> groupArchives;
    // Points at the local vector only until the reset after the loop; meanwhile handOverProducts
    // merges each contract's archives into it.
    groupArchives_ = group ? &groupArchives : nullptr;
    // Parallel only for a group with more than one target and a limit above 1; otherwise Stop is
    // tested before each contract in turn.
    if (group && parallelContracts_ > 1 && targets.size() > 1) {
        buildInParallel(options, targets);
    } else {
        for (const ReportTarget& target : targets) {
            if (progress_.stopRequested()) {
                log_.addLine("Формирование отчетов остановлено.");
                break;
            }
            if (group)
                announce(target);
            report(options, target);
        }
    }
    groupArchives_ = nullptr;
    // The merged group list is passed once, even when it is empty.
    if (group && options.handOver != ProductHandOverChoice::None)
        passArchives(groupArchives);
    sounds.playSound(SoundEventId::OperationDone);
}

// The contracts are gathered a few at a time, each on its own connection, since each mostly
// waits for the server; their lines, pages and hand-overs follow in the group's order, as
// one contract after another would give them.
void ListLesson::buildInParallel(const ListLessonOptions& options, const std::vector<ReportTarget>& targets)
{
    // Asked by the workers and by the delivery, so shared between threads.
    std::atomic<bool> stoppedBetween{false};
    // OrderedWorkers receives the item count, the limit, a worker that gathers one contract into
    // its own outcome, a delivery for each outcome, and a stop test.
    OrderedWorkers<ContractOutcome>::run(
        targets.size(), parallelContracts_,
        [&](std::size_t item) {
            ContractOutcome outcome;
            // Each worker gets its own StopOnlyProgress over progress_ and writes into outcome.log
            // rather than log_.
            StopOnlyProgress progress(progress_);
            gather(outcome, options, targets[item], outcome.log, progress);
            return outcome;
        },
        [&](std::size_t item, ContractOutcome& outcome) {
            // Heading, buffered lines, then finish: the same sequence report gives one contract at
            // a time.
            announce(targets[item]);
            outcome.log.passTo(log_);
            finish(options, targets[item], outcome);
            return true;
        },
        [&] {
            // Once Stop has been seen the flag stays set, so later tests keep answering true.
            if (progress_.stopRequested())
                stoppedBetween = true;
            return stoppedBetween.load();
        });
    // The stop line is written once, after the run returns.
    if (stoppedBetween)
        log_.addLine("Формирование отчетов остановлено.");
}

void ListLesson::announce(const ReportTarget& target)
{
    // The hook is optional; the heading line is logged either way.
    if (onGroupStudent_)
        onGroupStudent_(target);
    log_.addLine("Формируем ведомость на " + target.contract.fullName());
}

bool ListLesson::report(const ListLessonOptions& options, const ReportTarget& target)
{
    if (ReportFileName::isBlank(target.fileName)) {
        // Cleared so that lessons() shows an empty table for this refused report.
        rows_.clear();
        log_.addLine("Не указано имя файла: отчет для " + target.contract.fullName() + " не сформирован.");
        return false;
    }
    ContractOutcome outcome;
    // A single report gathers straight into log_ and progress_, leaving outcome.log unused.
    gather(outcome, options, target, log_, progress_);
    return finish(options, target, outcome);
}

void ListLesson::gather(ContractOutcome& outcome, const ListLessonOptions& options, const ReportTarget& target,
                        LogSink& log, Progress& progress)
{
    ContractLessons lessons(context_, options, log, progress);
    try {
        outcome.lessons = lessons.gather(target.contract.contractId);
    } catch (const std::exception& error) {
        // partial() keeps the rows found before the failure, so finish can still hand over their
        // products.
        outcome.lessons.rows = lessons.partial();
        outcome.error = error.what();
    }
}

bool ListLesson::finish(const ListLessonOptions& options, const ReportTarget& target, ContractOutcome& outcome)
{
    // Moved before any writing, because writePage and handOverProducts both read rows_.
    rows_ = std::move(outcome.lessons.rows);
    bool written = false;
    // The page is written only after a successful gather; a write failure becomes the outcome's
    // error and is reported the same way.
    if (!outcome.error) {
        try {
            writePage(options, target, outcome.lessons.hasIndividualPlan);
            written = true;
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
    }
    if (outcome.error) {
        log_.addLine(FailedLine);
        // When Stop was requested, the stopped-by-user line replaces the error text.
        log_.addLine(progress_.stopRequested() ? std::string("   Остановлено пользователем.") : "   " + *outcome.error);
        context_.events.sendlog("Не смог сформировать академический отчет для " + target.contract.fullName());
    }
    // Runs even after an error, with whatever rows_ holds.
    handOverProducts(options.handOver);
    return written;
}

void ListLesson::writePage(const ListLessonOptions& options, const ReportTarget& target, bool hasPlan)
{
    log_.addLine("   ");
    log_.addLine("Этап 3: Сохранение в файл.");
    // Progress counts the page's log lines against rows_.size(), then is set to rows_.size() once
    // the file is written.
    progress_.setMaximum(static_cast<std::int64_t>(rows_.size()));
    progress_.setPosition(0);
    // Besides the options and contract, the page gets the plan flag, the program version and the
    // current time from the context's clock.
    ReportDescription description{options.kind,          options.grouping,
                                  rows_,                 options.filter.kinds,
                                  options.filter.quickLaunch, options.serverAddress,
                                  target.contract.fullName(), target.contract.contractNumber,
                                  hasPlan,               context_.session.programVersion,
                                  context_.clock.now()};
    const ReportPageText page = ReportPage::compose(description);
    std::int64_t written = 0;
    for (const auto& line : page.logLines) {
        log_.addLine(line);
        progress_.setPosition(++written);
    }
    const fs::path folder = context_.programFolder / ReportPage::folder(options.kind);
    fs::create_directories(folder);
    const fs::path file = folder / ReportPage::fileName(target.fileName);
    // Warns when the file name held letters that Windows-1251 cannot encode; they appear as "_".
    if (ReportFileName::safe(target.fileName).lostLetters)
        log_.addLine("   В имени файла буквы, которых нет в кодировке Windows-1251, заменены на \"_\": " +
                     file.filename().string());
    // A throw here reaches finish as the outcome's error, so the page is not opened.
    AtomicFile::writeReplaceable(file, ReportPage::bytes(page));
    progress_.setPosition(static_cast<std::int64_t>(rows_.size()));
    log_.addLine("Готово!");
    SoundGate(context_.programFolder, context_.settings, context_.sound).playSound(SoundEventId::TransferDone);
    // A failed open is only logged; the report still counts as written.
    if (!context_.launcher.openDocument(file.string()))
        log_.addLine("Не удалось открыть файл " + file.string());
    context_.events.sendlog(ReportPage::eventText(options.kind, target.contract.fullName()));
}

std::string ListLesson::firstContentFolder()
{
    // No content folders gives an empty path, which turns off the presence check in
    // handOverProducts.
    if (context_.settings.contentFolders.empty())
        return {};
    const PathMapping folder = context_.localPath(context_.settings.contentFolders.front());
    // An unmapped folder is logged and also gives an empty path.
    if (!folder.ok()) {
        log_.addLine(folder.problem() + " Наличие продуктов в контенте не проверяется.");
        return {};
    }
    return CheckPath(folder.path);
}

void ListLesson::handOverProducts(ProductHandOverChoice choice)
{
    if (choice == ProductHandOverChoice::None)
        return;
    log_.addLine("   ");
    log_.addLine("Этап 4: Выгрузка списка продуктов");
    progress_.setMaximum(static_cast<std::int64_t>(rows_.size()));
    progress_.setPosition(0);
    const std::string folder = firstContentFolder();
    std::vector<std::string> archives;
    std::int64_t done = 0;
    for (const LessonRow& row : rows_) {
        // Advances for every row, including those skipped.
        progress_.setPosition(++done);
        if (row.productId.empty())
            continue;
        // Example: product id 1234 gives 1234.zip.
        const std::string archive = row.productId + ".zip";
        // MissingOnly skips archives already present in the content folder; with no folder known,
        // every archive is kept.
        if (choice == ProductHandOverChoice::MissingOnly && !folder.empty() && fs::exists(folder + archive))
            continue;
        archives.push_back(archive);
    }
    // In a group build the archives join the group list in first-seen order without repeats and
    // are not passed yet.
    if (groupArchives_) {
        for (auto& archive : archives)
            if (std::find(groupArchives_->begin(), groupArchives_->end(), archive) == groupArchives_->end())
                groupArchives_->push_back(std::move(archive));
        return;
    }
    passArchives(archives);
}

void ListLesson::passArchives(const std::vector<std::string>& archives)
{
    // Without a hook only the count is logged; the names go nowhere.
    if (handOver_)
        handOver_(archives);
    else
        log_.addLine("   Модуль загрузки продуктов недоступен: список из " + std::to_string(archives.size()) +
                     " продуктов не передан.");
}

}  // namespace zt
