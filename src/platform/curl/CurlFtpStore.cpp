// Uploads of CurlFtpClient. Peers read the folder while a file is being sent, so the data
// goes under a temporary name beside the target (".<name>.<token>.upload") and is renamed
// (RNFR/RNTO) to the target only when the server's SIZE of it equals the local size; the
// target keeps its old content (or stays absent) until then. A server that does not
// replace a file on rename gets the old file deleted and the rename repeated. Every
// failure - the data connection refused or dropped, a disk-full or other error reply, a
// short file, SIZE refused, a rename refused, Stop - removes the temporary file (DELE,
// errors ignored) and throws FtpError. The server's final reply to the data (226) is
// awaited for the session's time-out after the last byte went out; when it stays away,
// SIZE decides: a file of the full size is complete (the reply was only late), anything
// else fails. Stop always fails the upload, even after the last byte.

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "platform/Progress.h"
#include "platform/curl/CurlFtpCall.h"

namespace zt {
namespace {

// Reads the source for libcurl and counts what it read; a read error aborts the upload.
struct UploadSource {
    std::FILE* file = nullptr;
    std::int64_t read = 0;
    bool failed = false;

    static std::size_t callback(char* buffer, std::size_t size, std::size_t count, void* self)
    {
        auto* source = static_cast<UploadSource*>(self);
        const std::size_t got = std::fread(buffer, 1, size * count, source->file);
        if (got == 0 && std::ferror(source->file)) {
            source->failed = true;
            return CURL_READFUNC_ABORT;
        }
        source->read += static_cast<std::int64_t>(got);
        return got;
    }
};

// The caller's progress, which also ends the wait for the final reply once every byte
// has gone out and the time-out has passed since (libcurl would wait a minute for it).
class UploadWatch : public Progress {
public:
    UploadWatch(Progress& progress, std::int64_t bytes, long timeoutSeconds)
        : progress_(progress), bytes_(bytes), timeout_(std::chrono::seconds(timeoutSeconds))
    {
    }
    void setMaximum(std::int64_t maximum) override { progress_.setMaximum(maximum); }
    void setPosition(std::int64_t position) override
    {
        progress_.setPosition(position);
        if (position >= bytes_ && !allSentAt_)
            allSentAt_ = std::chrono::steady_clock::now();
    }
    bool stopRequested() const override
    {
        if (progress_.stopRequested())
            return true;
        if (allSentAt_ && std::chrono::steady_clock::now() - *allSentAt_ > timeout_)
            replyLate_ = true;
        return replyLate_;
    }
    bool replyLate() const { return replyLate_ && !progress_.stopRequested(); }

private:
    Progress& progress_;
    std::int64_t bytes_;
    std::chrono::steady_clock::duration timeout_;
    std::optional<std::chrono::steady_clock::time_point> allSentAt_;
    mutable bool replyLate_ = false;
};

// The lines of the server's replies, as libcurl passes them to the header callback.
std::size_t collectReply(char* data, std::size_t size, std::size_t count, void* lines)
{
    static_cast<std::string*>(lines)->append(data, size * count);
    return size * count;
}

// The number of the last "213 <n>" reply line, or -1.
std::int64_t sizeFromReplies(const std::string& replies)
{
    const std::size_t at = replies.rfind("213 ");
    if (at == std::string::npos || (at > 0 && replies[at - 1] != '\n'))
        return -1;
    std::int64_t value = 0;
    std::size_t i = at + 4;
    const std::size_t first = i;
    for (; i < replies.size() && replies[i] >= '0' && replies[i] <= '9' && i - first < 18; ++i)
        value = value * 10 + (replies[i] - '0');
    return i == first ? -1 : value;
}

}  // namespace

std::string CurlFtpClient::temporaryName(const std::string& remoteName)
{
    static std::mt19937_64 random{std::random_device{}()};
    static std::mutex lock;
    std::uint64_t token = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        token = random();
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(token));
    const std::size_t slash = remoteName.find_last_of("/\\");
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return remoteName.substr(0, base) + "." + remoteName.substr(base) + "." + std::string(hex, 8) + ".upload";
}

void CurlFtpClient::freshConnection()
{
    curl_easy_cleanup(handle_);
    handle_ = curl_easy_init();
    if (!handle_) {
        connected_ = false;
        throw FtpError("libcurl could not start an FTP session");
    }
}

bool CurlFtpClient::stopRequested(const Progress& progress) const
{
    return progress.stopRequested() || (login_.stop && login_.stop->stopRequested());
}

void CurlFtpClient::store(const std::string& sourcePath, const std::string& remoteName, Progress& progress)
{
    requireConnection();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(sourcePath.c_str(), "rb"), &std::fclose);
    struct stat info{};
    if (!source || fstat(fileno(source.get()), &info) != 0)
        throw FtpError(where(remoteName) + ": cannot read " + sourcePath);
    const std::int64_t bytes = info.st_size;
    progress.setMaximum(bytes);
    knownSizes_.erase(remoteName);
    const std::string temporary = temporaryName(remoteName);
    try {
        send(source.get(), bytes, temporary, remoteName, progress);
        moveIntoPlace(temporary, remoteName);
    } catch (const FtpError&) {
        removeRemains(temporary, stopRequested(progress));
        throw;
    }
    progress.setPosition(bytes);
}

void CurlFtpClient::send(std::FILE* file, std::int64_t bytes, const std::string& temporary,
                         const std::string& remoteName, Progress& progress)
{
    UploadSource source{file};
    UploadWatch watch(progress, bytes, login_.timeoutSeconds);
    {
        Call call(*this, urlOf(temporary), where(remoteName));
        call.watch(watch, nullptr);
        call.set(CURLOPT_UPLOAD, 1L);
        call.set(CURLOPT_READFUNCTION, &UploadSource::callback);
        call.set(CURLOPT_READDATA, static_cast<void*>(&source));
        call.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
        const CURLcode code = call.perform();
        // A connection whose transfer broke off may still owe a reply; later commands
        // must not read it as theirs.
        if (code != CURLE_OK)
            freshConnection();
        if (stopRequested(progress))
            throw FtpError(where(remoteName) + ": stopped");
        if (source.failed)
            throw FtpError(where(remoteName) + ": the local file could not be read to its end");
        if (code != CURLE_OK && !watch.replyLate())
            throw FtpError(where(remoteName) + ": " + call.reason(code));
    }
    const std::int64_t stored = storedSize(temporary, remoteName);
    if (stored != bytes)
        throw FtpError(where(remoteName) + ": the server holds " + std::to_string(stored) + " of the " +
                       std::to_string(bytes) + " bytes sent" +
                       (watch.replyLate() ? " and did not confirm the upload in time" : ""));
}

std::int64_t CurlFtpClient::storedSize(const std::string& name, const std::string& remoteName)
{
    std::string replies;
    CurlList commands;
    // A fresh connection is in ASCII mode, where servers may refuse SIZE.
    commands.add("TYPE I");
    commands.add("SIZE " + name);
    Call call(*this, directoryUrl(), where(remoteName));
    call.set(CURLOPT_NOBODY, 1L);
    call.set(CURLOPT_POSTQUOTE, commands.list);
    call.set(CURLOPT_HEADERFUNCTION, &collectReply);
    call.set(CURLOPT_HEADERDATA, static_cast<void*>(&replies));
    const CURLcode code = call.perform();
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw FtpError(where(remoteName) + ": stopped");
    const std::int64_t size = code == CURLE_OK ? sizeFromReplies(replies) : -1;
    if (size < 0)
        throw FtpError(where(remoteName) + ": the server does not tell the size of the uploaded file: " +
                       (code == CURLE_OK ? std::string("no 213 reply") : call.reason(code)));
    return size;
}

void CurlFtpClient::rename(const std::string& from, const std::string& to)
{
    CurlList commands;
    commands.add("RNFR " + from);
    commands.add("RNTO " + to);
    Call call(*this, directoryUrl(), where(to));
    call.set(CURLOPT_NOBODY, 1L);
    call.set(CURLOPT_POSTQUOTE, commands.list);
    const CURLcode code = call.perform();
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw FtpError(where(to) + ": stopped");
    if (code != CURLE_OK)
        throw FtpError(where(to) + ": the uploaded file could not be renamed into place: " + call.reason(code));
}

void CurlFtpClient::moveIntoPlace(const std::string& temporary, const std::string& remoteName)
{
    try {
        rename(temporary, remoteName);
        return;
    } catch (const FtpError&) {
        if (login_.stop && login_.stop->stopRequested())
            throw;
    }
    removeRemains(remoteName, false);
    rename(temporary, remoteName);
}

void CurlFtpClient::removeRemains(const std::string& name, bool stopped)
{
    CurlList commands;
    commands.add("DELE " + name);
    try {
        Call call(*this, directoryUrl(), where(name));
        call.set(CURLOPT_NOBODY, 1L);
        call.set(CURLOPT_POSTQUOTE, commands.list);
        if (stopped) {
            call.set(CURLOPT_NOPROGRESS, 1L);
            call.set(CURLOPT_TIMEOUT_MS, StoppedCleanupMs);
        }
        call.perform();
    } catch (const FtpError&) {
    }
}

}  // namespace zt
