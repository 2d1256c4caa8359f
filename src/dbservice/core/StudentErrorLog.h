#pragma once
// The student application's error log: the newest rows of [Log] in ContingentF, and
// emptying that table after a confirmation. Run off the UI thread.

#include <optional>
#include <string>

#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class LogSink;

class StudentErrorLog {
public:
    static constexpr int TimeoutSeconds = 60;
    static constexpr const char* Database = "ContingentF";

    StudentErrorLog(AppContext& context, LogSink& pane);

    // count: a whole number already checked by SqlText::integer.
    static std::string showStatement(const std::string& count);
    static std::string clearStatement();

    // "Отобразить": the newest countText rows, newest first. Nothing (after a line in the
    // pane) when the count is not a whole number or the server failed.
    std::optional<SqlResult> show(const std::string& countText);
    // "Очистить лог ошибок из базы": true when the table was emptied; false when the
    // administrator declined (nothing sent, nothing written) or the server failed.
    bool clear();

private:
    std::string connectionString() const;

    AppContext& context_;
    LogSink& pane_;
};

}  // namespace zt
