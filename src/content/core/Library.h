#pragma once
// The digital library's administration, in its own database Library: new orders and their
// confirmation, reader accounts for students (one, or all missing ones from
// dbProgressRegister), random orders for resources the library lacks, and clearing the
// order history. Runs on a worker thread; statements are echoed into the window's log
// pane, failures reported through the message dialog and the event log.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;
class LogSink;
class Progress;

struct LibraryOrder {
    std::string resourceCode;  // КодРесурса
    std::string description;   // Ресурс.Описание, the line of the list
    bool operator==(const LibraryOrder&) const = default;
};

struct BulkReaders {
    bool asked = false;        // "Да" was pressed
    std::int64_t readers = 0;  // reader names found in the library
    std::int64_t added = 0;
    bool failed = false;
    bool stopped = false;
};

class Library {
public:
    static constexpr const char* BulkPassword = "958";
    static constexpr std::int64_t NoReaderCode = 1;

    Library(AppContext& context, LogSink& log, Progress& progress);

    static std::string orderListStatement();
    static std::string confirmOrderStatement(const std::string& resourceCode);
    static std::string confirmAllStatement();
    static std::string readerInsertStatement(const std::string& name, const std::string& login,
                                             const std::string& password);
    static std::string readerNamesStatement();
    static std::string readerCodesStatement();
    static std::string lackingResourcesStatement(const std::string& count);
    static std::string randomOrderStatement(const std::string& reader, const std::string& resource);
    static std::string clearHistoryStatement();

    // The student picker, each study contract once; none after a failure (its dialog shown).
    std::optional<std::vector<StudentContract>> students();
    // The resources with new orders; none after a failure (the library error dialog shown).
    std::optional<std::vector<LibraryOrder>> orders();
    // "Подтвердить выделенные": stops at the first failure. Returns the lines confirmed.
    std::size_t confirm(const std::vector<LibraryOrder>& checked);
    // "Подтвердить все": the number of orders the server changed, or none after a failure.
    std::optional<std::int64_t> confirmAll(std::size_t listLines);
    // "Добавить пользователя".
    bool addReader(const std::string& name, const std::string& login, const std::string& password);
    // "Заполнить из dbProgressRegister": one pass over the students against every reader
    // name of the library, compared regardless of letter case; a name that stands twice
    // (two contracts) is added twice.
    BulkReaders addMissingReaders(const std::vector<StudentContract>& students);
    // "Создать и отправить случайные заказы"; false when the library has no reader to
    // order for (told with a dialog). Server failures are thrown.
    bool sendRandomOrders(const std::string& count);
    // "Удалить историю заказов" after the question; server failures are thrown.
    bool clearHistory();

private:
    std::string connection() const;
    void echo(const std::string& statement);
    void tellLibraryError();
    std::vector<std::string> column(const std::string& statement);
    std::int64_t addMissing(const std::vector<StudentContract>& students, BulkReaders& result);

    AppContext& context_;
    LogSink& log_;
    Progress& progress_;
};

}  // namespace zt
