#include "platform/curl/CurlHttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <memory>
#include <filesystem>
#include <mutex>

#include "platform/Progress.h"
#include "platform/curl/PartialFile.h"

namespace zt {
namespace {

constexpr const char* AllowedProtocols = "http,https";
constexpr long MaxRedirects = 5;

// One transfer: an easy handle set up from the request, with the error text libcurl
// leaves behind.
class Transfer {
public:
    explicit Transfer(const HttpRequest& request) : request_(request), handle_(curl_easy_init())
    {
        if (!handle_)
            throw HttpError(request.url + ": libcurl could not start a transfer");
        errorText_[0] = '\0';
        set(CURLOPT_ERRORBUFFER, errorText_);
        set(CURLOPT_URL, request.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, AllowedProtocols);
        set(CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, MaxRedirects);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_USERAGENT, request.userAgent.empty() ? "ZarvelToolKit" : request.userAgent.c_str());
        set(CURLOPT_CONNECTTIMEOUT, request.timeoutSeconds);
        applyProxy(request.proxy);
        if (!request.user.empty()) {
            set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            set(CURLOPT_USERNAME, request.user.c_str());
            set(CURLOPT_PASSWORD, request.password.c_str());
        }
    }
    ~Transfer() { curl_easy_cleanup(handle_); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    template <class Value>
    void set(CURLoption option, Value value)
    {
        CURLcode code = curl_easy_setopt(handle_, option, value);
        if (code != CURLE_OK)
            throw HttpError(request_.url + ": " + curl_easy_strerror(code));
    }

    // Runs the transfer; a transport failure or a status of 400 and above throws.
    void perform()
    {
        CURLcode code = performOnce();
        if (code != CURLE_OK)
            throw HttpError(request_.url + ": " + reason(code));
        long status = this->status();
        if (status >= 400)
            throw HttpError(request_.url + ": HTTP " + std::to_string(status));
    }

    CURLcode performOnce() { return curl_easy_perform(handle_); }

    long status() const
    {
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    std::string reason(CURLcode code) const
    {
        if (code == CURLE_HTTP_RETURNED_ERROR)
            return "HTTP " + std::to_string(status());
        return errorText_[0] ? std::string(errorText_) : std::string(curl_easy_strerror(code));
    }

    CURL* handle() const { return handle_; }

    // The size the server announced, or -1.
    std::int64_t announcedLength() const
    {
        curl_off_t length = -1;
        if (curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            return -1;
        return length;
    }

private:
    void applyProxy(const ProxySettings& proxy)
    {
        // An empty proxy also keeps libcurl from taking one from the environment.
        set(CURLOPT_PROXY, proxy.use ? proxy.server.c_str() : "");
        if (!proxy.use)
            return;
        if (!proxy.port.empty())
            set(CURLOPT_PROXYPORT, parsePort(proxy.port));
        if (!proxy.login.empty()) {
            set(CURLOPT_PROXYUSERNAME, proxy.login.c_str());
            set(CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }

    long parsePort(const std::string& text) const
    {
        char* end = nullptr;
        errno = 0;
        long port = std::strtol(text.c_str(), &end, 10);
        if (errno != 0 || end == text.c_str() || *end != '\0' || port <= 0 || port > 65535)
            throw HttpError(request_.url + ": proxy port \"" + text + "\" is not a port number");
        return port;
    }

    const HttpRequest& request_;
    CURL* handle_;
    char errorText_[CURL_ERROR_SIZE];
};

std::size_t appendToString(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The body of a download goes into the partial file. When a resumed request is answered
// with the whole file (200 instead of 206) the partial data is dropped first.
class BodySink {
public:
    BodySink(CURL* handle, PartialFile& part) : handle_(handle), part_(part), offset_(part.size()) {}

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<BodySink*>(self)->take(data, size * count);
    }
    static std::size_t header(char* data, std::size_t size, std::size_t count, void* self)
    {
        static_cast<BodySink*>(self)->readHeader(std::string(data, size * count));
        return size * count;
    }

    // The size of the whole file as the server told it, or -1.
    std::int64_t expectedTotal(std::int64_t announced) const
    {
        if (rangeTotal_ >= 0)
            return rangeTotal_;
        if (announced < 0)
            return -1;
        return announced + offset_;
    }
    std::int64_t offset() const { return offset_; }

private:
    std::size_t take(const char* data, std::size_t count)
    {
        if (!checked_) {
            checked_ = true;
            long status = 0;
            curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
            if (offset_ > 0 && status != 206) {
                part_.restart();
                offset_ = 0;
                rangeTotal_ = -1;
            }
        }
        return part_.append(data, count);
    }

    // "Content-Range: bytes 100-999/1000" gives the whole size of a partial answer.
    void readHeader(const std::string& line)
    {
        static const std::string name = "content-range:";
        if (line.size() <= name.size())
            return;
        std::string lower = line.substr(0, name.size());
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != name)
            return;
        auto slash = line.find('/');
        if (slash == std::string::npos)
            return;
        char* end = nullptr;
        long long total = std::strtoll(line.c_str() + slash + 1, &end, 10);
        if (end != line.c_str() + slash + 1 && total >= 0)
            rangeTotal_ = total;
    }

    CURL* handle_;
    PartialFile& part_;
    std::int64_t offset_;
    std::int64_t rangeTotal_ = -1;
    bool checked_ = false;
};

struct ResumedProgress {
    Progress* progress;
    const BodySink* sink;
};

int reportResumedProgress(void* data, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* base = static_cast<ResumedProgress*>(data);
    const std::int64_t offset = base->sink->offset();
    if (total > 0)
        base->progress->setMaximum(offset + total);
    base->progress->setPosition(offset + now);
    return base->progress->stopRequested() ? 1 : 0;
}


}  // namespace

CurlHttpClient::CurlHttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string CurlHttpClient::get(const HttpRequest& request)
{
    Transfer transfer(request);
    std::string body;
    transfer.set(CURLOPT_TIMEOUT, request.timeoutSeconds);
    transfer.set(CURLOPT_WRITEFUNCTION, &appendToString);
    transfer.set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
    transfer.perform();
    return body;
}

void CurlHttpClient::download(const HttpRequest& request, const std::string& targetPath, Progress& progress)
{
    std::unique_ptr<PartialFile> part;
    try {
        part = std::make_unique<PartialFile>(targetPath, request.resume ? PartialFile::Kind::Resumable
                                                                        : PartialFile::Kind::OneShot);
    } catch (const std::runtime_error& error) {
        throw HttpError(request.url + ": " + error.what());
    }
    if (!fetchInto(request, *part, progress)) {
        // The server cannot serve the rest of the partial data (416): start over.
        part->restart();
        fetchInto(request, *part, progress);
    }
}

bool CurlHttpClient::fetchInto(const HttpRequest& request, PartialFile& part, Progress& progress)
{
    Transfer transfer(request);
    BodySink sink(transfer.handle(), part);
    // A large file may take long: only a stalled transfer counts as timed out.
    transfer.set(CURLOPT_FOLLOWLOCATION, 0L);
    transfer.set(CURLOPT_FAILONERROR, 1L);
    transfer.set(CURLOPT_BUFFERSIZE, 256L * 1024L);
    transfer.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    transfer.set(CURLOPT_LOW_SPEED_TIME, request.timeoutSeconds);
    transfer.set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(part.size()));
    transfer.set(CURLOPT_WRITEFUNCTION, &BodySink::write);
    transfer.set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    transfer.set(CURLOPT_HEADERFUNCTION, &BodySink::header);
    transfer.set(CURLOPT_HEADERDATA, static_cast<void*>(&sink));
    transfer.set(CURLOPT_NOPROGRESS, 0L);
    ResumedProgress base{&progress, &sink};
    transfer.set(CURLOPT_XFERINFOFUNCTION, &reportResumedProgress);
    transfer.set(CURLOPT_XFERINFODATA, static_cast<void*>(&base));
    CURLcode code = transfer.performOnce();
    // The server cannot serve the rest of the partial data: 416, or a whole answer to a
    // range request that libcurl refuses to append.
    const bool cannotResume =
        (code == CURLE_HTTP_RETURNED_ERROR && transfer.status() == 416) || code == CURLE_RANGE_ERROR;
    if (cannotResume && part.size() > 0)
        return false;
    if (code == CURLE_WRITE_ERROR && !part.error().empty())
        throw HttpError(request.url + ": " + part.error());
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw HttpError(request.url + ": stopped");
    if (code != CURLE_OK)
        throw HttpError(request.url + ": " + transfer.reason(code));
    try {
        part.commit(sink.expectedTotal(transfer.announcedLength()));
    } catch (const std::runtime_error& error) {
        throw HttpError(request.url + ": " + error.what());
    }
    return true;
}

std::int64_t CurlHttpClient::contentLength(const HttpRequest& request)
{
    Transfer transfer(request);
    transfer.set(CURLOPT_TIMEOUT, request.timeoutSeconds);
    transfer.set(CURLOPT_NOBODY, 1L);
    transfer.perform();
    return transfer.announcedLength();
}

}  // namespace zt
