// Stages 2 and 3 of the order exchange: the transfers to and from the exchanger.

#include <filesystem>
#include <system_error>

#include "common/PathText.h"
#include "common/TextTrim.h"
#include "config/core/EventRecorder.h"
#include "content/core/OrderExchange.h"
#include "content/core/OrderExchangeView.h"
#include "content/core/OrderStatements.h"
#include "platform/FtpClient.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Timeout for the short extra sessions that check or remove a file after an upload fails, kept
// apart from the usual connection.
constexpr long CleanupTimeoutSeconds = 2;

}  // namespace

// Uploads each row that this branch is to upload ("Качаем"), and each row that nobody has and this
// branch doesn't need (presence and need both "Нет"). Names refused by acceptableName are skipped.
// The loop ends on stopped_ or when stopNoticed reports Stop.
void OrderExchange::stageTwo()
{
    std::size_t rows = 0;
    // stageBegins passes the row count back through rows. False means the stage does not run at
    // all.
    if (!stageBegins("Этап 2. Смотрим какие файлы мы можем залить.", rows))
        return;
    for (std::size_t i = 0; i < rows && !stopped_; ++i) {
        if (stopNoticed(i, rows))
            return;
        const OrderRow& row = list_.row(i);
        // Example: presence "Нет" with need "Да" is a file this branch ordered and lacks, so it is
        // skipped. Presence "Нет" with need "Нет" is tried if a local copy exists.
        const bool nobodySupplies = row.presence == OrderList::No && row.needed == OrderList::No;
        if (!nobodySupplies && row.presence != OrderList::WeUpload)
            continue;
        if (acceptableName(row.file))
            uploadRow(i);
    }
}

// Tries the content folders in order and hands the first existing copy to uploadFrom. A failed
// attempt moves on to the next folder. A false result from uploadFrom means Stop, and it ends the
// row.
void OrderExchange::uploadRow(std::size_t index)
{
    const std::string file = list_.row(index).file;
    const auto& folders = options_->contentFolders;
    for (std::size_t k = 0; k < folders.size() && !stopped_; ++k) {
        // Checked before every folder: uploadCompleted puts the file into transferred_, so once
        // one copy arrives no later folder is tried.
        if (transferred_.count(file))
            return;
        view_->selectFolder(k);
        const std::string local = CheckPath(folders[k]) + file;
        if (!fileExists(local)) {
            log_.addLine(file + " не найден.");
            continue;
        }
        log_.addLine(file + " найден в нашем контенте.");
        log_.addLine("Подключаемся к серверу для отправки файла.");
        if (!uploadFrom(index, local))
            return;
    }
}

// Connects, enters the exchange folder, registers the upload in ZIP, sends the file and checks its
// size on the exchanger. Success goes to uploadCompleted. A failure is logged, and any partial
// remote file is removed. Returns false only when Stop was seen before sending; connection and
// transfer failures return true, so the caller tries the next folder.
bool OrderExchange::uploadFrom(std::size_t index, const std::string& localPath)
{
    const std::string file = list_.row(index).file;
    const std::string& host = exchanger_.server;
    std::unique_ptr<FtpClient> ftp;
    try {
        ftp = connect();
    } catch (const std::exception& error) {
        log_.addLine("Не удалось подключится к серверу.");
        errorLines(error.what());
        sendlog("Не смог подключиться к файлообменнику " + host);
        // True here keeps the stage going: uploadRow moves to the next folder, and the file is
        // still not in transferred_.
        return true;
    }
    log_.addLine("Соединение прошло успешно");
    log_.addLine("   Переходим на нужную папку.");
    bool entered = false;
    try {
        entered = enterExchangeFolder(*ftp);
    } catch (const std::exception& error) {
        log_.addLine("Не удалось перейти в нужный каталог для обмена.");
        errorLines(error.what());
        sendlog("Не смог закачать по FTP Файл " + file + " на файлообменник " + host);
    }
    bool goOn = true;
    if (entered) {
        log_.addLine("   Отправляем файл " + file);
        bool sent = false;
        bool arrived = false;
        bool lateReply = false;
        std::string failure;
        std::int64_t total = 0;
        try {
            OrderRow& row = list_.row(index);
            // A row with presence "Нет" has no ZIP row of this branch yet, so a status-2 row is
            // inserted. A "Качаем" row already has one from an earlier run.
            if (row.presence == OrderList::No)
                context_.sql.execute(central(), OrderStatements::insert(file, context_.session.filialId, 2));
            row.presence = OrderList::Uploading;
            showRow(index);
            // file_size throws on failure. The catch then sees sent still false and removes
            // nothing from the exchanger.
            total = static_cast<std::int64_t>(std::filesystem::file_size(localPath));
            view_->setMaximum(total);
            view_->setPosition(0);
            // Stop is checked once, before the bytes go. stopped_ ends the loops of uploadRow and
            // stageTwo, and goOn false is returned to them.
            if (view_->stopRequested()) {
                stopped_ = true;
                log_.addLine("Обработка заказов прервана...");
                goOn = false;
            } else {
                // Set before store, so the catch knows that some bytes may already be on the
                // exchanger.
                sent = true;
                ftp->store(localPath, file, *view_);
                // Example: a local size of 1048576 with an exchanger size of 1048576 counts as
                // arrived. Any other number leaves the row failed, and its remote copy is removed.
                arrived = uploadArrived(*ftp, file, total);
                if (!arrived)
                    failure = "размер файла на файлообменнике не совпал с размером отправленного файла";
            }
        } catch (const std::exception& error) {
            failure = error.what();
            // The final reply may come late although every byte arrived: the exchanger's
            // size of the file decides, never how far the gauge went.
            if (sent && !view_->stopRequested()) {
                arrived = arrivedAfterAll(file, total);
                lateReply = arrived;
            }
        }
        // The error branch runs only while goOn is true, so after Stop nothing is reported or
        // removed.
        if (arrived) {
            try {
                uploadCompleted(index, lateReply);
            } catch (const std::exception& error) {
                // The file is whole on the exchanger; the status-2 row stays and the next run
                // uploads it again.
                log_.addLine("Не удалось отправить файл.");
                errorLines(error.what());
                sendlog("Не смог закачать по FTP Файл " + file + " на файлообменник " + host);
            }
        } else if (goOn) {
            log_.addLine("Не удалось отправить файл.");
            errorLines(failure);
            sendlog("Не смог закачать по FTP Файл " + file + " на файлообменник " + host);
            // Only a send that began can have left part of the file on the exchanger.
            if (sent) {
                log_.addLine("Удаляем недозагруженный файл с сервера " + file);
                removeRemote(file);
            }
        }
    }
    // A failed disconnect is ignored, because the upload's outcome is already decided and logged.
    try {
        ftp->disconnect();
        log_.addLine("Успешно отключились.");
    } catch (const std::exception&) {
    }
    return goOn;
}

// Exceptions from size propagate. uploadFrom handles them as an upload failure, and
// arrivedAfterAll turns them into false.
bool OrderExchange::uploadArrived(FtpClient& ftp, const std::string& file, std::int64_t size)
{
    return ftp.size(file) == size;
}

// Opens a fresh session with the short timeout, changes to the root and then to the exchanger's
// folder, so the folder is resolved from the root. Any failure throws to the caller.
std::unique_ptr<FtpClient> OrderExchange::cleanupSession()
{
    // Not bound to Stop (a stopped upload still has its remains removed), but short.
    auto ftp = openSession(CleanupTimeoutSeconds, nullptr);
    ftp->changeDirectory("/");
    ftp->changeDirectory(exchanger_.folder);
    return ftp;
}

// Any failure while checking counts as not arrived. uploadFrom then reports the upload as failed
// and removes the remote file.
bool OrderExchange::arrivedAfterAll(const std::string& file, std::int64_t size)
{
    try {
        auto ftp = cleanupSession();
        const bool whole = uploadArrived(*ftp, file, size);
        ftp->disconnect();
        return whole;
    } catch (const std::exception&) {
        return false;
    }
}

// Removes a partial upload through its own short session. Errors are swallowed, so a failed
// removal never changes uploadFrom's result.
void OrderExchange::removeRemote(const std::string& file)
{
    try {
        auto ftp = cleanupSession();
        ftp->remove(file);
        ftp->disconnect();
    } catch (const std::exception&) {
        // Nothing more to do: the next upload replaces what is left.
    }
}

// Adds the file to transferred_ before any SQL runs, so a database failure afterwards still keeps
// uploadRow from sending another folder's copy in this run.
void OrderExchange::uploadCompleted(std::size_t index, bool lateReply)
{
    OrderRow& row = list_.row(index);
    const std::string& own = context_.session.filialId;
    transferred_.insert(row.file);
    // When this branch's upload row went meanwhile (a downloader found no file and cleared
    // the file's transfers), the file is there now and says so with a row of its own.
    if (context_.sql.execute(central(), OrderStatements::markUploaded(row.file, own)) == 0)
        context_.sql.execute(central(), OrderStatements::insert(row.file, own, 4));
    row.presence = OrderList::Uploaded;
    showRow(index);
    playSound(SoundEventId::TransferDone);
    const std::string& host = exchanger_.server;
    if (lateReply) {
        log_.addLine("Отключен по тайм-ауту после загрузки.");
        sendlog("Отключен по тайм-ауту после загрузки на FTP Файл " + row.file + " на файлообменник " + host);
    } else {
        log_.addLine("Готово!");
        sendlog("Успешно закачал по FTP Файл " + row.file + " на файлообменник " + host);
    }
}

// Resets downloaded_, then downloads each row that is on the exchanger ("Да") and that this branch
// needs ("Да") or left unfinished ("Недокачали"). Unlike stage 2, the loop watches only
// stopNoticed, not stopped_.
void OrderExchange::stageThree()
{
    std::size_t rows = 0;
    downloaded_ = 0;
    if (!stageBegins("Этап 3. Смотрим какие файлы мы можем скачать.", rows))
        return;
    for (std::size_t i = 0; i < rows; ++i) {
        if (stopNoticed(i, rows))
            return;
        const OrderRow& row = list_.row(i);
        if (row.presence != OrderList::Yes || (row.needed != OrderList::Yes && row.needed != OrderList::NotFinished))
            continue;
        if (acceptableName(row.file))
            downloadRow(i);
    }
}

// Keeps one session in session_ for all downloads of the stage: it connects only when none is
// open, but enters the exchange folder on every call. A folder failure drops the session, so the
// next row reconnects. A connection failure leaves session_ empty.
bool OrderExchange::sessionReady()
{
    if (!session_) {
        try {
            session_ = connect();
        } catch (const std::exception&) {
            log_.addLine("Не удалось подключится к серверу.");
            return false;
        }
    }
    log_.addLine("Переходим на нужную папку.");
    try {
        return enterExchangeFolder(*session_);
    } catch (const std::exception& error) {
        log_.addLine("Не удалось перейти в нужный каталог для обмена.");
        errorLines(error.what());
        session_.reset();
        return false;
    }
}

// A failed disconnect is ignored, and session_ is reset in every case, so the next sessionReady
// connects again.
void OrderExchange::closeSession()
{
    try {
        if (session_)
            session_->disconnect();
        log_.addLine("Успешно отключились.");
    } catch (const std::exception&) {
    }
    session_.reset();
}

// Downloads one file over the shared session into path_. It records the download in ZIP, credits
// the uploader and may remove the exchanger's copy. A transfer failure drops the session so the
// next row reconnects.
void OrderExchange::downloadRow(std::size_t index)
{
    if (!sessionReady())
        return;
    OrderRow& row = list_.row(index);
    const std::string file = row.file;
    const std::string& own = context_.session.filialId;
    try {
        // One status-3 row per branch and file, however often the download is tried.
        if (!row.ownDownloadStarted) {
            context_.sql.execute(central(), OrderStatements::insert(file, own, 3));
            row.ownDownloadStarted = true;
        }
        view_->setPosition(0);
        const std::int64_t size = session_->size(file);
        // A size below 1 is taken as the file being gone from the exchanger. fileMissing clears
        // its transfer rows, and the row is left as it is.
        if (size < 1) {
            fileMissing(file);
            return;
        }
        view_->setMaximum(size);
        row.needed = OrderList::Downloading;
        showRow(index);
        log_.addLine("Скачиваем " + file);
        session_->retrieve(file, path_ + file, *view_);
    } catch (const std::exception& error) {
        // The adapter never leaves a part under the final name: an older copy there stays.
        log_.addLine("   Не удалось скачать " + file);
        errorLines(error.what());
        sendlog("Не смог скачать файл " + file + " с файлообменника " + exchanger_.server);
        session_.reset();
        return;
    }
    // The file counts as downloaded from here on, even if the database record below fails.
    transferred_.insert(file);
    ++downloaded_;
    try {
        deliveryRecorded(file, findUploader(file));
    } catch (const std::exception& error) {
        // The file is kept; the order stays, so the next run fetches it again and credits
        // the uploader then (the credit and the order's removal go together or not at all).
        log_.addLine("   Файл " + file + " скачан, но записать это в базу не удалось.");
        errorLines(error.what());
        sendlog("Не смог записать в базу скачивание файла " + file + " с файлообменника " + exchanger_.server);
        return;
    }
    sendlog("Успешно скачал по FTP Файл " + file + " с файлообменника " + exchanger_.server);
    row.needed = OrderList::Downloaded;
    showRow(index);
    playSound(SoundEventId::TransferDone);
    // count 1 means this branch held the only order or started download, so the exchanger's copy
    // may be removed. removeIfUnwanted checks the database again for orders that came after the
    // list was built.
    if (row.count == 1)
        removeIfUnwanted(*session_, file);
}

// Returns the trimmed first column of the first status-4 row, or an empty string when there is
// none. An empty result means no one is credited or messaged.
std::string OrderExchange::findUploader(const std::string& file)
{
    const SqlResult result = context_.sql.open(central(), OrderStatements::selectUploader(file));
    if (result.rows.empty() || result.rows.front().empty())
        return {};
    return trimmedText(result.rows.front().front().text());
}

// The uploader is looked up before the delete, because deleteTransfers removes the status-4 row
// that names it. Orders survive, so the file can be uploaded again later.
void OrderExchange::fileMissing(const std::string& file)
{
    log_.addLine("   Файл не найден на сервере. Удаляем запись из базы что файл закачан...");
    const std::string uploader = findUploader(file);
    context_.sql.execute(central(), OrderStatements::deleteTransfers(file));
    if (!uploader.empty())
        context_.sql.execute(central(), OrderStatements::insertMessage(context_.session.filialId, uploader,
                                                                       deletedHeader(), deletedText(file), now()));
}

// The delete of this branch's rows, the rating increase and the message run in one transaction.
// With no uploader known, only the delete runs.
void OrderExchange::deliveryRecorded(const std::string& file, const std::string& uploader)
{
    const std::string& own = context_.session.filialId;
    std::vector<std::string> statements{OrderStatements::deleteOwn(file, own)};
    if (!uploader.empty()) {
        statements.push_back(OrderStatements::raiseRating(uploader));
        statements.push_back(
            OrderStatements::insertMessage(own, uploader, downloadedHeader(), downloadedText(file), now()));
    }
    context_.sql.executeInTransaction(central(), statements);
}

// Keeps the file when any order or started download exists. Otherwise it removes the file from the
// exchanger and then its ZIP rows. Any failure only sends a log event and reaches no caller.
void OrderExchange::removeIfUnwanted(FtpClient& ftp, const std::string& file)
{
    log_.addLine("Удаляем с сервера " + file);
    try {
        const SqlResult wanted = context_.sql.open(central(), OrderStatements::countWanted(file));
        if (!wanted.rows.empty() && !wanted.rows.front().empty() && wanted.rows.front().front().toInt() > 0) {
            log_.addLine("   " + file + " заказали снова, оставляем его на файлообменнике.");
            return;
        }
        ftp.remove(file);
        context_.sql.execute(central(), OrderStatements::deleteUnwanted(file));
        sendlog("Удалил файл " + file + " за ненадобностью с файлообменника " + exchanger_.server);
    } catch (const std::exception&) {
        sendlog(" Не смог удалить файл " + file + " за ненадобностью с файлообменника " + exchanger_.server);
    }
}

}  // namespace zt
