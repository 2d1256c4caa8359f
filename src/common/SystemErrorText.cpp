/*
 * Turns an English failure text into a short Russian message for the user. russian() first cuts
 * std::filesystem's bracketed paths out as subjects, then applies the rule table in order, each
 * rule replacing its English pattern with its words. The result is split at ": " into segments.
 * Russian segments become causes, one-word addresses and paths become subjects, and any other
 * English only sets a flag. The message is the capitalised causes, a note pointing to the event
 * log when something was not understood, and any subjects not already quoted, in parentheses.
 */
#include "common/SystemErrorText.h"

#include <algorithm>
#include <regex>
#include <utility>
#include <vector>

namespace zt {
namespace {

// One translation: every match of pattern in the text is replaced by words, with $1 and $2 taken
// from the match. Empty words delete the match.
struct Rule {
    std::regex pattern;
    std::string words;  // may refer to the pattern's groups as $1, $2
};

Rule rule(const char* pattern, const char* words)
{
    // Every pattern ignores case, so "HTTP 404" and "http 404" match alike. optimize spends more
    // time at construction for faster matching, which pays off because the table is built once.
    return {std::regex(pattern, std::regex::icase | std::regex::optimize), words};
}

// Texts that name their subject (a host, a port, a file) first, then the plain causes.
// Longer texts come before the shorter ones they contain.
const std::vector<Rule>& rules()
{
    // Built once, on the first call. The rules run in this order over the whole text, each on the
    // output of those before it. An English part already turned into Russian is therefore not
    // matched again by a later English pattern. The "(^|: )" rules put the matched ": " back
    // through $1, and the "status" rule only looks ahead at it, so the later split into segments
    // still finds the separator.
    static const std::vector<Rule> table = {
        // libcurl's error buffer
        rule(R"(Failed to connect to (\S+) port (\d+)( after \d+ ms)?)", "не удалось подключиться к $1:$2"),
        rule(R"(Could not resolve host: ([^\s:]+))", "не удалось найти сервер $1 (имя не найдено в DNS)"),
        rule(R"(Could not resolve proxy: ([^\s:]+))", "не удалось найти прокси-сервер $1 (имя не найдено в DNS)"),
        rule(R"(Resolving timed out after \d+ milliseconds)", "имя сервера не найдено за отведённое время"),
        rule(R"(Connection timed out after \d+ milliseconds)", "сервер не ответил за отведённое время"),
        rule(R"(Operation timed out after \d+ milliseconds with (\d+) out of (\d+) bytes received)",
             "передача прервана: за отведённое время получено $1 байт из $2"),
        rule(R"(Operation timed out after \d+ milliseconds with (\d+) bytes received)",
             "передача прервана: за отведённое время получено $1 байт"),
        rule(R"(Access denied: (\d+))", "сервер отказал во входе (ответ $1): проверьте имя и пароль"),
        rule(R"(HTTP 404)", "страница не найдена на сервере (ответ 404)"),
        rule(R"(HTTP (40[13]))", "сервер отказал в доступе (ответ $1)"),
        rule(R"(HTTP (\d{3}))", "сервер ответил ошибкой $1"),
        rule(R"(The requested URL returned error: (\d{3}))", "сервер ответил ошибкой $1"),
        // the transfer adapters' own texts
        rule(R"(the data connection closed after (\d+) of (-?\d+) bytes)",
             "соединение закрылось, получено $1 байт из $2"),
        rule(R"(received (\d+) of (-?\d+) bytes)", "файл получен не полностью: $1 байт из $2"),
        rule(R"(the server holds (\d+) of the (\d+) bytes sent and did not confirm the upload in time)",
             "сервер не подтвердил загрузку вовремя, на сервере $1 байт из $2"),
        rule(R"(the server holds (\d+) of the (\d+) bytes sent)", "файл загружен не полностью: на сервере $1 байт из $2"),
        rule(R"(the server does not tell the size of the uploaded file)",
             "сервер не сообщил размер загруженного файла, загрузка не считается завершённой"),
        rule(R"(the uploaded file could not be renamed into place)", "сервер не дал переименовать загруженный файл"),
        rule(R"(the local file could not be read to its end)", "отправляемый файл не удалось прочитать до конца"),
        // the program's own file operations (copies, temporary files, partial downloads)
        rule(R"(Cannot create a (temporary )?file in the folder of ([^:]+))", "не удалось создать файл в папке для $2"),
        rule(R"(Cannot create a temporary file for ([^:]+))", "не удалось создать временный файл для $1"),
        rule(R"(Cannot copy ([^:]+?) to ([^:]+))", "не удалось скопировать $1 в $2"),
        rule(R"(Cannot copy ([^:]+): it is ([^:]+), not a file)", "не удалось скопировать $1: это не файл"),
        rule(R"(File cannot be copied into itself)", "файл нельзя скопировать сам в себя"),
        rule(R"(is being downloaded by another transfer)", "уже скачивается другой загрузкой"),
        rule(R"(libcurl could not start (a transfer|an FTP session))", "не удалось начать передачу"),
        rule(R"(proxy port \"([^\"]*)\" is not a port number)", "порт прокси-сервера \"$1\" не является числом"),
        rule(R"((^|: )not connected$)", "$1нет соединения с сервером"),
        rule(R"((^|: )stopped$)", "$1остановлено пользователем"),
        // std::filesystem: "filesystem error: cannot copy file: <errno text>"
        rule(R"(filesystem error: )", ""),
        rule(R"(cannot copy file|cannot copy)", "не удалось скопировать файл"),
        rule(R"(cannot create directories|cannot create directory)", "не удалось создать папку"),
        rule(R"(cannot remove all|cannot remove)", "не удалось удалить"),
        rule(R"(cannot rename)", "не удалось переименовать"),
        rule(R"(directory iterator cannot open directory|cannot open directory)", "не удалось открыть папку"),
        rule(R"(cannot get file size|file_size)", "не удалось узнать размер файла"),
        rule(R"(cannot get file time|last_write_time)", "не удалось узнать дату файла"),
        rule(R"(cannot set permissions)", "не удалось изменить права файла"),
        rule(R"(^status(?=: ))", "не удалось прочитать сведения о файле"),
        // the program's file operations, after the std::filesystem texts they resemble
        rule(R"(Cannot set the date of ([^:]+))", "не удалось установить дату файла $1"),
        rule(R"(Cannot set the mode of ([^:]+))", "не удалось установить права файла $1"),
        rule(R"(Cannot (flush|close) ([^:]+))", "не удалось сохранить файл $2"),
        rule(R"(Cannot replace ([^:]+))", "не удалось заменить файл $1"),
        rule(R"(Cannot (open|use) ([^:]+))", "не удалось открыть файл $2"),
        rule(R"(Cannot create ([^:]+))", "не удалось создать файл $1"),
        rule(R"(Cannot write ([^:]+))", "не удалось записать файл $1"),
        rule(R"(cannot read ([^:]+))", "не удалось прочитать файл $1"),
        // libcurl's code texts
        rule(R"(Couldn't connect to server)", "сервер не принимает соединения"),
        rule(R"(Couldn't resolve host name)", "имя сервера не найдено в DNS"),
        rule(R"(Couldn't resolve proxy name)", "имя прокси-сервера не найдено в DNS"),
        rule(R"(Timeout was reached)", "превышено время ожидания ответа"),
        rule(R"(Login denied)", "сервер отказал во входе: проверьте имя и пароль"),
        rule(R"(Access denied to remote resource)", "нет доступа к файлу на сервере"),
        rule(R"(Remote file not found|The file does not exist)", "файл не найден на сервере"),
        rule(R"(FTP: couldn't retrieve \(RETR failed\) the specified file)", "сервер не выдал файл"),
        rule(R"(Failure when receiving data from the peer)", "соединение прервалось при получении данных"),
        rule(R"(Failed sending data to the peer|Send failure)", "соединение прервалось при отправке данных"),
        rule(R"(Transferred a partial file)", "файл получен не полностью"),
        rule(R"(Server returned nothing \(no headers, no data\))", "сервер ничего не ответил"),
        rule(R"(Weird server reply|FTP: weird (PASV|PASS|USER|227) reply)", "сервер ответил не по протоколу"),
        rule(R"(Failed writing received data to disk/application|Failed writing body)",
             "не удалось записать полученные данные на диск"),
        rule(R"(Failed to open/read local data from file/application)", "не удалось прочитать файл на этом компьютере"),
        rule(R"(SSL peer certificate or SSH remote key was not OK)", "сертификат сервера не прошёл проверку"),
        rule(R"(SSL connect error)", "не удалось установить защищённое соединение"),
        rule(R"(URL using bad/illegal format or missing URL|URL rejected: [^:]*)", "неверный адрес"),
        rule(R"(Unsupported protocol)", "протокол адреса не поддерживается"),
        rule(R"(Operation was aborted by an application callback|Callback aborted)", "остановлено пользователем"),
        rule(R"(Disk full or allocation exceeded)", "на сервере нет места"),
        rule(R"(Upload failed \(at start/before it took off\))", "сервер не принял файл"),
        rule(R"(Requested range was not delivered by the server|Couldn't use REST|Couldn't resume download)",
             "сервер не поддерживает докачку"),
        rule(R"(Maximum file size exceeded)", "файл больше допустимого размера"),
        rule(R"(FTP: The server did not accept the PRET command\.|FTP: Accepting server connect has timed out)",
             "сервер не открыл соединение для данных"),
        rule(R"(Failed binding local connection end)", "не удалось открыть порт для соединения"),
        // the resolver
        rule(R"(Name or service not known|No address associated with hostname)", "имя сервера не найдено в DNS"),
        rule(R"(Temporary failure in name resolution)", "DNS-сервер временно недоступен"),
        // errno texts
        rule(R"(No space left on device)", "нет места на диске"),
        rule(R"(Disk quota exceeded)", "превышена дисковая квота"),
        rule(R"(Permission denied)", "нет прав доступа"),
        rule(R"(Operation not permitted)", "действие не разрешено"),
        rule(R"(No such file or directory)", "файл или папка не найдены"),
        rule(R"(Read-only file system)", "диск доступен только для чтения"),
        rule(R"(Input/output error)", "ошибка ввода-вывода (диск или сеть)"),
        rule(R"(File exists)", "файл уже существует"),
        rule(R"(Is a directory)", "указана папка, а не файл"),
        rule(R"(Not a directory)", "указан файл, а не папка"),
        rule(R"(Directory not empty)", "папка не пуста"),
        rule(R"(File name too long)", "слишком длинное имя файла"),
        rule(R"(Too many open files( in system)?)", "открыто слишком много файлов"),
        rule(R"(Text file busy|Device or resource busy)", "файл занят другой программой"),
        rule(R"(Resource temporarily unavailable)", "ресурс временно недоступен"),
        rule(R"(Invalid cross-device link)", "файл нельзя перенести на другой диск"),
        rule(R"(Stale file handle)", "сетевой файл больше недоступен"),
        rule(R"(Cannot allocate memory)", "не хватает памяти"),
        rule(R"(Exec format error)", "файл не является программой"),
        rule(R"(Argument list too long)", "слишком длинная команда"),
        rule(R"(Invalid argument)", "неверный параметр"),
        rule(R"(Connection refused)", "сервер отказал в соединении"),
        rule(R"(Connection reset by peer)", "соединение сброшено сервером"),
        rule(R"(Connection timed out)", "сервер не отвечает"),
        rule(R"(Network is unreachable)", "сеть недоступна"),
        rule(R"(No route to host)", "нет маршрута до сервера"),
        rule(R"(Host is down)", "сервер выключен"),
        rule(R"(Broken pipe)", "соединение прервано"),
        rule(R"(Software caused connection abort)", "соединение прервано"),
    };
    return table;
}

// A segment with any Cyrillic letter counts as already translated, so Russian text from a rule or
// from the caller is kept whole, including any English words in it.
bool hasCyrillic(const std::string& text)
{
    // Cyrillic letters of the basic block are UTF-8 sequences led by 0xD0 or 0xD1.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0xD0 || byte == 0xD1;
    });
}

// Bytes from 0x80 up count as letters, so any non-ASCII text qualifies. A segment of digits or
// punctuation only, such as "42" or "--", is dropped without marking the text as unknown.
bool hasLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    });
}

// An address or a path: one word that looks like it names a place.
bool isSubject(const std::string& segment)
{
    if (segment.empty() || segment.find_first_of(" \t") != std::string::npos)
        return false;
    return segment.find("://") != std::string::npos || segment.find('/') != std::string::npos ||
           segment.find('\\') != std::string::npos || segment.find('.') != std::string::npos;
}

std::string trimmed(const std::string& text)
{
    // Leading dots are skipped along with the blanks, but trailing dots are kept. A segment made
    // only of dots and blanks becomes empty and is skipped.
    const auto first = text.find_first_not_of(" \t\r\n.");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Splits only at a colon followed by a blank, so "h:21" and "C:\x" stay whole. "a: b" gives "a"
// and "b", a text without ": " gives one segment, and an empty text gives one empty segment.
std::vector<std::string> splitSegments(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const auto at = text.find(": ", from);
        parts.push_back(trimmed(text.substr(from, at == std::string::npos ? std::string::npos : at - from)));
        if (at == std::string::npos)
            return parts;
        from = at + 2;
    }
}

// std::filesystem appends the paths it worked on as " [path]".
std::string takeBracketedPaths(const std::string& text, std::vector<std::string>& subjects)
{
    // Each " [path]" is cut out of the text and its path is kept as a subject. An empty " []" is
    // cut out and dropped.
    static const std::regex bracketed(R"( \[([^\]]*)\])");
    std::string rest;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), bracketed), end; it != end; ++it) {
        rest.append(from, (*it)[0].first);
        if ((*it)[1].length() > 0)
            subjects.push_back((*it)[1].str());
        from = (*it)[0].second;
    }
    rest.append(from, text.cend());
    return rest;
}

std::string capitalised(std::string text)
{
    // Only the first letter changes. а..п (D0 B0..BF) move down 0x20 under the same lead byte, and
    // р..я (D1 80..8F) become Р..Я under lead byte D0. Any other first character, ASCII letters
    // included, stays as it is.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xD0) {
        auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0xB0 && second <= 0xBF)  // а..п
            text[1] = static_cast<char>(second - 0x20);
    } else if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xD1) {
        auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0x80 && second <= 0x8F) {  // р..я
            text[0] = static_cast<char>(0xD0);
            text[1] = static_cast<char>(second + 0x20);
        }
    }
    return text;
}

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : separator) + part;
    return out;
}

void addOnce(std::vector<std::string>& list, const std::string& value)
{
    // Keeps the first of equal values, so a cause or a path met twice is named once.
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

std::string SystemErrorText::russian(const std::string& original)
{
    std::vector<std::string> subjects;
    // The bracketed paths leave first, so no rule rewrites them and they end up in the closing
    // parentheses.
    std::string text = takeBracketedPaths(original, subjects);
    // For "filesystem error: cannot copy file: No space left on device [/a] [/b]", the text
    // becomes "не удалось скопировать файл: нет места на диске" and the subjects are /a and /b.
    for (const Rule& each : rules())
        text = std::regex_replace(text, each.pattern, each.words);

    std::vector<std::string> causes;
    bool unknown = false;
    // Each segment is a cause when it holds Cyrillic, otherwise a subject when it looks like a
    // place, otherwise unknown English whose wording is dropped.
    for (const std::string& segment : splitSegments(text)) {
        if (segment.empty() || !hasLetter(segment))
            continue;
        if (hasCyrillic(segment))
            addOnce(causes, segment);
        else if (isSubject(segment))
            addOnce(subjects, segment);
        else
            unknown = true;
    }

    // Causes keep their order and are joined by ": ". The example above gives "Не удалось
    // скопировать файл: нет места на диске (/a, /b)".
    std::string out = causes.empty() ? "Непредвиденная ошибка" : capitalised(joined(causes, ": "));
    // The event-log note follows the generic message after a comma and real causes after a
    // semicolon. An English text that matches no rule, such as "Bad thing", gives "Непредвиденная
    // ошибка, подробности в журнале событий".
    if (unknown)
        out += causes.empty() ? ", подробности в журнале событий" : "; подробности в журнале событий";
    std::vector<std::string> named;
    // A subject already present in the message, such as a path a file rule quoted into a cause, is
    // not repeated in the parentheses.
    for (const auto& subject : subjects)
        if (out.find(subject) == std::string::npos)
            named.push_back(subject);
    if (!named.empty())
        out += " (" + joined(named, ", ") + ")";
    return out;
}

}  // namespace zt
