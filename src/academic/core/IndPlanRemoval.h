#pragma once
// Removal of the whole individual plan of one study contract: its disciplines and its
// modules, deleted in one transaction (both or neither). The window's log pane shows the
// statements sent.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;
class LogSink;

// Replaces what the window's log pane shows with these lines.
using ReplaceLog = std::function<void(const std::vector<std::string>& lines)>;

// The contract a removal works on, as the student frame shows it.
struct ChosenContract {
    std::optional<StudentContract> contract;  // none when nothing is selected
    std::string studentText;
    std::string contractText;
};

class IndPlanRemoval {
public:
    static constexpr const char* LoadError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgressRegister, а "
        "так же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
    static constexpr const char* NothingChosen = "Выберите студента и его контракт.";

    IndPlanRemoval(AppContext& context, LogSink& log);

    // Every study contract of dbProgressRegister; none after a failure (its dialog shown).
    std::optional<std::vector<StudentContract>> loadContracts();
    // Asks, then removes; true when the plan was removed.
    bool remove(const ChosenContract& chosen, const ReplaceLog& replaceLog);

private:
    AppContext& context_;
    LogSink& log_;
};

// Loads the contract list of the student frame; shows the one-line error on failure.
std::optional<std::vector<StudentContract>> loadFrameContracts(AppContext& context, const char* errorLine);

// The lines of statements as the log pane shows them, a blank line after each.
std::vector<std::string> statementLines(const std::vector<std::string>& statements);

}  // namespace zt
