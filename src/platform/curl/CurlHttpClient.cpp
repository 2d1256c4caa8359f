#include "platform/curl/CurlHttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/Progress.h"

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
        set(CURLOPT_USERAGENT, "ZarvelToolKit");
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
        CURLcode code = curl_easy_perform(handle_);
        if (code != CURLE_OK)
            throw HttpError(request_.url + ": " + (errorText_[0] ? std::string(errorText_) : curl_easy_strerror(code)));
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400)
            throw HttpError(request_.url + ": HTTP " + std::to_string(status));
    }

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

// The partial download: a file under a temporary name beside the target that is removed
// unless it was renamed to the target.
class PartFile {
public:
    explicit PartFile(const std::filesystem::path& target) : target_(target)
    {
        auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        name_ = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
        int fd = mkostemp(name_.data(), O_CLOEXEC);
        if (fd < 0)
            throw HttpError("Cannot create a file in the folder of " + target.string() + ": " + std::strerror(errno));
        file_ = fdopen(fd, "wb");
        if (!file_) {
            close(fd);
            unlink(name_.c_str());
            throw HttpError("Cannot write " + target.string() + ": " + std::strerror(errno));
        }
    }
    ~PartFile()
    {
        if (file_)
            std::fclose(file_);
        if (!committed_)
            unlink(name_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto* part = static_cast<PartFile*>(self);
        std::size_t written = std::fwrite(data, size, count, part->file_);
        part->bytes_ += static_cast<std::int64_t>(written * size);
        return written * size;
    }

    std::int64_t bytes() const { return bytes_; }

    void commit()
    {
        int rc = std::fclose(file_);
        file_ = nullptr;
        if (rc != 0)
            throw HttpError("Cannot write " + target_.string() + ": " + std::strerror(errno));
        if (std::rename(name_.c_str(), target_.c_str()) != 0)
            throw HttpError("Cannot create " + target_.string() + ": " + std::strerror(errno));
        committed_ = true;
    }

private:
    std::filesystem::path target_;
    std::string name_;
    std::FILE* file_ = nullptr;
    std::int64_t bytes_ = 0;
    bool committed_ = false;
};

int reportProgress(void* progress, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* bar = static_cast<Progress*>(progress);
    if (total > 0)
        bar->setMaximum(total);
    bar->setPosition(now);
    return bar->stopRequested() ? 1 : 0;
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
    Transfer transfer(request);
    PartFile part(targetPath);
    // A large file may take long: only a stalled transfer counts as timed out.
    transfer.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    transfer.set(CURLOPT_LOW_SPEED_TIME, request.timeoutSeconds);
    transfer.set(CURLOPT_WRITEFUNCTION, &PartFile::write);
    transfer.set(CURLOPT_WRITEDATA, static_cast<void*>(&part));
    transfer.set(CURLOPT_NOPROGRESS, 0L);
    transfer.set(CURLOPT_XFERINFOFUNCTION, &reportProgress);
    transfer.set(CURLOPT_XFERINFODATA, static_cast<void*>(&progress));
    transfer.perform();
    const std::int64_t announced = transfer.announcedLength();
    if (announced >= 0 && announced != part.bytes())
        throw HttpError(request.url + ": received " + std::to_string(part.bytes()) + " of " +
                        std::to_string(announced) + " bytes");
    part.commit();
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
