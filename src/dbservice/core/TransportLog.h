#pragma once
// The transport log of dbTransport without the window: the statement for a range of days
// (optionally errors only), the six cell texts of each event, the lines the copy menu
// writes, and emptying the log after a confirmation. Run off the UI thread.
//
// The range covers the chosen days whole: from midnight of the first day up to, but not
// including, midnight after the last day, so events at 00:00:00 of the first day and in the
// last second of the last day are shown too.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class LogSink;

// Дата, Событие, Заголовок, Сообщение, ID филиала, Приложение.
using TransportLogRow = std::array<std::string, 6>;

class TransportLog {
public:
    struct Column {
        const char* caption;
        int width;
    };
    static constexpr Column Columns[6] = {{"Дата", 110},      {"Событие", 50},    {"Заголовок", 200},
                                          {"Сообщение", 400}, {"ID филиала", 75}, {"Приложение", 100}};
    static constexpr const char* Empty = "(пусто)";

    TransportLog(AppContext& context, LogSink& pane);

    static std::string statement(std::chrono::year_month_day from, std::chrono::year_month_day to, bool errorsOnly);
    static std::string clearStatement();
    // 0 "Инфо", 1 "Внимание", 2 "Ошибка", any other value its own text.
    static std::string eventTypeText(const std::string& eventType);
    // rows: EventTime, EventType, Caption, Message, FilialID, AppName; NULL shows "(пусто)".
    static std::vector<TransportLogRow> fromResult(const SqlResult& result);
    // Three lines per row: "В <date> при событии <caption>: ", the message, an empty line.
    static std::vector<std::string> copyLines(const std::vector<TransportLogRow>& rows);

    // "Вывести": the events, or nothing after the error box when the statement failed.
    std::optional<std::vector<TransportLogRow>> load(std::chrono::year_month_day from, std::chrono::year_month_day to,
                                                     bool errorsOnly);
    // "Очистить лог транспорта": true when emptied; false when declined or failed (error box).
    bool clear();

private:
    std::string connectionString() const;

    AppContext& context_;
    LogSink& pane_;
};

}  // namespace zt
