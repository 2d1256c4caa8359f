#pragma once
// Order exchange through the file exchanger for the signed-in branch: rebuilds the order
// list from the central table ZIP and runs "Проверить заказы" in three stages:
//   1. drops this branch's orders for files it already holds in its content;
//   2. uploads files that other branches ordered and this branch holds;
//   3. downloads this branch's orders that are on the exchanger, credits the uploader's
//      ZIP rating, sends it a message, and removes files nobody needs any more.
// Runs on a worker thread; every wait ends soon after Stop (the FTP session gets the
// view's Stop). An upload counts only when the exchanger's SIZE equals the local size; a
// file counts as missing only on a definite "not found".

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "content/core/ExchangerSettings.h"
#include "content/core/OrderList.h"

namespace zt {

class FtpClient;
class LogSink;
class OrderExchangeView;
class Pinger;
class Progress;
class TcpProbe;

struct OrderRunOptions {
    std::vector<std::string> contentFolders;  // ListBox1, in order
    std::string downloadFolder;               // Path
    bool skipUpload = false;                  // CheckBox2 (always in the home mode)
    bool passive = false;                     // CheckBox3
};

struct OrderRunOutcome {
    bool completed = false;   // the run went through to its end (possibly stopped in a stage)
    bool stopped = false;
    int downloaded = 0;       // DownloadedCount
    std::string downloadFolder;  // Path as the run used it, with its closing "/"
};

class OrderExchange {
public:
    using FtpFactory = std::function<std::unique_ptr<FtpClient>()>;
    // Reachability of the exchanger host; true when it answers.
    using Reachable = std::function<bool(const std::string& host, int port)>;

    static constexpr long TimeoutSeconds = 10;

    OrderExchange(AppContext& context, LogSink& log, FtpFactory ftp, Reachable reachable);
    ~OrderExchange();

    // ICMP echo, and a TCP connection to the port when the echo is not answered or not
    // permitted (a host may well filter ICMP and still serve FTP).
    static Reachable probe(Pinger* pinger, TcpProbe* tcp);

    // Reads the exchanger's settings; throws what the database threw.
    ExchangerSettings loadExchangerSettings();
    const ExchangerSettings& exchanger() const { return exchanger_; }

    // "Обновить": the list rebuilt from ZIP. False when the settings or the list could not be
    // read or Stop ended it.
    bool refresh(OrderExchangeView& view);
    // "Проверить заказы".
    OrderRunOutcome run(const OrderRunOptions& options, OrderExchangeView& view);

    const OrderList& list() const { return list_; }

    static std::string deletedHeader();
    static std::string deletedText(const std::string& file);
    static std::string downloadedHeader();
    static std::string downloadedText(const std::string& file);

private:
    // EnterExchangeFolder: "/" then the folder; when either fails, "/", create, enter.
    bool enterExchangeFolder(FtpClient& ftp);
    std::unique_ptr<FtpClient> connect();
    // A session to the exchanger; bound to Stop when stop is given.
    std::unique_ptr<FtpClient> openSession(long timeoutSeconds, const Progress* stop);
    static bool fileExists(const std::string& path);
    bool stageBegins(const char* headline, std::size_t& rows);
    bool stopNoticed(std::size_t row, std::size_t rows);
    void stageOne();
    void stageTwo();
    void stageThree();
    void uploadRow(std::size_t index);
    // One folder's try of stage 2; true when the file is now on the exchanger.
    bool uploadFrom(std::size_t index, const std::string& localPath);
    bool uploadArrived(FtpClient& ftp, const std::string& file, std::int64_t size);
    // After a failed upload: whether the whole file reached the exchanger after all (a late
    // final reply), asked on a session of its own.
    bool arrivedAfterAll(const std::string& file, std::int64_t size);
    void removeRemote(const std::string& file);
    std::unique_ptr<FtpClient> cleanupSession();
    void uploadCompleted(std::size_t index, bool lateReply);
    void downloadRow(std::size_t index);
    bool sessionReady();
    void closeSession();
    void fileMissing(const std::string& file);
    void deliveryRecorded(const std::string& file, const std::string& uploader);
    void removeIfUnwanted(FtpClient& ftp, const std::string& file);
    std::string findUploader(const std::string& file);
    bool acceptableName(const std::string& file);
    void errorLines(const std::string& reason);
    void showRow(std::size_t index);
    void sendlog(const std::string& text);
    void playSound(int event);
    std::string now() const;
    std::string central() const;

    AppContext& context_;
    LogSink& log_;
    FtpFactory newFtp_;
    Reachable reachable_;
    ExchangerSettings exchanger_;
    OrderList list_;
    OrderExchangeView* view_ = nullptr;
    const OrderRunOptions* options_ = nullptr;
    std::string path_;
    std::set<std::string> transferred_;  // files uploaded or downloaded in this run
    std::unique_ptr<FtpClient> session_;  // the session of stage 3, reused for its rows
    int downloaded_ = 0;
    bool stopped_ = false;
};

}  // namespace zt
