/*
 * Gives the access-check tests a scripted central server and a fixture that writes Settings.ini
 * and a local base file. scriptCentralServer registers each central query with its column names
 * and rows. Together the answers form a chain: a UserID leads to a FilialID, and every later query
 * is keyed by that FilialID. An empty row list stands for no match. AccessFixture extends the
 * shared application fixture, and writing the settings file through it also keeps the in-memory
 * level in step with the file.
 */
#pragma once
// The access check's world: the shared application fixture with Settings.ini at hand and a
// scripted central server with three branches: 305 (UserID 7305, level 5, three users),
// 407 (UserID 7407, level 2, no password yet) and UserID 7999, which is unknown.

#include <filesystem>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "config/core/LocalBaseConnection.h"
#include "config/core/SettingsFile.h"
#include "support/AppFixture.h"

namespace zt::test {

namespace CentralSql {
// The statement texts are kept byte for byte, CR LF breaks and leading blanks such as the one in
// Users305 included, because they are the keys the scripted client answers to.
inline const std::string FilialId7305 = "Select FilialID from Filial\r\nWhere UserID = 7305";
inline const std::string FilialId7407 = "Select FilialID from Filial\r\nWhere UserID = 7407";
inline const std::string FilialId7999 = "Select FilialID from Filial\r\nWhere UserID = 7999";
inline const std::string Name305 = "use dbDictionary\r\n Select TOP 1 Name\r\nFrom ec_Filial\r\nWhere FilialID = 305";
inline const std::string Name407 = "use dbDictionary\r\n Select TOP 1 Name\r\nFrom ec_Filial\r\nWhere FilialID = 407";
inline const std::string Row305 =
    "use ZarvelToolKit\r\nSelect FilialID, FilialStatus, LastEnter, ZIPRating from Filial\r\nWhere FilialID = 305";
inline const std::string Row407 =
    "use ZarvelToolKit\r\nSelect FilialID, FilialStatus, LastEnter, ZIPRating from Filial\r\nWhere FilialID = 407";
inline const std::string Level5 = "use ZarvelToolKit\r\nSelect LevelName from AccessLevel\r\nWhere LevelID = 5";
inline const std::string Level2 = "use ZarvelToolKit\r\nSelect LevelName from AccessLevel\r\nWhere LevelID = 2";
inline const std::string Users305 = " SELECT Username FROM Users\r\nWhere FILIALID = 305";
inline const std::string Users407 = " SELECT Username FROM Users\r\nWhere FILIALID = 407";
}  // namespace CentralSql

inline void scriptCentralServer(ScriptedSqlClient& sql)
{
    using namespace CentralSql;
    sql.answer(FilialId7305, {"FilialID"}, {{SqlValue("305")}});
    sql.answer(FilialId7407, {"FilialID"}, {{SqlValue("407")}});
    // The column is named but no row follows, which is how the unknown UserID 7999 is scripted.
    sql.answer(FilialId7999, {"FilialID"}, {});
    sql.answer(Name305, {"Name"}, {{SqlValue("Кедровский филиал")}});
    sql.answer(Name407, {"Name"}, {{SqlValue("Сосновский филиал")}});
    sql.answer(Row305, {"FilialID", "FilialStatus", "LastEnter", "ZIPRating"},
               {{SqlValue("305"), SqlValue("5"), SqlValue("2015-10-20 09:03:12"), SqlValue("42")}});
    sql.answer(Row407, {"FilialID", "FilialStatus", "LastEnter", "ZIPRating"},
               {{SqlValue("407"), SqlValue("2"), SqlValue::null(), SqlValue("0")}});
    sql.answer(Level5, {"LevelName"}, {{SqlValue("Администратор филиала")}});
    sql.answer(Level2, {"LevelName"}, {{SqlValue("Новый филиал")}});
    sql.answer(Users305, {"UserName"},
               {{SqlValue("Смирнова Ольга Викторовна")}, {SqlValue("Кузнецов Дмитрий Андреевич")}});
    // Branch 407 has no users, so its user query returns the column without rows.
    sql.answer(Users407, {"UserName"}, {});
}

// The shared application fixture with the access check's files at hand.
struct AccessFixture : AppFixture {
    // Settings.ini with these key=value lines; the model's LevelAccess follows the file.
    void writeSettings(const std::vector<std::string>& lines)
    {
        // The file is written first, then the model's level is derived from the same lines.
        TextFile::writeLines(folder / SettingsFile::FileName, lines);
        // Cleared first so that lines without a LevelAccess key leave the level empty rather than
        // keeping a value from an earlier call; with several such lines the last one wins.
        settings.levelAccess.clear();
        for (const auto& line : lines)
            if (line.rfind("LevelAccess=", 0) == 0)
                settings.levelAccess = line.substr(12);
    }
    // The file holds only the SQLite header text, not a working database.
    void createLocalBase() { folder.write(LocalBaseConnection::FileName, "SQLite format 3"); }
    bool settingsExist() const { return std::filesystem::exists(folder / SettingsFile::FileName); }
};

}  // namespace zt::test
