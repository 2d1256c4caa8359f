#pragma once
// The role map of the rights repair: for each client program, the login it repairs, when it
// runs, and its (database, role) pairs in order. Names are sent exactly as written here.

#include <optional>
#include <string>
#include <vector>

#include "dbservice/core/LoginsProfile.h"

namespace zt {

struct RolePair {
    const char* database;
    const char* role;
};

// The three check boxes that switch groups with fixed logins.
enum class RoleMapOption { Psychology, AnketaAdmin, IndividualPlan };

struct RoleGroup {
    const char* program;                      // the name in messages
    std::optional<ClientProgram> loginField;  // runs when this login and its password are filled
    const char* fixedLogin;                   // else this login, when the option is checked
    std::optional<RoleMapOption> option;
    std::vector<RolePair> pairs;
};

class RoleMap {
public:
    static const std::vector<RoleGroup>& groups();
};

}  // namespace zt
