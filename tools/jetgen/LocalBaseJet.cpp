/*
 * Describes the local base as a JetDatabase value for the Jet file writer. Small column makers fix
 * the JetColumn fields for each kind, one function per larger table fills its rows from fixed
 * samples and counters, and localBaseJet puts the tables in order. Every row lists one value per
 * column, in column order, with Null standing for a missing value. The options choose between the
 * three tables of the distributed version and the full set, and set how many rows PayCodes and
 * LocalLog get.
 */
#include "LocalBaseJet.h"

#include <array>

namespace zt::jetgen {
namespace {

using Row = std::vector<JetValue>;
// The empty alternative of JetValue, written wherever a cell is NULL.
const JetValue Null = std::monostate{};

// Aggregate order is name, type, textLength, autoNumber; the other makers set textLength to 0,
// since it only counts for Text.
JetColumn text(const std::string& name, int length = 255)
{
    return {name, JetType::Text, length, false};
}
JetColumn memo(const std::string& name)
{
    return {name, JetType::Memo, 0, false};
}
JetColumn number(const std::string& name)
{
    return {name, JetType::Long, 0, false};
}
// A Long with autoNumber set; the rows still give its values explicitly, counting from 1.
JetColumn counter(const std::string& name)
{
    return {name, JetType::Long, 0, true};
}
JetColumn bit(const std::string& name)
{
    return {name, JetType::Boolean, 0, false};
}
JetColumn moment(const std::string& name)
{
    return {name, JetType::DateTime, 0, false};
}

JetTable servers()
{
    JetTable table{"Servers",
                   {text("NameServer"), text("Server"), text("LoginServer"), text("PasswordServer"), text("Port"),
                    text("Folder"), number("FilialID"), text("Protocol"), counter("ServerID")},
                   {}};
    // Each row has nine values for the nine columns; the third row keeps single spaces instead of
    // NULLs in its server, login, password and port fields.
    table.rows = {
        {std::string("Центральный FTP"), std::string("ftp.zarvel.local"), std::string("filial118"),
         std::string("пароль'118"), std::string("21"), std::string("store\\internal\\"), std::int32_t{118},
         std::string("FTP"), std::int32_t{1}},
        {std::string("Сайт контента"), std::string("content.zarvel.local"), Null, Null, std::string("80"),
         std::string("store\\internal\\"), std::int32_t{118}, std::string("HTTP"), std::int32_t{2}},
        {std::string("Сетевая папка"), std::string(" "), std::string(" "), std::string(" "), std::string(" "),
         std::string("\\\\SERVER\\Store\\Internal\\"), std::int32_t{118}, std::string("NetBIOS"), std::int32_t{4}},
    };
    return table;
}

// PayCode counts up from 100200, so row 0 is "PC-100200". Student names repeat every six rows, and
// rows 4, 9 and so on have a NULL Contract; row 3, for example, gets "Д-2014/34".
JetTable payCodes(int rows)
{
    static const std::array<const char*, 6> names{"Иванов Иван Иванович", "Петрова Анна Сергеевна",
                                                  "Сидоров Пётр Ильич", "Ёлкина Мария \"Маша\" Олеговна",
                                                  "Kuznetsov Alexey", "Щукина Юлия Эдуардовна"};
    JetTable table{"PayCodes", {text("PayCode"), text("Student"), text("Contract")}, {}};
    for (int i = 0; i < rows; ++i)
        table.rows.push_back({std::string("PC-") + std::to_string(100200 + i), std::string(names[i % names.size()]),
                              i % 5 == 4 ? Null : JetValue(std::string("Д-2014/") + std::to_string(31 + i))});
    return table;
}

JetTable localLog(int rows)
{
    static const std::array<const char*, 5> texts{
        "Успешно обновил версию локальной базы до 5.0", "Начат бэкап баз ContingentF, dbProgress",
        "Скачан продукт 020304.zip с сервера ftp.zarvel.local", "Ошибка подключения к серверу: 'timeout'",
        "Удалены индивидуальные планы группы ЭК-21"};
    JetTable table{"LocalLog",
                   {counter("ID"), number("FilialID"), moment("LogDate"), memo("LogText"), text("Program"),
                    text("IP")},
                   {}};
    for (int i = 0; i < rows; ++i) {
        // Fields run year, month, day, hour, minute, second; for i = 16 this is 2014-05-17
        // 14:52:28. The modulos keep month, day and hour in range for any i.
        const JetDateTime when{2014, 1 + i % 12, 1 + i % 28, 8 + i % 10, (i * 7) % 60, (i * 13) % 60};
        std::string message = texts[i % texts.size()];
        // For i = 16, 33 and so on, the text grows by numbered report lines until it is at least
        // 3000 bytes, so the log also holds long memos beside short ones. size() counts UTF-8
        // bytes, so each Cyrillic letter counts twice.
        if (i % 17 == 16)  // now and then a long one, such as a server's error report
            for (int k = 0; message.size() < 3000; ++k)
                message += " Строка отчёта сервера №" + std::to_string(k) + ".";
        // ID is i + 1. FilialID is NULL when i % 9 == 8 and LogDate when i % 11 == 10, so index 8
        // has no branch and index 10 has no date.
        table.rows.push_back({std::int32_t{i + 1}, i % 9 == 8 ? Null : JetValue(std::int32_t{118}),
                              i % 11 == 10 ? Null : JetValue(when), message, std::string("Зарвел-ИК 7.5.41"),
                              std::string("10.0.") + std::to_string(i % 250) + ".7"});
    }
    return table;
}

JetTable baseServers()
{
    JetTable table{"BaseServers",
                   {counter("ID"), text("NameServer"), text("PathBackup"), text("LocalPathForCopyBakup"),
                    text("NetWorkPathForCopyBakup"), text("LocalPathForInstallBase")},
                   {}};
    // Each name becomes a Boolean column after the six text columns, followed by three path
    // columns and three more flags, for 25 columns in all.
    static const std::array<const char*, 13> databases{
        "ContingentF", "dbContingentDictionary", "dbStudentCase", "dbIplanningF", "dbAnketaResult",
        "dbAnketaStorage", "dbProgress", "dbProgressRegister", "dbRORUDResult", "dbArenda",
        "dbProgressDoc", "dbTPDistributionF", "dbTrasnsport"};
    for (const char* name : databases)
        table.columns.push_back(bit(name));
    for (const char* name : {"LocalPathSQL", "NetPathSQL", "BackupPathSQL"})
        table.columns.push_back(text(name));
    for (const char* name : {"CopyBase", "DeleteBase", "WhereSQL"})
        table.columns.push_back(bit(name));
    Row first{std::int32_t{1}, std::string("SQLFILIAL\\SQL2008"), std::string("D:\\Backup\\"),
              std::string("C:\\Zarvel\\Backup\\"), std::string("\\\\FILESRV\\Архив\\"), std::string("C:\\SQLData\\")};
    Row second{std::int32_t{2}, std::string("SQLTEST"), Null, Null, Null, Null};
    // first marks every database true except each third one (i = 2, 5, ...); second leaves all 13
    // flags NULL. Both rows reach 25 values once the six trailing values are appended.
    for (std::size_t i = 0; i < databases.size(); ++i) {
        first.emplace_back(std::in_place_type<bool>, i % 3 != 2);
        second.emplace_back(std::in_place_type<std::monostate>);
    }
    first.insert(first.end(), {std::string("C:\\SQLData\\"), std::string("\\\\SQLFILIAL\\Data\\"),
                               std::string("D:\\Backup\\"), true, false, true});
    second.insert(second.end(), {Null, Null, Null, false, Null, false});
    table.rows = {first, second};
    return table;
}

}  // namespace

// The three tables of version "1.0" come first in both variants. Only the full variant gets Info's
// Build column and the remaining six tables, and LocalUsers is left without rows.
JetDatabase localBaseJet(const LocalBaseJetOptions& options)
{
    JetDatabase base;
    JetTable info{"Info", {text("Ver")}, {{std::string("1.0")}}};
    // Info is replaced rather than extended, because both its column list and its row change for
    // version "5.0".
    if (!options.distributedVersion)
        info = JetTable{"Info", {text("Ver"), number("Build")}, {{std::string("5.0"), std::int32_t{9}}}};
    base.tables = {info, servers(), payCodes(options.payCodeRows)};
    if (options.distributedVersion)
        return base;
    base.tables.push_back(JetTable{"Variable", {number("RequestID")}, {{std::int32_t{57}}}});
    base.tables.push_back(JetTable{"BaseProgress", {text("BaseName", 20)},
                                   {{std::string("dbProgress")}, {std::string("dbProgress2013")}}});
    base.tables.push_back(JetTable{"AppVersion",
                                   {text("App", 50), text("Path", 150)},
                                   {{std::string("Зарвел-Студент"), std::string("C:\\Zarvel\\Student\\Student.exe")},
                                    {std::string("ZADUZU"), Null}}});
    base.tables.push_back(localLog(options.logRows));
    base.tables.push_back(baseServers());
    base.tables.push_back(JetTable{"LocalUsers",
                                   {counter("LocalUserID"), text("LocalUserName"), text("LocalUserMapRules"),
                                    bit("IsActive")},
                                   {}});
    return base;
}

}  // namespace zt::jetgen
