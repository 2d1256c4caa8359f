/*
 * Runs the mdbtools programs as child processes and turns their output into JetReader results.
 * tables and rowCount gather all of the output through runToText, under the 120-second ListLimit.
 * readTable instead feeds mdb-export's bytes to MdbExportParser as they arrive. A run that fails
 * throws JetReadError with two texts: the Russian reason from reasonOf, and the program's name,
 * output and ending.
 */
#include "platform/mdbtools/MdbToolsJetReader.h"

#include <charconv>
#include <sstream>

#include "platform/mdbtools/MdbExportParser.h"
#include "platform/process/ChildProcess.h"

namespace zt::mdbtools {
namespace {

constexpr std::chrono::seconds ListLimit{120};
// The format given to -D and -T for date and time columns.
const std::string MomentFormat = "%Y.%m.%d %H:%M:%S";

ProgramRun request(const std::string& program, std::vector<std::string> arguments, const Progress* progress,
                   std::chrono::milliseconds limit)
{
    ProgramRun run;
    run.program = program;
    run.arguments = std::move(arguments);
    run.timeLimit = limit;
    run.progress = progress;
    return run;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

[[noreturn]] void failed(const std::string& program, const ProgramRunResult& result)
{
    // The program's output with trailing line feeds, carriage returns and spaces removed, followed
    // by the reason and, for a normal exit, the exit code.
    std::string original = program + ": " + trimmed(result.output);
    if (!result.reason.empty())
        original += " (" + result.reason + ")";
    if (result.ending == ProgramRunResult::Ending::Exited)
        original += " (код " + std::to_string(result.exitCode) + ")";
    throw JetReadError(MdbToolsJetReader::reasonOf(program, result), original);
}

}  // namespace

std::string MdbToolsJetReader::reasonOf(const std::string& program, const ProgramRunResult& result)
{
    switch (result.ending) {
    case ProgramRunResult::Ending::NotStarted:
        return "не удалось запустить " + program + " (установите пакет mdbtools)";
    case ProgramRunResult::Ending::Stopped:
        return "перенос остановлен пользователем";
    case ProgramRunResult::Ending::TimedOut:
        return "чтение файла длилось слишком долго и было прервано";
    case ProgramRunResult::Ending::Killed:
        return "программа чтения файла Access аварийно завершилась: файл повреждён";
    case ProgramRunResult::Ending::Exited:
        break;
    }
    // An Exited ending reaches here, and gets the message that the file is damaged or is not an
    // Access base.
    return "файл повреждён или не является базой Microsoft Access";
}

std::string MdbToolsJetReader::runToText(const std::string& program, std::vector<std::string> arguments,
                                         const Progress* progress)
{
    std::string output;
    const ProgramRunResult result = ChildProcess::stream(
        request(program, std::move(arguments), progress, ListLimit),
        [&](std::string_view bytes) { output.append(bytes); });
    if (!result.succeeded())
        failed(program, result);
    return output;
}

std::vector<std::string> MdbToolsJetReader::tables(const std::filesystem::path& file, const Progress* progress)
{
    std::vector<std::string> names;
    // -1 lists one table per line, and empty lines are skipped.
    std::istringstream lines(runToText("mdb-tables", {"-1", file.string()}, progress));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

std::int64_t MdbToolsJetReader::rowCount(const std::filesystem::path& file, const std::string& table,
                                         const Progress* progress)
{
    const std::string text = trimmed(runToText("mdb-count", {file.string(), table}, progress));
    std::int64_t count = -1;
    // The whole text must be a non-negative integer. For example, "42" gives 42, while "42 rows"
    // throws because from_chars stops after the digits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 0)
        throw JetReadError("не удалось узнать число строк таблицы " + table, "mdb-count: " + text);
    return count;
}

std::string MdbToolsJetReader::readTable(const std::filesystem::path& file, const std::string& table,
                                         JetRowSink& sink, const Progress* progress)
{
    MdbExportParser parser(sink);
    // -d sets the field separator the parser expects, and -b strip drops binary data from the
    // export.
    const std::vector<std::string> arguments{"-d", std::string(1, MdbExportParser::Separator), "-D", MomentFormat,
                                             "-T", MomentFormat, "-b", "strip", file.string(), table};
    const ProgramRunResult result = ChildProcess::stream(request("mdb-export", arguments, progress, {}),
                                                         [&](std::string_view bytes) { parser.feed(bytes); });
    if (!result.succeeded())
        failed("mdb-export", result);
    // finish runs only after a successful run, so a failed run reports how it ended rather than
    // cut-off text.
    parser.finish();
    // The program's other output, trimmed, is returned to the caller.
    return trimmed(result.output);
}

}  // namespace zt::mdbtools
