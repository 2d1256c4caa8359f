#pragma once
// The statements of the individual-plan windows: the students of a group, the students who
// share a curriculum (the sources a plan can be copied from), and the steps of copying and
// removing a plan in dbIplanningF. Values enter only through SqlText; an id that is not a
// number is refused with SqlInputError before anything is sent.

#include <string>

namespace zt {

class IndPlanStatements {
public:
    // The contracts of a group with their students and curriculum (database ContingentF).
    static std::string groupStudents(const std::string& group);
    // The contracts of one curriculum, every group (database dbProgressRegister, "Use ContingentF").
    static std::string curriculumStudents(const std::string& curriculumId);

    // Does the contract have a plan (database dbIplanningF).
    static std::string existingPlan(const std::string& contractId);
    // The removal of a contract's plan before a new one is written: disciplines, then modules.
    static std::string deleteDisciplines(const std::string& contractId);
    static std::string deleteModules(const std::string& contractId);
    // The extraction line of a discipline for a contract.
    static std::string extractionOf(const std::string& contractId, const std::string& curDiscipId);
    // One discipline into the contract's plan.
    static std::string insertDiscipline(const std::string& contractId, const std::string& extractionId);
    // The registration of the contract's plan for transport to the central office.
    static std::string transportEvent(const std::string& contractId);

    // The removal of a whole plan by the removal window: disciplines, then modules.
    static std::string removeDisciplines(const std::string& contractId);
    static std::string removeModules(const std::string& contractId);
};

}  // namespace zt
