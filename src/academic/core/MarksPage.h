#pragma once
// The page "Экспорт оценок студента в HTML" writes: the student and the marks the viewer
// shows, one table row per grid row with its first five cells. Texts from the databases are
// escaped for HTML.

#include <string>
#include <vector>

#include "academic/core/ShownTable.h"

namespace zt {

class MarksPage {
public:
    static std::vector<std::string> lines(const std::string& student, const ShownTable& table);
    // The lines as the file holds them: Windows-1251, each ended by CR LF.
    static std::string bytes(const std::string& student, const ShownTable& table);
};

}  // namespace zt
