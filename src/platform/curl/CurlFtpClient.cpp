#include "platform/curl/CurlFtpClient.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/Progress.h"
#include "platform/curl/PartialFile.h"

namespace zt {
namespace {

constexpr long BufferBytes = 256 * 1024;

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Escapes each part of a path, keeping the separators; backslashes of Windows-style
// folders count as separators.
std::string escapePath(CURL* handle, const std::string& path)
{
    std::string result;
    std::string part;
    auto flush = [&] {
        if (part.empty())
            return;
        char* escaped = curl_easy_escape(handle, part.data(), static_cast<int>(part.size()));
        result += escaped ? escaped : "";
        curl_free(escaped);
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\') {
            flush();
            result += '/';
        } else {
            part += c;
        }
    }
    flush();
    return result;
}

struct ProgressBase {
    Progress* progress;
    std::int64_t offset;
};

int reportProgress(void* data, curl_off_t, curl_off_t now, curl_off_t, curl_off_t sent)
{
    auto* base = static_cast<ProgressBase*>(data);
    base->progress->setPosition(base->offset + (now > 0 ? now : sent));
    return base->progress->stopRequested() ? 1 : 0;
}

std::size_t appendToPart(char* data, std::size_t size, std::size_t count, void* part)
{
    return static_cast<PartialFile*>(part)->append(data, size * count);
}

std::size_t discardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
};

}  // namespace

// One command on the session's handle: the handle is reset (libcurl keeps the live
// connection across a reset) and set up from the log-on data.
class CurlFtpClient::Call {
public:
    Call(CurlFtpClient& client, const std::string& url, const std::string& what) : client_(client), what_(what)
    {
        CURL* h = client.handle_;
        curl_easy_reset(h);
        errorText_[0] = '\0';
        const FtpLogin& login = client.login_;
        set(CURLOPT_ERRORBUFFER, errorText_);
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "ftp");
        set(CURLOPT_PROXY, "");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_BUFFERSIZE, BufferBytes);
        set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        set(CURLOPT_CONNECTTIMEOUT, login.timeoutSeconds);
        set(CURLOPT_SERVER_RESPONSE_TIMEOUT, login.timeoutSeconds);
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, login.timeoutSeconds);
        set(CURLOPT_WRITEFUNCTION, &discardBody);
        if (!login.passive)
            set(CURLOPT_FTPPORT, "-");
        user_ = login.user;
        password_ = login.password;
        if (login.proxy.use) {
            user_ += "@" + login.proxy.login + "@" + login.host;
            if (!login.proxy.password.empty())
                password_ += "@" + login.proxy.password;
        }
        set(CURLOPT_USERNAME, user_.c_str());
        set(CURLOPT_PASSWORD, password_.c_str());
    }

    template <class Value>
    void set(CURLoption option, Value value)
    {
        CURLcode code = curl_easy_setopt(client_.handle_, option, value);
        if (code != CURLE_OK)
            throw FtpError(what_ + ": " + curl_easy_strerror(code));
    }

    CURLcode perform() { return curl_easy_perform(client_.handle_); }

    // The reason of a failed perform, as libcurl words it. In active mode libcurl may leave
    // a note about the accepted data connection in the error text before the real failure
    // (only the first text is kept); the code's own wording is clearer then.
    std::string reason(CURLcode code) const
    {
        const std::string text = errorText_;
        if (text.empty() || text.rfind("sa_addr", 0) == 0)
            return curl_easy_strerror(code);
        return text;
    }

    void performOrThrow()
    {
        CURLcode code = perform();
        if (code != CURLE_OK)
            throw FtpError(what_ + ": " + reason(code));
    }

    std::int64_t announcedLength() const
    {
        curl_off_t length = -1;
        if (curl_easy_getinfo(client_.handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            return -1;
        return length;
    }

private:
    CurlFtpClient& client_;
    std::string what_;
    std::string user_;
    std::string password_;
    char errorText_[CURL_ERROR_SIZE];
};

CurlFtpClient::CurlFtpClient()
{
    initialiseCurl();
    handle_ = curl_easy_init();
    if (!handle_)
        throw FtpError("libcurl could not start an FTP session");
}

CurlFtpClient::~CurlFtpClient() { curl_easy_cleanup(handle_); }

std::string CurlFtpClient::directoryUrl() const
{
    const bool viaProxy = login_.proxy.use && !login_.proxy.server.empty();
    const std::string host = viaProxy ? login_.proxy.server : login_.host;
    std::string port = std::to_string(login_.port);
    if (viaProxy)
        port = login_.proxy.port.empty() ? "21" : login_.proxy.port;
    std::string url = "ftp://" + host + ":" + port + "/";
    std::string folder = escapePath(handle_, directory_);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return url + folder;
}

std::string CurlFtpClient::urlOf(const std::string& name) const
{
    return directoryUrl() + escapePath(handle_, name);
}

std::string CurlFtpClient::where(const std::string& name) const
{
    std::string text = "ftp://" + login_.host + ":" + std::to_string(login_.port) + "/";
    if (!directory_.empty())
        text += directory_ + (directory_.back() == '/' ? "" : "/");
    return text + name;
}

void CurlFtpClient::requireConnection() const
{
    if (!connected_)
        throw FtpError("ftp://" + login_.host + ": not connected");
}

void CurlFtpClient::connect(const FtpLogin& login)
{
    disconnect();
    login_ = login;
    Call call(*this, directoryUrl(), where(""));
    call.set(CURLOPT_NOBODY, 1L);
    call.performOrThrow();
    connected_ = true;
}

void CurlFtpClient::disconnect()
{
    // A fresh handle drops the control connection (libcurl sends QUIT).
    if (connected_) {
        curl_easy_cleanup(handle_);
        handle_ = curl_easy_init();
    }
    connected_ = false;
    directory_.clear();
    knownSizes_.clear();
    if (!handle_)
        throw FtpError("libcurl could not start an FTP session");
}

void CurlFtpClient::changeDirectory(const std::string& path)
{
    requireConnection();
    const std::string previous = directory_;
    directory_ = path;
    knownSizes_.clear();
    try {
        Call call(*this, directoryUrl(), where(""));
        call.set(CURLOPT_NOBODY, 1L);
        call.performOrThrow();
    } catch (...) {
        directory_ = previous;
        throw;
    }
}

void CurlFtpClient::command(const std::string& line, const std::string& name)
{
    requireConnection();
    CurlList commands;
    commands.list = curl_slist_append(nullptr, line.c_str());
    Call call(*this, directoryUrl(), where(name));
    call.set(CURLOPT_NOBODY, 1L);
    call.set(CURLOPT_POSTQUOTE, commands.list);
    call.performOrThrow();
    knownSizes_.erase(name);
}

void CurlFtpClient::makeDirectory(const std::string& name) { command("MKD " + name, name); }

void CurlFtpClient::remove(const std::string& remoteName) { command("DELE " + remoteName, remoteName); }

std::int64_t CurlFtpClient::size(const std::string& remoteName)
{
    requireConnection();
    Call call(*this, urlOf(remoteName), where(remoteName));
    call.set(CURLOPT_NOBODY, 1L);
    CURLcode code = call.perform();
    if (code == CURLE_REMOTE_FILE_NOT_FOUND)
        return -1;
    if (code != CURLE_OK)
        throw FtpError(where(remoteName) + ": " + call.reason(code));
    const std::int64_t length = call.announcedLength();
    knownSizes_[remoteName] = length;
    return length;
}

bool CurlFtpClient::fetchInto(PartialFile& part, const std::string& remoteName, std::int64_t expected,
                              Progress& progress)
{
    ProgressBase base{&progress, part.size()};
    progress.setMaximum(expected);
    progress.setPosition(part.size());
    Call call(*this, urlOf(remoteName), where(remoteName));
    call.set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(part.size()));
    call.set(CURLOPT_WRITEFUNCTION, &appendToPart);
    call.set(CURLOPT_WRITEDATA, static_cast<void*>(&part));
    call.set(CURLOPT_NOPROGRESS, 0L);
    call.set(CURLOPT_XFERINFOFUNCTION, &reportProgress);
    call.set(CURLOPT_XFERINFODATA, static_cast<void*>(&base));
    CURLcode code = call.perform();
    switch (code) {
    case CURLE_OK:
        return true;
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_BAD_DOWNLOAD_RESUME:
        if (base.offset > 0)
            return false;
        break;
    case CURLE_WRITE_ERROR:
        if (!part.error().empty())
            throw FtpError(where(remoteName) + ": " + part.error());
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        throw FtpError(where(remoteName) + ": stopped");
    case CURLE_PARTIAL_FILE:
        throw FtpError(where(remoteName) + ": the data connection closed after " + std::to_string(part.size()) +
                       " of " + std::to_string(expected) + " bytes");
    default:
        break;
    }
    throw FtpError(where(remoteName) + ": " + call.reason(code));
}

void CurlFtpClient::retrieve(const std::string& remoteName, const std::string& targetPath, Progress& progress)
{
    requireConnection();
    auto known = knownSizes_.find(remoteName);
    const std::int64_t expected = known != knownSizes_.end() ? known->second : size(remoteName);
    knownSizes_.erase(remoteName);
    if (expected < 0)
        throw FtpError(where(remoteName) + ": The file does not exist");
    std::unique_ptr<PartialFile> part;
    try {
        part = std::make_unique<PartialFile>(targetPath, PartialFile::Kind::Resumable);
    } catch (const std::runtime_error& error) {
        throw FtpError(where(remoteName) + ": " + error.what());
    }
    if (part->size() > expected)
        part->restart();
    if (part->size() < expected && !fetchInto(*part, remoteName, expected, progress)) {
        part->restart();
        fetchInto(*part, remoteName, expected, progress);
    }
    try {
        part->commit(expected);
    } catch (const std::runtime_error& error) {
        throw FtpError(where(remoteName) + ": " + error.what());
    }
    progress.setPosition(expected);
}

void CurlFtpClient::store(const std::string& sourcePath, const std::string& remoteName, Progress& progress)
{
    requireConnection();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(sourcePath.c_str(), "rb"), &std::fclose);
    struct stat info{};
    if (!source || fstat(fileno(source.get()), &info) != 0)
        throw FtpError(where(remoteName) + ": cannot read " + sourcePath);
    ProgressBase base{&progress, 0};
    progress.setMaximum(info.st_size);
    Call call(*this, urlOf(remoteName), where(remoteName));
    call.set(CURLOPT_UPLOAD, 1L);
    call.set(CURLOPT_READDATA, static_cast<void*>(source.get()));
    call.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    call.set(CURLOPT_NOPROGRESS, 0L);
    call.set(CURLOPT_XFERINFOFUNCTION, &reportProgress);
    call.set(CURLOPT_XFERINFODATA, static_cast<void*>(&base));
    call.performOrThrow();
    knownSizes_.erase(remoteName);
}

}  // namespace zt
