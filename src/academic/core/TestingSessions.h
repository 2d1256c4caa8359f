#pragma once
// The testing sessions of the testing system: the contract list of the student frame (from
// dbProgressRegister) and the sessions of a contract or of all contracts, all or only the
// failed ones, as the grid shows them (dates as 22.12.2014, identifiers in braces).
// Failures are thrown; the window shows its message for them.

#include <string>
#include <vector>

#include "academic/core/MarkStatements.h"
#include "academic/core/ShownTable.h"
#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;

class TestingSessions {
public:
    static constexpr const char* LoadError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgressRegister, а "
        "так же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";
    // Columns of the grid; the first three have fixed widths.
    static constexpr std::size_t SessionIdColumn = 7;
    static const std::vector<int>& columnWidths();

    explicit TestingSessions(AppContext& context);

    std::vector<StudentContract> loadContracts();
    ShownTable sessions(const SessionFilter& filter);
    // The rows of a sessions result as the grid shows them.
    static ShownTable shown(const SqlResult& result);

private:
    AppContext& context_;
};

}  // namespace zt
