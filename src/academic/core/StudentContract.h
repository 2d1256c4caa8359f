#pragma once
// One study contract with its student: a row of the contract list that the student frame
// shows (the student's full name in one list, the contract number in the other).

#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct StudentContract {
    std::string contractId;  // StudyContractID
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
};

}  // namespace zt
