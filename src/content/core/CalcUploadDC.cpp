#include "content/core/CalcUploadDC.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "common/AtomicFile.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/DcClientFolders.h"
#include "config/core/EventRecorder.h"
#include "content/core/UploadLogFile.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {

CalcUploadDC::CalcUploadDC(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::string CalcUploadDC::insertStatement(const std::string& filialId, const UploadEntry& entry)
{
    return SqlText::joinLines({"INSERT INTO TrafficDC", "                      (UploadFilialID, TransferByte, DownLoadUserDC)",
                               "VALUES     (" + SqlText::integer(filialId) + ", " + std::to_string(entry.bytes) + "," +
                                   SqlText::literal(entry.nick) + ")"});
}

UploadCount CalcUploadDC::run()
{
    UploadCount count;
    count.log = DcClientFolders::uploadLog(context_.settings, context_.session);
    if (count.log.empty()) {
        log_.addLine(NoLogLine);
        return count;
    }
    count.logFound = true;
    log_.addLine("Открываем файл: " + count.log.string());
    readLog(count);
    log_.addLine(ReadLine);
    if (count.skipped > 0)
        log_.addLine("Пропущено нераспознанных строк: " + std::to_string(count.skipped));
    keepUnparsed(count);

    send(count);
    removeCounted(count);
    count.sent = true;
    log_.addLine(SentLine);
    context_.events.sendlog(SentEvent);
    return count;
}

// The log goes; a last line the client was still writing stays for the next count.
void CalcUploadDC::removeCounted(const UploadCount& count)
{
    if (unfinished_.empty())
        std::filesystem::remove(count.log);
    else
        AtomicFile::write(count.log, unfinished_);
}

std::filesystem::path CalcUploadDC::unparsedFile(const std::filesystem::path& log)
{
    return log.string() + ".unparsed";
}

// The lines that could not be counted go on the end of a file beside the log before the
// log is deleted, so that none is lost; a failure to write it ends the count with the log
// kept (the lines may then be appended twice, never lost).
void CalcUploadDC::keepUnparsed(const UploadCount& count)
{
    if (unparsed_.empty())
        return;
    const auto side = unparsedFile(count.log);
    std::ofstream out(side, std::ios::binary | std::ios::app);
    for (const std::string& line : unparsed_)
        out << line << "\r\n";
    out.close();
    if (!out)
        throw std::system_error(errno ? errno : EIO, std::generic_category(), "Cannot write " + side.string());
    log_.addLine("Нераспознанные строки (" + std::to_string(unparsed_.size()) + ") дописаны в файл " +
                 side.string());
}

void CalcUploadDC::readLog(UploadCount& count)
{
    const UploadLogContent content = UploadLogFile::read(count.log);
    unfinished_ = content.unfinished;
    unparsed_.clear();
    for (const std::string& text : content.lines) {
        const UploadLine line = UploadLogLine::parse(text);
        if (line.kind == UploadLineKind::Malformed ||
            (line.kind == UploadLineKind::Upload && !count.tally.add(line.entry))) {
            ++count.skipped;
            unparsed_.push_back(text);
        }
        ++count.lines;
        if (observer_ && count.lines % ObserverStep == 0)
            observer_(count);
    }
    // An upload line still being written may lack digits of its byte count: left out.
    if (content.unfinishedLast) {
        ++count.lines;
        if (UploadLogLine::parse(content.unfinished).kind != UploadLineKind::Other)
            ++count.skipped;
    }
    if (observer_)
        observer_(count);
}

void CalcUploadDC::send(const UploadCount& count)
{
    std::vector<std::string> statements;
    for (const UploadEntry& row : count.tally.rows()) {
        log_.addLine("Отправляем информацию на сервер о " + row.nick);
        statements.push_back(insertStatement(context_.session.filialId, row));
    }
    if (!statements.empty())
        context_.sql.executeInTransaction(context_.session.centralConnectionString, statements);
}

}  // namespace zt
