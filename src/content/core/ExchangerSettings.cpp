/*
 * Reads the file exchanger's row from the central Info table and turns its text port into a
 * number.
 */
#include "content/core/ExchangerSettings.h"

#include <charconv>
#include <stdexcept>

#include "common/SqlText.h"
#include "common/TextTrim.h"
#include "platform/SqlClient.h"

namespace zt {

std::string ExchangerSettings::statement()
{
    return SqlText::joinLines({"use ZarvelToolKit", "Select FTPTemp, FTPLogin,\tFTPPassword,FTPFolder,FTPPort from Info "
                                                    "Where NameProgram like 'ZarvelToolKit'"});
}

ExchangerSettings ExchangerSettings::load(SqlClient& sql, const std::string& centralConnection)
{
    // Only the first row is used, and its columns are taken by position in the order of the select
    // list: server, login, password, folder, port.
    const SqlResult result = sql.open(centralConnection, statement());
    if (result.rows.empty())
        throw SqlError("в таблице Info нет строки с настройками файлообменника");
    const SqlRow& row = result.rows.front();
    // A column beyond the row's width reads as an empty string rather than indexing past the row.
    auto text = [&row](std::size_t column) { return column < row.size() ? row[column].text() : std::string(); };
    return {text(0), text(1), text(2), text(3), text(4)};
}

int ExchangerSettings::portNumber() const
{
    // Examples: " 2121 " gives 2121 and "" gives 21. "21a" stops before the end and throws, and
    // "-5", "0" and "70000" throw because they fall outside 1..65535.
    const std::string digits = trimmedText(port);
    if (digits.empty())
        return 21;
    int number = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (error != std::errc() || stop != end || number <= 0 || number > 65535)
        throw std::invalid_argument("порт файлообменника \"" + port + "\" не является номером порта");
    return number;
}

}  // namespace zt
