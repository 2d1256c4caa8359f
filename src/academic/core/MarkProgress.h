#pragma once
// The marks of one study contract in a marks database of the dbProgress kind: the contract
// list of the student frame, the module or final marks, and the page of the shown marks in
// the folder "Оценки". Failures are thrown; the window shows its message for them.

#include <filesystem>
#include <string>
#include <vector>

#include "academic/core/MarkStatements.h"
#include "academic/core/ShownTable.h"
#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;

class MarkProgress {
public:
    static constexpr const char* ModuleFilePrefix = "Оценки кроме итоговых - ";
    static constexpr const char* FinalFilePrefix = "Итоговые оценки - ";
    static constexpr const char* Folder = "Оценки";
    static constexpr const char* DefaultDatabase = "dbProgress";
    static constexpr const char* ContractsError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgress, а так же "
        "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";
    static constexpr const char* MarksError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgressRegister, а "
        "так же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";
    static constexpr const char* NothingShown = "Сначала выведите оценки студента.";
    // The grid's column widths.
    static const std::vector<int>& columnWidths();

    explicit MarkProgress(AppContext& context);

    std::vector<StudentContract> loadContracts();
    // The marks of the contract in the named database, as the grid shows them (the date as
    // 22.12.2014). Throws SqlInputError for a name that is not a database name.
    ShownTable marks(MarkTable table, const std::string& database, const std::string& contractId);
    // The export file name a marks button proposes.
    static std::string fileName(MarkTable table, const std::string& student);
    // Writes the page into "Оценки" as fileName + ".htm" (created or replaced) and returns
    // its path. Throws PageFileNameError for an empty name.
    std::filesystem::path exportPage(const std::string& fileName, const std::string& student, const ShownTable& table);

private:
    AppContext& context_;
};

}  // namespace zt
