#pragma once
// The branch keys window without the window: the transport keys that ContingentF holds
// for every registered branch, the events recorded about reading them, and what the copy
// menu puts on the clipboard.

#include <array>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

class EventRecorder;

class KeyFilial {
public:
    // Grid columns: branch name, branch number, first key, second key.
    static constexpr std::array<int, 4> ColumnWidths{200, 80, 150, 150};
    static constexpr const char* LoadedEvent = "Успешно получил ключи филиала";
    static constexpr const char* FailedEvent = "Не смог получить ключи филиала";

    // The copy menu's items, by the grid column each copies.
    enum class CopyItem { BranchName = 0, FirstKey = 2, SecondKey = 3 };

    struct Outcome {
        bool loaded = false;
        SqlResult table;  // empty when not loaded
    };

    KeyFilial(SqlClient& sql, EventRecorder& events);

    static std::string statement();
    // The window's explanatory note, one entry per line.
    static std::vector<std::string> note();
    // The lines added below the note when the keys could not be read.
    static std::vector<std::string> failureLines();

    // Reads the keys on the ContingentF connection string and records the outcome in the
    // event log. Never throws.
    Outcome load(const std::string& contingentConnection);

    // The text one copy item takes from a row of the table; empty for a row or column
    // the table does not have.
    static std::string copyText(const SqlResult& table, int row, CopyItem item);

private:
    SqlClient& sql_;
    EventRecorder& events_;
};

}  // namespace zt
