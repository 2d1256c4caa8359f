/*
 * Builds the framed echo of a SQL statement and, when the option is on, writes it line by line
 * into a log pane.
 */
#include "common/SqlEcho.h"

#include "common/TextFile.h"
#include "platform/LogSink.h"

namespace zt {

std::vector<std::string> SqlEcho::lines(const std::string& statement)
{
    const std::string rule(50, '-');
    std::vector<std::string> out{"", "Посылаем SQL Запрос: ", rule};
    for (auto& line : TextFile::splitLines(statement))
        out.push_back(std::move(line));
    out.push_back(rule);
    out.push_back("");
    return out;
}

void SqlEcho::write(LogSink& pane, bool show, const std::string& statement)
{
    // Returns before the lines are built, so a hidden echo costs nothing.
    if (!show)
        return;
    for (const auto& line : lines(statement))
        pane.addLine(line);
}

}  // namespace zt
