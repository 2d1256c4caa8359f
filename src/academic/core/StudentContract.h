#pragma once
// One study contract with its student: a row of the contract list that the student frame
// shows (the student's full name in one list, the contract number in the other).

#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

// What the first column of a student feed identifies: the study contract (the usual feed)
// or the student (the payments print feed, whose statements ask by StudentID).
enum class StudentFeedKey { StudyContractID, StudentID };

struct StudentContract {
    std::string contractId;  // the first column: StudyContractID, or StudentID in a student-keyed feed
    std::string surname;
    std::string name;
    std::string secName;
    std::string contractNumber;

    // Surname, name and second name joined by single blanks.
    std::string fullName() const { return surname + " " + name + " " + secName; }
    bool operator==(const StudentContract&) const = default;

    // The rows of a result whose first five columns are StudyContractID, Surname, Name,
    // SecName and ContractNumber, in order (NULL as empty text).
    static std::vector<StudentContract> fromResult(const SqlResult& result);
    // The same for a feed whose first column must be the key's column (letter case aside):
    // an answer with another first column is refused (SqlError), so a student id is never
    // taken for a contract id or the other way round.
    static std::vector<StudentContract> fromResult(const SqlResult& result, StudentFeedKey key);
    // "StudyContractID" or "StudentID".
    static const char* keyColumn(StudentFeedKey key);
};

}  // namespace zt
