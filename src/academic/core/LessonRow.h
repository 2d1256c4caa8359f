#pragma once
// One lesson of a student's extract: a row of the report's working table. Every field is
// text, as the extract gives it (NULL as empty text); the mark fields start empty and are
// filled by the marks search.

#include <string>

namespace zt {

struct LessonRow {
    std::string versionCode;       // VersionBySeason.Code
    std::string season;            // "2014-9"
    std::string disciplineCode;    // Код
    std::string discipline;        // Дисциплина
    std::string module;            // НомМод
    std::string lessonNumber;      // LessonNumber
    std::string kindName;          // ТипМодуля
    std::string productCode;       // TPCode; "БЭ" in it marks a ticket-based examination
    std::string productId;         // TPID, also the base name of the product's archive
    std::string kindId;            // LessonSubkindID
    std::string disciplineId;      // ModDiscipID
    std::string lessonId;          // LessonID, matched against the marks
    std::string personalLessonId;  // PersonalLessonID, only with quick launch
    std::string mark;              // empty: no positive mark found
    std::string protocolNumber;    // Protocol.DocNumber of the mark
    std::string protocolDate;      // Protocol.CreateDate of the mark

    bool operator==(const LessonRow&) const = default;
};

}  // namespace zt
