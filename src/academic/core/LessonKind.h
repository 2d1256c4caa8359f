#pragma once
// A lesson kind of the report's check list: its name, its LessonSubkindID and whether
// the user checked it.

#include <string>

namespace zt {

struct LessonKind {
    std::string name;
    std::string id;
    bool checked = false;

    bool operator==(const LessonKind&) const = default;
};

}  // namespace zt
