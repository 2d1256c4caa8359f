#pragma once
// The statements of the testing-system windows: the access list and its block and unblock,
// the running sessions and the cancel of one. Values enter only through SqlText.

#include <string>

namespace zt {

class RorudStatements {
public:
    // Every contract with its student and number (database dbProgressRegister).
    static std::string accessList();
    // Empties the contract's number in dbProgressRegister, which blocks the sign-in.
    static std::string block(const std::string& contractId);
    // The number ContingentF keeps for the contract.
    static std::string keptNumber(const std::string& contractId);
    // Writes the number back into dbProgressRegister.
    static std::string unblock(const std::string& contractId, const std::string& number);

    // The running sessions in order of start, with the student, the contract and the product,
    // and the contract's id last (database dbRORUDResult).
    static std::string runningSessions();
    // The cancel of a session: its state rows, then the session.
    static std::string deleteSessionState(const std::string& sessionId);
    static std::string deleteSession(const std::string& sessionId);
};

}  // namespace zt
