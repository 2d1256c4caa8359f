/*
 * Checks SystemErrorText::russian, which turns English error texts from transfers, the C library
 * and std::filesystem into Russian while keeping the addresses and paths they name. Transfer texts
 * of the form "address: reason" come back with the address in parentheses at the end. Texts it
 * does not recognise point the user to the event log. One test feeds in the strerror and
 * filesystem_error texts produced on the machine running it, not fixed copies of them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include "common/SystemErrorText.h"

namespace zt {
namespace {

// A Latin word the user would read untranslated, outside the addresses and paths named.
bool showsEnglish(std::string text, const std::vector<std::string>& names)
{
    // Every occurrence of each given name is cut out first, so letters inside a path or address do
    // not count.
    for (const auto& name : names)
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
            text.erase(at, name.size());
    // Two Latin letters in a row count as English; a single letter does not.
    return std::regex_search(text, std::regex("[A-Za-z]{2,}"));
}

struct ErrorCase {
    std::string original;
    std::string russian;
};

TEST(SystemErrorText, TranslatesTheTextsTransfersAndTheSystemProduce)
{
    // Numbers in the source text, such as the port, the reply codes and the byte counts, carry
    // over into the Russian wording. Unrecognised server replies fall back to a message that
    // points to the event log.
    const std::vector<ErrorCase> cases = {
        {"ftp://127.0.0.1:2121/405060.zip: Failed to connect to 127.0.0.1 port 2121 after 0 ms: Couldn't connect to "
         "server",
         "Не удалось подключиться к 127.0.0.1:2121: сервер не принимает соединения (ftp://127.0.0.1:2121/405060.zip)"},
        {"http://nohost.invalid/a.zip: Could not resolve host: nohost.invalid",
         "Не удалось найти сервер nohost.invalid (имя не найдено в DNS) (http://nohost.invalid/a.zip)"},
        {"http://h/x.zip: HTTP 404", "Страница не найдена на сервере (ответ 404) (http://h/x.zip)"},
        {"http://h/x.zip: HTTP 403", "Сервер отказал в доступе (ответ 403) (http://h/x.zip)"},
        {"http://h/x.zip: HTTP 502", "Сервер ответил ошибкой 502 (http://h/x.zip)"},
        {"ftp://h/x.zip: Access denied: 530", "Сервер отказал во входе (ответ 530): проверьте имя и пароль (ftp://h/x.zip)"},
        {"ftp://h/x.zip: Operation timed out after 60000 milliseconds with 100 out of 5000 bytes received",
         "Передача прервана: за отведённое время получено 100 байт из 5000 (ftp://h/x.zip)"},
        {"ftp://h/x.zip: stopped", "Остановлено пользователем (ftp://h/x.zip)"},
        {"ftp://h/x.zip: Cannot write /data/x.zip: No space left on device",
         "Не удалось записать файл /data/x.zip: нет места на диске (ftp://h/x.zip)"},
        {"ftp://h/x.zip: the data connection closed after 10 of 20 bytes",
         "Соединение закрылось, получено 10 байт из 20 (ftp://h/x.zip)"},
        {"ftp://h/Exchange/x.zip: the server holds 10 of the 20 bytes sent",
         "Файл загружен не полностью: на сервере 10 байт из 20 (ftp://h/Exchange/x.zip)"},
        {"ftp://h/x.zip: the server holds 0 of the 20 bytes sent and did not confirm the upload in time",
         "Сервер не подтвердил загрузку вовремя, на сервере 0 байт из 20 (ftp://h/x.zip)"},
        {"ftp://h/x.zip: the server does not tell the size of the uploaded file: no 213 reply",
         "Сервер не сообщил размер загруженного файла, загрузка не считается завершённой; подробности в журнале "
         "событий (ftp://h/x.zip)"},
        {"Не удалось запустить 7z: No such file or directory", "Не удалось запустить 7z: файл или папка не найдены"},
        {"Timeout was reached", "Превышено время ожидания ответа"},
        {"Cannot create a file in the folder of /srv/a.zip: Not a directory",
         "Не удалось создать файл в папке для /srv/a.zip: указан файл, а не папка"},
        {"Cannot copy /a/x.zip to /b/x.zip: Input/output error",
         "Не удалось скопировать /a/x.zip в /b/x.zip: ошибка ввода-вывода (диск или сеть)"},
        {"Temporary failure in name resolution", "DNS-сервер временно недоступен"},
        {"ftp://h/x.zip: 550 Weird things happened", "Непредвиденная ошибка, подробности в журнале событий (ftp://h/x.zip)"},
        {"ftp://h/x.zip: Remote file not found: 550 no such file here",
         "Файл не найден на сервере; подробности в журнале событий (ftp://h/x.zip)"},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(SystemErrorText::russian(c.original), c.russian) << c.original;
}

// The texts the C library and std::filesystem write on this machine, not copies of them.
TEST(SystemErrorText, TranslatesTheLibraryTextsOfThisMachine)
{
    for (int code : {ENOSPC, EACCES, ENOENT, EROFS, EIO, EEXIST, EISDIR, ENOTDIR, ENOTEMPTY, ENAMETOOLONG, EMFILE,
                     EBUSY, EXDEV, ECONNREFUSED, ECONNRESET, ETIMEDOUT, ENETUNREACH, EHOSTUNREACH, EPERM, EDQUOT})
    {
        // For each code, the library's own text for that code follows a path and a colon.
        const std::string original = std::string("/srv/Content/a.zip: ") + std::strerror(code);
        const std::string shown = SystemErrorText::russian(original);
        // Every code needs its own translation: no English may remain, the path must be kept, and
        // the generic event-log fallback must not appear.
        EXPECT_FALSE(showsEnglish(shown, {"/srv/Content/a.zip"})) << original << " -> " << shown;
        EXPECT_NE(shown.find("/srv/Content/a.zip"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("подробности"), std::string::npos) << shown;
    }
    const std::filesystem::path from = "/no/such/folder/a.zip", to = "/tmp/zt-b.zip";
    std::error_code error;
    std::filesystem::copy_file(from, to, error);
    // The copy from a folder that does not exist has to fail; ASSERT ends the test if it does not.
    ASSERT_TRUE(error);
    // The filesystem_error is built from the real error code, so its what() has this library's
    // format with both paths.
    const std::string original = std::filesystem::filesystem_error("cannot copy file", from, to, error).what();
    const std::string shown = SystemErrorText::russian(original);
    // Both paths end up together in parentheses after the translated reason.
    EXPECT_EQ(shown, "Не удалось скопировать файл: файл или папка не найдены (/no/such/folder/a.zip, /tmp/zt-b.zip)")
        << original;
}

}  // namespace
}  // namespace zt
