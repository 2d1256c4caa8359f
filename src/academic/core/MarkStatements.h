#pragma once
// The statements of the marks viewers and of the mark tracing, word for word: the module
// and final marks of a contract in a marks database, the testing sessions of the testing
// system, and the three look-ups the tracing makes. Values enter only through SqlText: the
// database name as a name, ids as integers, identifiers as LIKE bodies.

#include <string>

namespace zt {

// The marks table a marks statement reads: module marks or final (control-lesson) marks.
enum class MarkTable { Module, Final };

// What "Выводить все оценки" / "Выводить только неуды" and the check boxes ask for.
struct SessionFilter {
    bool failedOnly = false;       // only mark kinds 2 and 7
    bool allStudents = false;      // "Отобразить оценки всех студентов"
    bool hideProtocolled = false;  // "Прятать оценки с протоколами"
    bool byEndTime = true;         // "Сортировать по": 1 "По дате окончания", 0 "По коду предмета"
    std::string contractId;        // used unless allStudents
};

class MarkStatements {
public:
    // Module or final marks of a contract in the named marks database (database dbProgress).
    // Throws SqlInputError for a database name or id that cannot enter a statement.
    static std::string marks(MarkTable table, const std::string& database, const std::string& contractId);
    // Testing sessions (database dbRORUDResult).
    static std::string sessions(const SessionFilter& filter);

    // The tracing's look-ups, all sent on the connection of dbRORUDResult.
    static std::string traceSession(const std::string& sessionId);
    static std::string traceRegisterMark(const std::string& protocolId, const std::string& productId,
                                         const std::string& contractId);
    static std::string traceProgressMark(const std::string& markId);
};

}  // namespace zt
