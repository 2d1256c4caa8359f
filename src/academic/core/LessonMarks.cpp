/*
 * Fills the mark and protocol fields of lesson rows from one statement's result. The records are
 * first indexed by lesson id, keeping the first index for each id. Then every row that has a
 * lesson id and no mark yet looks up its record. markText turns the numeric mark kind into the
 * stored text. Progress is reset and then advanced once per row.
 */
#include "academic/core/LessonMarks.h"

#include <unordered_map>

#include "platform/Progress.h"

namespace zt {
namespace {

std::int64_t lessonNumber(const std::string& text)
{
    // The row's text id goes through SqlValue::toInt, as the record ids do, so both sides compare
    // as the same integer.
    return SqlValue(text).toInt();
}

// The first record of each lesson id, so each row finds its record without a scan.
std::unordered_map<std::int64_t, std::size_t> firstRecords(const SqlResult& records)
{
    std::unordered_map<std::int64_t, std::size_t> first;
    for (std::size_t i = 0; i < records.rows.size(); ++i) {
        const SqlValue& lesson = records.rows[i].at(0);
        // NULL ids are skipped. emplace keeps the earlier index when an id repeats, so lesson ids
        // 7, 7 at records 0 and 1 map 7 to 0.
        if (!lesson.isNull())
            first.emplace(lesson.toInt(), i);
    }
    return first;
}

}  // namespace

std::string LessonMarks::markText(const SqlValue& markKind)
{
    if (markKind.isNull())
        return {};
    // Example: kind 4 gives "4 (хор.)". Any kind outside 3 to 6, such as 2, gives empty text, and
    // the row then looks unmarked.
    switch (markKind.toInt()) {
    case 3: return "3 (удовл.)";
    case 4: return "4 (хор.)";
    case 5: return "5 (отл.)";
    case 6: return "зачет";
    default: return {};
    }
}

int LessonMarks::apply(std::vector<LessonRow>& rows, const SqlResult& records, bool withProtocol, Progress& progress)
{
    const auto first = firstRecords(records);
    progress.setMaximum(static_cast<std::int64_t>(rows.size()));
    progress.setPosition(0);
    int matched = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LessonRow& row = rows[i];
        if (!row.lessonId.empty() && row.mark.empty()) {
            const auto found = first.find(lessonNumber(row.lessonId));
            if (found != first.end()) {
                const SqlRow& record = records.rows[found->second];
                row.mark = markText(record.at(1));
                // Without protocol columns, only column 1 is read, so records may have just two
                // columns.
                if (withProtocol) {
                    row.protocolNumber = record.at(2).text();
                    row.protocolDate = record.at(3).text();
                }
                ++matched;
            }
        }
        // Advances for skipped rows too, so the position always ends at rows.size().
        progress.setPosition(static_cast<std::int64_t>(i + 1));
    }
    return matched;
}

}  // namespace zt
