/*
 * Supplies the branch-keys query, the window's note and failure text, the copy-menu lookup, and
 * load, which reads the keys and logs one event. Only load uses the SQL client and event recorder
 * held by the constructor; the other members are static and work on their arguments alone.
 */
#include "config/core/KeyFilial.h"

#include <exception>

#include "common/SqlText.h"
#include "config/core/EventRecorder.h"

namespace zt {

KeyFilial::KeyFilial(SqlClient& sql, EventRecorder& events) : sql_(sql), events_(events) {}

std::string KeyFilial::statement()
{
    // Switches database and joins the key table with the dictionary's branch table on FilialID;
    // the Russian aliases become the grid headings.
    return SqlText::joinLines({
        "Use ContingentF SELECT     dbDictionary.dbo.ec_Filial.Name AS Филиал, FilialKey.FilialID AS [ID филиала], "
        "FilialKey.CryptKey AS [Ключ 1], FilialKey.CryptKeyIV AS [Ключ 2]",
        "FROM         FilialKey INNER JOIN",
        "\t\t\t\t  dbDictionary.dbo.ec_Filial ON FilialKey.FilialID = dbDictionary.dbo.ec_Filial.FilialID",
    });
}

std::vector<std::string> KeyFilial::note()
{
    return {
        "Здесь показаны ключи шифрования транспортных пакетов, которые хранит база ContingentF для каждого "
        "зарегистрированного филиала.",
        "Эти ключи нужны при настройке обмена пакетами с транспортным сервером Зарвел: укажите их в настройках "
        "филиала на транспортном сервере или сообщите их службе поддержки, если она их запросит.",
        "Чтобы скопировать название филиала или ключ, выберите строку и нажмите правую кнопку мыши.",
    };
}

std::vector<std::string> KeyFilial::failureLines()
{
    // The leading empty entry leaves a blank line between the note and the failure message.
    return {"",
            "Не удалось подключится к базе ContingentF. Проверьте настройки подключения в Настройках программы."};
}

KeyFilial::Outcome KeyFilial::load(const std::string& contingentConnection)
{
    Outcome outcome;
    try {
        outcome.table = sql_.open(contingentConnection, statement());
        outcome.loaded = true;
    } catch (const std::exception&) {
        // Clears the table again so that loaded being false always comes with an empty table.
        outcome.table = {};
    }
    // One event is logged per call, whichever way the read went.
    events_.sendlog(outcome.loaded ? LoadedEvent : FailedEvent);
    return outcome;
}

std::string KeyFilial::copyText(const SqlResult& table, int row, CopyItem item)
{
    // The enum value is the grid column: BranchName reads column 0 and the keys 2 and 3, and no
    // copy item reads column 1. A row of -1, or of 5 in a three-row table, gives empty text.
    const auto column = static_cast<std::size_t>(item);
    if (row < 0 || static_cast<std::size_t>(row) >= table.rows.size())
        return {};
    const SqlRow& cells = table.rows[static_cast<std::size_t>(row)];
    return column < cells.size() ? cells[column].text() : std::string();
}

}  // namespace zt
