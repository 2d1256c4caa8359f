#pragma once
// The branches registered in the branch database ContingentF (table FilialKey, names from
// dbDictionary): the list the branch chooser and the first-start wizard offer, and the
// choice of one of them as the branch the program works for.

#include <string>
#include <vector>

namespace zt {

class SqlClient;
struct Session;
struct SqlResult;

struct RegisteredBranch {
    std::string name;      // dbDictionary.dbo.ec_Filial.Name
    std::string filialId;  // FilialKey.FilialID, as text
    bool operator==(const RegisteredBranch&) const = default;
};

class ChooseFilial {
public:
    // The three-line statement of the branch list.
    static std::string statement();
    // The rows of the statement's result as branches, in order.
    static std::vector<RegisteredBranch> fromResult(const SqlResult& result);
    // Runs the statement on the ContingentF connection string. Throws SqlError.
    static std::vector<RegisteredBranch> load(SqlClient& sql, const std::string& contingentConnection);

    // Makes the branch at index the branch number of the session; an index outside the
    // list changes nothing.
    static void choose(const std::vector<RegisteredBranch>& branches, int index, Session& session);
};

}  // namespace zt
