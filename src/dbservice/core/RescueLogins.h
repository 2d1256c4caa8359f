#pragma once
// Rights repair by the role map: for every group whose condition holds, the old database
// user is removed pair by pair, then access and role are granted pair by pair. Each stored
// procedure goes to the server in a call of its own, so one refusal cannot hide what the
// next call would have done; a refused removal is logged and ignored, a refused role is
// logged. No login is created and no client password is ever sent.

#include <cstddef>
#include <set>
#include <string>

#include "dbservice/core/LoginsProfile.h"
#include "dbservice/core/RoleMap.h"
#include "dbservice/core/ServerQuery.h"

namespace zt {

struct AppContext;
class LogSink;
class Progress;

struct RescueInput {
    LoginsProfile logins;
    bool psychology = true;      // "Психологическое тестирование и анкетирование"
    bool anketaAdmin = true;     // "Зарвел-Анкета администратор"
    bool individualPlan = true;  // "Составление индивидуального учебного плана"
};

struct RescueResult {
    std::size_t groupsRun = 0;
    std::size_t refusedRoles = 0;
    bool stopped = false;
};

class RescueLogins {
public:
    RescueLogins(AppContext& context, LogSink& pane, Progress& progress);

    // The login a group repairs, or empty when its condition does not hold.
    static std::string loginFor(const RoleGroup& group, const RescueInput& input);

    static std::string dropRoleMember(const RolePair& pair, const std::string& login);
    static std::string revokeAccess(const RolePair& pair, const std::string& login);
    static std::string grantAccess(const RolePair& pair, const std::string& login);
    static std::string addRoleMember(const RolePair& pair, const std::string& login);

    // Plays "Начало операции" first. The window clears its pane before.
    RescueResult StartRescueLogins(const ServerLogin& administrator, const RescueInput& input);

private:
    bool runGroup(const ServerLogin& administrator, const RoleGroup& group, const std::string& login,
                  RescueResult& result);
    void removeOldUser(const ServerLogin& administrator, const RolePair& pair, const std::string& login);
    bool grant(const ServerLogin& administrator, const RolePair& pair, const std::string& login,
               std::set<std::string>& grantedDatabases);
    void step();

    AppContext& context_;
    LogSink& pane_;
    Progress& progress_;
    ServerQuery query_;
    std::int64_t done_ = 0;
};

}  // namespace zt
