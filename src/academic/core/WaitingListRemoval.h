#pragma once
// Removal of the waiting list of one study contract: the product links of its personal
// lessons, then the personal lessons, both found by the contract's StudyContractID and
// deleted in one transaction. A contract that shares its number with another (or a blocked
// contract, whose number is empty) never touches the other's lessons.

#include <optional>
#include <string>
#include <vector>

#include "academic/core/IndPlanRemoval.h"

namespace zt {

class WaitingListRemoval {
public:
    static constexpr const char* LoadError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgressRegister, а "
        "так же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";

    // The statements, by contract id (SqlInputError when the id is not a number).
    static std::string deleteProductLinks(const std::string& contractId);
    static std::string deletePersonalLessons(const std::string& contractId);

    WaitingListRemoval(AppContext& context, LogSink& log);

    std::optional<std::vector<StudentContract>> loadContracts();
    // Asks, then removes; true when the waiting list was removed.
    bool remove(const ChosenContract& chosen, const ReplaceLog& replaceLog);

private:
    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
