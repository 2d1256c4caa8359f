#pragma once
// Product orders: the list of wanted product files is written into a numbered order file
// "Заказы/Request_<branch>-<n>.txt" (Windows-1251, CR LF) in the program folder and sent
// by FTP to the orders server named in the central table Info. The number comes from the
// local counter Variable.RequestID, which is stored as soon as the file is written, so
// every send makes a new file and no earlier order is overwritten (a number whose file
// exists already is passed over). The file stays in "Заказы" whatever the upload does;
// a failed upload says so. An empty list is refused. Runs on a worker thread: the log
// pane, the local-database window's log and the progress (with Stop) are thread-safe.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class FtpClient;
class LogSink;
class Progress;

// The orders server as Info names it; the password lives in memory only.
struct OrderServer {
    std::string host;
    std::string login;
    std::string password;
    int port = 21;
};

struct OrderOutcome {
    enum class Result {
        Sent,          // written and uploaded
        Refused,       // nothing written: empty list, or a name that cannot be written
        NotWritten,    // the counter could not be read or the file not written
        NotSent,       // written and kept, but not uploaded
        Stopped,       // written and kept; Stop ended the upload
    };
    Result result = Result::Refused;
    std::string fileName;  // "Request_<branch>-<n>.txt" once written
};

class ProductOrder {
public:
    static constexpr const char* OrdersFolder = "Заказы";
    static constexpr const char* DatabaseFailure =
        "Не удалось подключится к базе или отправить данные! Проверьте существования файла с базами в папке, а так "
        "же правильность заполнения полей.";
    static constexpr const char* EmptyList =
        "Список заказа пуст. Впишите в список файлы продуктов (по одному в строке) или импортируйте их.";

    using FtpFactory = std::function<std::unique_ptr<FtpClient>()>;

    static std::string serverStatement();
    static std::string counterStatement();
    static std::string storeCounterStatement(std::int64_t number);
    // "Request_<branch>-<number>".
    static std::string orderName(const std::string& filialId, std::int64_t number);
    // The bytes of an order file: each line in Windows-1251, ended by CR LF.
    static std::string fileBytes(const std::vector<std::string>& lines);

    // localBaseLog is the local-database window's log, which shows the local statements.
    ProductOrder(AppContext& context, LogSink& log, LogSink& localBaseLog, FtpFactory ftp);

    // The activation: the orders server from Info (with the failure lines when it cannot
    // be read), and the folder "Заказы" made when missing.
    std::optional<OrderServer> loadServer();
    // The names of the order files in "Заказы" (*.txt, any letter case), sorted.
    std::vector<std::string> orderFiles() const;
    // "Отправить заказ" with the list's lines.
    OrderOutcome send(const std::vector<std::string>& lines, const OrderServer& server, Progress& progress);

    std::filesystem::path folder() const;

private:
    std::optional<std::int64_t> readCounter();
    void storeCounter(std::int64_t number);
    // The first number from wanted on whose file does not exist yet.
    std::int64_t freeNumber(std::int64_t wanted) const;
    OrderOutcome::Result upload(const std::filesystem::path& file, const OrderServer& server, Progress& progress);
    std::string localConnection() const;
    void logReason(const std::string& original);

    AppContext& context_;
    LogSink& log_;
    LogSink& localBaseLog_;
    FtpFactory ftp_;
};

}  // namespace zt
