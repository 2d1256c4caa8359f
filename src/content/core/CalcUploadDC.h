#pragma once
// The DC++ upload count: reads the client's upload log, sums the bytes given to each peer
// nick and reports the sums to the central table TrafficDC, then deletes the log so the
// next count starts from new entries (a last line still being written is kept; lines that
// cannot be counted are appended to "<log>.unparsed" first). Runs on a worker thread
// (also at every sign-in); lines go to the window's log pane, the running figures to an
// observer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/core/UploadTally.h"

namespace zt {

struct AppContext;
class LogSink;

struct UploadCount {
    bool logFound = false;
    std::filesystem::path log;
    UploadTally tally;
    std::int64_t lines = 0;    // lines read ("Строк обработано:")
    std::int64_t skipped = 0;  // upload lines refused: malformed, overflowing or unfinished
    bool sent = false;         // the sums reached the server and the log was deleted
};

class CalcUploadDC {
public:
    static constexpr const char* NoLogLine =
        "Не найден лог раздачи! Возможно у вас не включено сохранение лога раздачи в настройках или сохраняется в "
        "нестандартную папку.";
    static constexpr const char* ReadLine = "Файл успешно прочитан!";
    static constexpr const char* SentLine =
        "Информация о трафике отдачи от Вас успешно загружена на сервер Зарвел-ИК!";
    static constexpr const char* SentEvent = "Успешно загрузил информацию о трафике отдачи в DC++";
    // The observer hears the figures after this many lines and at the end of the file.
    static constexpr std::int64_t ObserverStep = 500;

    using Observer = std::function<void(const UploadCount& sofar)>;

    CalcUploadDC(AppContext& context, LogSink& log);
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Count and report. A failing insert is thrown after nothing of this count was kept
    // (the inserts run as one transaction) and the log stays for the next count.
    UploadCount run();

    static std::string insertStatement(const std::string& filialId, const UploadEntry& entry);
    // The file beside the log that keeps the lines no count could read.
    static std::filesystem::path unparsedFile(const std::filesystem::path& log);

private:
    void readLog(UploadCount& count);
    void send(const UploadCount& count);
    void removeCounted(const UploadCount& count);
    void keepUnparsed(const UploadCount& count);

    AppContext& context_;
    LogSink& log_;
    Observer observer_;
    std::string unfinished_;
    std::vector<std::string> unparsed_;
};

}  // namespace zt
