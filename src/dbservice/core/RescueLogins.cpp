/*
 * StartRescueLogins plays the start sound, sets the progress maximum to two steps for each pair of
 * every group that has a login, and runs the groups in RoleMap order. runGroup calls removeOldUser
 * for every pair of the group, then grant for every pair, and checks Stop before each pair. Each
 * removal and each grant advances the progress by one through step(), so a run that is not stopped
 * ends at the maximum. Once Stop is seen, no later group runs, and the pane lists every group with
 * a login that did not finish. Each statement starts with a use line for the pair's database and
 * escapes its literals through SqlText::inLiteral.
 */
#include "dbservice/core/RescueLogins.h"

#include <exception>

#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {

namespace {

// Passed to every execute call: each statement may run for up to five minutes.
constexpr std::chrono::seconds StatementTimeout{300};

std::string useLine(const RolePair& pair)
{
    return "use " + SqlText::databaseName(pair.database);
}

bool optionOn(RoleMapOption option, const RescueInput& input)
{
    switch (option) {
    case RoleMapOption::Psychology: return input.psychology;
    case RoleMapOption::AnketaAdmin: return input.anketaAdmin;
    case RoleMapOption::IndividualPlan: return input.individualPlan;
    }
    // Reached only for a value outside the three enumerators, which then counts as not chosen.
    return false;
}

}  // namespace

RescueLogins::RescueLogins(AppContext& context, LogSink& pane, Progress& progress)
    : context_(context), pane_(pane), progress_(progress), query_(context.sql, context.settings, pane)
{
}

std::string RescueLogins::loginFor(const RoleGroup& group, const RescueInput& input)
{
    // A group tied to a login field is repaired only when both the login and the password are
    // filled in; the password itself is never sent.
    if (group.loginField) {
        const auto& login = input.logins.login(*group.loginField);
        const auto& password = input.logins.password(*group.loginField);
        return login.empty() || password.empty() ? std::string() : login;
    }
    // Any other group uses its fixed login, and only when its option is on; a group with neither a
    // field nor an option gives empty and is skipped.
    return group.option && optionOn(*group.option, input) ? std::string(group.fixedLogin) : std::string();
}

std::string RescueLogins::dropRoleMember(const RolePair& pair, const std::string& login)
{
    return SqlText::joinLines({useLine(pair), "exec sp_droprolemember N'" + SqlText::inLiteral(pair.role) + "', N'" +
                                                  SqlText::inLiteral(login) + "'"});
}

std::string RescueLogins::revokeAccess(const RolePair& pair, const std::string& login)
{
    return SqlText::joinLines({useLine(pair), "exec sp_revokedbaccess N'" + SqlText::inLiteral(login) + "'"});
}

std::string RescueLogins::grantAccess(const RolePair& pair, const std::string& login)
{
    return SqlText::joinLines({useLine(pair), "exec sp_grantdbaccess  N'" + SqlText::inLiteral(login) + "'"});
}

std::string RescueLogins::addRoleMember(const RolePair& pair, const std::string& login)
{
    return SqlText::joinLines({useLine(pair), "exec sp_addrolemember  N'" + SqlText::inLiteral(pair.role) + "', N'" +
                                                  SqlText::inLiteral(login) + "'"});
}

RescueResult RescueLogins::StartRescueLogins(const ServerLogin& administrator, const RescueInput& input)
{
    SoundGate(context_.programFolder, context_.settings, context_.sound)
        .play(SoundUse::LibraryOrRightsRepair, SoundEventId::OperationStart);
    std::int64_t total = 0;
    for (const auto& group : RoleMap::groups())
        total += loginFor(group, input).empty() ? 0 : 2 * static_cast<std::int64_t>(group.pairs.size());
    progress_.setMaximum(total);
    done_ = 0;

    RescueResult result;
    std::string notDone;
    for (const auto& group : RoleMap::groups()) {
        const std::string login = loginFor(group, input);
        if (login.empty())
            continue;
        // After a stop, the short-circuit skips runGroup, so the interrupted group and every later
        // group with a login go into notDone, e.g. "A, B".
        if (!result.stopped && runGroup(administrator, group, login, result))
            continue;
        result.stopped = true;
        notDone += (notDone.empty() ? "" : ", ") + std::string(group.program);
    }
    if (result.stopped) {
        pane_.addLine("Остановлено пользователем.");
        pane_.addLine("Права не восстановлены для: " + notDone);
    }
    return result;
}

// False when Stop ended the group before its last statement.
bool RescueLogins::runGroup(const ServerLogin& administrator, const RoleGroup& group, const std::string& login,
                            RescueResult& result)
{
    pane_.addLine("Удаляем старые права для " + std::string(group.program) + "...");
    for (const auto& pair : group.pairs) {
        // A stop between pairs returns at once: the group is not counted in groupsRun and no event
        // is sent for it.
        if (progress_.stopRequested())
            return false;
        removeOldUser(administrator, pair, login);
    }
    pane_.addLine("Присваиваем права для " + std::string(group.program) + "...");
    // Holds the databases where granting access worked in this group, so that a later pair in the
    // same database does not log the expected refusal.
    std::set<std::string> granted;
    for (const auto& pair : group.pairs) {
        if (progress_.stopRequested())
            return false;
        // A refused role is counted, but the group goes on with its next pair.
        result.refusedRoles += grant(administrator, pair, login, granted) ? 0 : 1;
    }
    context_.events.sendlog("Назначил права на базы SQL для программы " + std::string(group.program));
    ++result.groupsRun;
    return true;
}

void RescueLogins::removeOldUser(const ServerLogin& administrator, const RolePair& pair, const std::string& login)
{
    bool failed = false;
    // Both statements are run even when the first one fails; either failure gives one message for
    // the pair.
    for (const auto& statement : {dropRoleMember(pair, login), revokeAccess(pair, login)}) {
        try {
            query_.execute(administrator, statement, StatementTimeout);
        } catch (const std::exception&) {
            failed = true;
        }
    }
    pane_.addLine("");
    if (failed)
        pane_.addLine("Не удалось удалить права для " + login);
    // One step per pair, whether or not the removal worked.
    step();
}

// False when the server refused the role.
bool RescueLogins::grant(const ServerLogin& administrator, const RolePair& pair, const std::string& login,
                         std::set<std::string>& grantedDatabases)
{
    try {
        query_.execute(administrator, grantAccess(pair, login), StatementTimeout);
        grantedDatabases.insert(pair.database);
    } catch (const std::exception& error) {
        // The user already made in this database by an earlier pair of the group is expected.
        if (!grantedDatabases.contains(pair.database))
            pane_.addLine("   Доступ к базе " + std::string(pair.database) + " не выдан: " + error.what());
    }
    bool ok = true;
    try {
        // The role is tried even when granting access failed, since the user may already exist in
        // that database.
        query_.execute(administrator, addRoleMember(pair, login), StatementTimeout);
        pane_.addLine("   Новые права успешно присвоены на текущую базу.");
        pane_.addLine(" ");
    } catch (const std::exception& error) {
        pane_.addLine("   Не удалось присвоить права на текущей базе для " + login);
        pane_.addLine("   Описание ошибки: " + std::string(error.what()));
        ok = false;
    }
    step();
    return ok;
}

void RescueLogins::step()
{
    // The counter is raised first, so the first finished step sets the position to 1.
    progress_.setPosition(++done_);
}

}  // namespace zt
