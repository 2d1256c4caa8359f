#pragma once
// Sign-in to the testing system: a contract is blocked while its number in
// dbProgressRegister is empty. Blocking empties the number; unblocking writes back the
// number ContingentF keeps, and fails (changing nothing) when ContingentF has none. A
// session already running is not touched.

#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class LogSink;

struct AccessEntry {
    std::string contractId;
    std::string name;  // surname, name and second name joined by single blanks
    bool operator==(const AccessEntry&) const = default;
};

struct AccessLists {
    std::vector<AccessEntry> blocked;  // "Заблокированные"
    std::vector<AccessEntry> allowed;  // "Разрешенные"
};

class RorudAccess {
public:
    RorudAccess(AppContext& context, LogSink& log);

    // Both lists; none after a failure (its dialog shown).
    std::optional<AccessLists> refresh();
    // Ask, then block / unblock the checked entries in order; the first failure ends the pass
    // with its dialog. Return how many were changed.
    int block(const std::vector<AccessEntry>& checked);
    int unblock(const std::vector<AccessEntry>& checked);

private:
    struct PassTexts {
        const char* question;
        const char* failedLog;
        const char* failedDialog;
    };
    // Asks, then runs step for each entry in order; the first failure ends the pass.
    int pass(const std::vector<AccessEntry>& checked, const PassTexts& texts, void (RorudAccess::*step)(const AccessEntry&));
    bool confirm(const std::string& question, std::size_t count);
    std::string connection(const char* database) const;
    void blockOne(const AccessEntry& entry);
    void unblockOne(const AccessEntry& entry);
    std::int64_t execute(const char* database, const std::string& statement);
    void showFailure(const char* first, const std::exception& error);

    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
