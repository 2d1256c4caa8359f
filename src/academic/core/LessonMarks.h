#pragma once
// Puts positive marks into the working table: one pass over one statement's records
// (re-credits, module marks, control-lesson marks or testing-system results). A lesson
// that already has a mark keeps it, so the first pass to find one wins; within a pass the
// first record for the lesson (the earliest protocol) wins. Only the lesson id is compared.

#include <string>
#include <vector>

#include "academic/core/LessonRow.h"
#include "platform/SqlClient.h"

namespace zt {

class Progress;

class LessonMarks {
public:
    // The text written for a mark kind: "3 (удовл.)", "4 (хор.)", "5 (отл.)", "зачет", else empty.
    static std::string markText(const SqlValue& markKind);

    // Records: LessonID, MarkKindID and, when withProtocol, DocNumber and CreateDate.
    // Returns the number of lessons matched. Progress restarts at 0 and advances per row.
    // Throws SqlError when a lesson id of the table or of a record is not a number.
    static int apply(std::vector<LessonRow>& rows, const SqlResult& records, bool withProtocol, Progress& progress);
};

}  // namespace zt
