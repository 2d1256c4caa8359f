/*
 * Decides from the first bytes of the local base file whether the file can be used, and builds the
 * lines shown when it cannot. state() checks that the file exists, then reads its header through
 * header(), which opens it read-only with POSIX calls and keeps the system's error text.
 * isJetDatabase() reads a longer header to recognize an Access file. The message builders serve
 * checkAtStartup(), which shows one dialog per unusable state. The file is only read here, never
 * written or opened as a database.
 */
#include "dbservice/core/LocalBaseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "config/core/LocalBaseConnection.h"
#include "platform/Dialogs.h"

namespace zt {
namespace {

// Every SQLite 3 database starts with these 16 bytes.
const std::string SqliteHeader("SQLite format 3\0", 16);
// A Jet (.mdb) or ACE (.accdb) file names its engine at byte 4.
constexpr std::size_t JetNameOffset = 4;
// Both names have the same length, so one read of JetNameOffset + JetName.size() bytes covers
// either engine.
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

std::string LocalBaseFile::header(std::size_t size, std::string* error) const
{
    // O_NONBLOCK keeps open from waiting on a FIFO of that name. pread reads up to size bytes from
    // offset 0.
    const int fd = open(path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string bytes(size, '\0');
    ssize_t got = fd < 0 ? -1 : pread(fd, bytes.data(), size, 0);
    // errno is saved before close() can change it, so the reason reported is the one from open or
    // pread.
    const int reason = errno;
    if (fd >= 0)
        close(fd);
    if (got < 0) {
        if (error)
            *error = std::strerror(reason);
        return {};
    }
    // A file shorter than size yields fewer bytes rather than an error, and an empty file yields
    // an empty string, which matches no header.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

LocalBaseState LocalBaseFile::state() const
{
    std::error_code missing;
    // exists() with an error code returns false when the check itself fails, so such a path is
    // also treated as Missing.
    if (!std::filesystem::exists(path(), missing))
        return LocalBaseState::Missing;
    std::string error;
    const std::string bytes = header(SqliteHeader.size(), &error);
    // A path that can be read but is not a regular file, such as a device, is reported as
    // Unreadable rather than NotSqlite.
    if (!error.empty() || !std::filesystem::is_regular_file(path(), missing))
        return LocalBaseState::Unreadable;
    // The comparison includes the header's terminating NUL, so a file shorter than 16 bytes is
    // NotSqlite.
    return bytes == SqliteHeader ? LocalBaseState::Ready : LocalBaseState::NotSqlite;
}

bool LocalBaseFile::isJetDatabase() const
{
    const std::string bytes = header(JetNameOffset + JetName.size());
    if (bytes.size() < JetNameOffset + JetName.size())
        return false;
    // bytes holds exactly 4 + 15 = 19 bytes here, so name is the 15 characters after the offset.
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
    // The Access sentence is added only when the header matches Jet or ACE, so any other
    // non-SQLite file gets only the generic first line.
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

std::vector<std::string> LocalBaseFile::unreadableMessage() const
{
    std::string error;
    // The header is read again only for its error text. When the read succeeds, the path exists
    // but is not a regular file, and a fixed reason is used instead.
    header(SqliteHeader.size(), &error);
    if (error.empty())
        error = "это не файл";
    return {
        "Не удалось прочитать файл локальной базы \"" + path().string() + "\": " + error + ".",
        "Все функции связанные с локальной базой данных будут недоступны.",
        "Проверьте права на чтение и запись этого файла.",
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
    case LocalBaseState::Unreadable:
        dialogs.tell("Ошибка", DialogIcon::Error, unreadableMessage(), "ОК");
        return false;
    case LocalBaseState::NotSqlite:
        dialogs.tell("Ошибка", DialogIcon::Error, notSqliteMessage(), "ОК");
        return false;
    }
    // Reached only for a value outside the four enumerators, which is then treated like the other
    // unusable states.
    return false;
}

}  // namespace zt
