#include "dbservice/core/LocalBaseFile.h"

#include <fstream>

#include "config/core/LocalBaseConnection.h"
#include "platform/Dialogs.h"

namespace zt {
namespace {

// Every SQLite 3 database starts with these 16 bytes.
const std::string SqliteHeader("SQLite format 3\0", 16);
// A Jet (.mdb) or ACE (.accdb) file names its engine at byte 4.
constexpr std::size_t JetNameOffset = 4;
const std::string JetName = "Standard Jet DB";
const std::string AceName = "Standard ACE DB";

}  // namespace

LocalBaseFile::LocalBaseFile(std::filesystem::path programFolder) : programFolder_(std::move(programFolder)) {}

std::filesystem::path LocalBaseFile::path() const
{
    return LocalBaseConnection::file(programFolder_);
}

std::string LocalBaseFile::connectionString() const
{
    return LocalBaseConnection::connectionString(programFolder_);
}

std::string LocalBaseFile::header(std::size_t size) const
{
    std::ifstream in(path(), std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

LocalBaseState LocalBaseFile::state() const
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path(), error))
        return LocalBaseState::Missing;
    return header(SqliteHeader.size()) == SqliteHeader ? LocalBaseState::Ready : LocalBaseState::NotSqlite;
}

bool LocalBaseFile::isJetDatabase() const
{
    const std::string bytes = header(JetNameOffset + JetName.size());
    if (bytes.size() < JetNameOffset + JetName.size())
        return false;
    const std::string name = bytes.substr(JetNameOffset);
    return name == JetName || name == AceName;
}

std::vector<std::string> LocalBaseFile::missingMessage()
{
    return {
        std::string("Файл локальной базы \"") + LocalBaseConnection::FileName +
            "\" не найден в корневой папке програмы.",
        "Все функции связанные с локальной базой данных будут недоступны.",
        "Загрузить локальную базу вы можете из модуля обновлений.",
    };
}

std::vector<std::string> LocalBaseFile::notSqliteMessage() const
{
    const std::string what = isJetDatabase()
                                 ? " Это файл Microsoft Access (Jet) от прежней версии программы, а программа "
                                   "работает с локальной базой в формате SQLite."
                                 : "";
    return {
        "Файл локальной базы \"" + path().string() + "\" не является базой данных SQLite." + what,
        "Файл оставлен без изменений. Все функции связанные с локальной базой данных будут недоступны.",
        "Переименуйте или удалите этот файл и загрузите локальную базу из модуля обновлений.",
    };
}

bool LocalBaseFile::checkAtStartup(Dialogs& dialogs) const
{
    switch (state()) {
    case LocalBaseState::Ready:
        return true;
    case LocalBaseState::Missing:
        dialogs.tell("Внимание", DialogIcon::Warning, missingMessage(), "ОК");
        return false;
    case LocalBaseState::NotSqlite:
        dialogs.tell("Ошибка", DialogIcon::Error, notSqliteMessage(), "ОК");
        return false;
    }
    return false;
}

}  // namespace zt
