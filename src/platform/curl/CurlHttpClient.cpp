/*
 * Fetches HTTP and HTTPS resources through libcurl: every call builds its own Transfer, an easy
 * handle limited to http and https, following up to MaxRedirects redirects, checking TLS peer and
 * host, with the request's proxy and basic login, and turns every failure into HttpError. get
 * gathers the body into a string, and contentLength reads only the answer's headers. download
 * writes through a PartialFile and continues its data with Range and If-Range when the kept
 * identity belongs to the same address. When the answer does not continue that data, download
 * starts over once for the whole file.
 */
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
#include "platform/curl/CurlWatch.h"
#include "platform/curl/HttpAnswer.h"
#include "platform/curl/HttpBodySink.h"
#include "platform/curl/PartialFile.h"
#include "platform/curl/RemoteFile.h"

namespace zt {
namespace {

// Used both for the first address and for every redirect target, so a redirect cannot lead to
// another scheme.
constexpr const char* AllowedProtocols = "http,https";
constexpr long MaxRedirects = 5;

std::string redirectNote(const HttpAnswer& answer);
void requireSuccess(const HttpRequest& request, long status, const HttpAnswer& answer);

// Frees its curl_slist on destruction; copying is deleted so that one list is never freed twice.
struct CurlList {
    curl_slist* list = nullptr;
    CurlList() = default;
    ~CurlList() { curl_slist_free_all(list); }
    CurlList(const CurlList&) = delete;
    CurlList& operator=(const CurlList&) = delete;
};

// One transfer: an easy handle set up from the request, with the error text libcurl
// leaves behind.
class Transfer {
public:
    // Keeps a reference to the request, so the request must outlive the Transfer; a null handle
    // throws before any option is set.
    explicit Transfer(const HttpRequest& request) : request_(request), handle_(curl_easy_init())
    {
        if (!handle_)
            throw HttpError(request.url + ": libcurl could not start a transfer");
        // Emptied first so that reason can tell whether libcurl wrote a message into the buffer.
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
        // Basic authentication is set only for a non-empty user; the password is then passed even
        // when it is empty.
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
        // Any option libcurl refuses throws at once, with the address and libcurl's own text.
        CURLcode code = curl_easy_setopt(handle_, option, value);
        if (code != CURLE_OK)
            throw HttpError(request_.url + ": " + curl_easy_strerror(code));
    }

    // Runs the transfer, ended by the request's Stop; a transport failure or a final
    // status other than 2xx throws.
    void perform(const HttpAnswer& answer)
    {
        // This watch gets no progress and no offset, so only the request's Stop ends a get or
        // contentLength call.
        CurlWatch watch{nullptr, request_.stop, nullptr, false};
        watch.install(handle_);
        CURLcode code = performOnce();
        if (code == CURLE_ABORTED_BY_CALLBACK)
            throw HttpError(request_.url + ": stopped");
        if (code != CURLE_OK)
            throw HttpError(request_.url + ": " + reason(code) + redirectNote(answer));
        // These calls do not set CURLOPT_FAILONERROR, so an error status arrives as CURLE_OK and
        // is rejected here.
        requireSuccess(request_, status(), answer);
    }

    CURLcode performOnce() { return curl_easy_perform(handle_); }

    long status() const
    {
        // Stays 0 when no response arrived, which requireSuccess then rejects as outside 200 to
        // 299.
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    std::string reason(CURLcode code) const
    {
        // This code comes from CURLOPT_FAILONERROR and reads as, for example, "HTTP 404";
        // otherwise libcurl's own message is preferred over the generic text for the code.
        if (code == CURLE_HTTP_RETURNED_ERROR)
            return "HTTP " + std::to_string(status());
        return errorText_[0] ? std::string(errorText_) : std::string(curl_easy_strerror(code));
    }

    CURL* handle() const { return handle_; }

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
        // For example, "8080" gives 8080. "80x" fails on the leftover character, "" fails because
        // nothing was read, and "0" or "70000" fail the range check.
        long port = std::strtol(text.c_str(), &end, 10);
        if (errno != 0 || end == text.c_str() || *end != '\0' || port <= 0 || port > 65535)
            throw HttpError(request_.url + ": proxy port \"" + text + "\" is not a port number");
        return port;
    }

    const HttpRequest& request_;
    CURL* handle_;
    char errorText_[CURL_ERROR_SIZE];
};

// Returning the full count tells libcurl that all the data was taken; any other count would abort
// the transfer.
std::size_t appendToString(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::size_t readAnswer(char* data, std::size_t size, std::size_t count, void* answer)
{
    static_cast<HttpAnswer*>(answer)->line(std::string(data, size * count));
    return size * count;
}

std::size_t sinkBody(char* data, std::size_t size, std::size_t count, void* sink)
{
    // The sink may accept less than it was given, which makes libcurl end the transfer with
    // CURLE_WRITE_ERROR.
    return static_cast<HttpBodySink*>(sink)->body(data, size * count);
}

std::size_t sinkHeader(char* data, std::size_t size, std::size_t count, void* sink)
{
    // A header the sink refuses returns 0, which aborts the transfer; fetchInto then reads the
    // sink's refusal or its start-over flag.
    return static_cast<HttpBodySink*>(sink)->header(std::string(data, size * count)) ? size * count : 0;
}

// " (redirected to <address>)" after a failure that followed a redirect.
std::string redirectNote(const HttpAnswer& answer)
{
    return answer.redirectTarget().empty() ? std::string() : " (redirected to " + answer.redirectTarget() + ")";
}

// A final answer that is not 2xx (a redirect that was not followed, among others) fails.
void requireSuccess(const HttpRequest& request, long status, const HttpAnswer& answer)
{
    // This catches 1xx and 3xx finals, such as a 304 or a redirect without a target, which
    // CURLOPT_FAILONERROR lets through.
    if (status < 200 || status > 299)
        throw HttpError(request.url + ": HTTP " + std::to_string(status) + redirectNote(answer));
}

}  // namespace

CurlHttpClient::CurlHttpClient()
{
    static std::once_flag once;
    // call_once runs libcurl's global setup once for all threads, before the first handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string CurlHttpClient::get(const HttpRequest& request)
{
    Transfer transfer(request);
    std::string body;
    HttpAnswer answer;
    // Here the time-out bounds the whole exchange; download bounds only a stall.
    transfer.set(CURLOPT_TIMEOUT, request.timeoutSeconds);
    transfer.set(CURLOPT_WRITEFUNCTION, &appendToString);
    transfer.set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
    transfer.set(CURLOPT_HEADERFUNCTION, &readAnswer);
    transfer.set(CURLOPT_HEADERDATA, static_cast<void*>(&answer));
    transfer.perform(answer);
    return body;
}

void CurlHttpClient::download(const HttpRequest& request, const std::string& targetPath, Progress& progress)
{
    std::unique_ptr<PartialFile> part;
    try {
        part = std::make_unique<PartialFile>(targetPath, request.resume ? PartialFile::Kind::Resumable
                                                                        : PartialFile::Kind::OneShot);
    } catch (const std::runtime_error& error) {
        // PartialFile reports local file errors as runtime_error; they are rethrown as HttpError
        // with the address.
        throw HttpError(request.url + ": " + error.what());
    }
    // Data of another address is not continued.
    RemoteFile known = RemoteFile::parse(part->identity());
    // Kept data is continued only when it came from this very address and its identity is
    // complete; otherwise the data is dropped and the identity cleared.
    if (part->size() > 0 && (known.address != request.url || !known.identified())) {
        part->restart();
        known = {};
    }
    known.address = request.url;
    if (fetchInto(request, *part, known, progress))
        return;
    // The answer did not continue the partial data: once more, for the whole file.
    part->restart();
    // After restart the part is empty, so this attempt sends no Range and no If-Range; a second
    // misfit means the server contradicts itself.
    if (!fetchInto(request, *part, RemoteFile{request.url, -1, {}}, progress))
        throw HttpError(request.url + ": the server's answers to a request for the whole file do not fit together");
}

bool CurlHttpClient::fetchInto(const HttpRequest& request, PartialFile& part, const RemoteFile& known,
                               Progress& progress)
{
    Transfer transfer(request);
    HttpBodySink sink(part, known, request.announcedLength);
    CurlList headers;
    // For example, 1000 bytes already kept give "1000-", the rest of the file from byte 1000.
    // If-Range makes a server whose copy has changed send the whole file instead.
    const std::string range = std::to_string(part.size()) + "-";
    if (part.size() > 0) {
        transfer.set(CURLOPT_RANGE, range.c_str());
        headers.list = curl_slist_append(nullptr, ("If-Range: " + known.version).c_str());
        transfer.set(CURLOPT_HTTPHEADER, headers.list);
    }
    // A large file may take long: only a stalled transfer counts as timed out.
    transfer.set(CURLOPT_FAILONERROR, 1L);
    transfer.set(CURLOPT_BUFFERSIZE, 256L * 1024L);
    // With a time-out of 30 seconds, the transfer fails only after 30 seconds in which less than
    // one byte per second arrived.
    transfer.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    transfer.set(CURLOPT_LOW_SPEED_TIME, request.timeoutSeconds);
    transfer.set(CURLOPT_WRITEFUNCTION, &sinkBody);
    transfer.set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    transfer.set(CURLOPT_HEADERFUNCTION, &sinkHeader);
    transfer.set(CURLOPT_HEADERDATA, static_cast<void*>(&sink));
    // A reference, so the watch reads the sink's offset as it moves rather than its value at this
    // point.
    const std::int64_t& offset = sink.offset();
    CurlWatch watch{&progress, request.stop, &offset, true};
    watch.install(transfer.handle());
    CURLcode code = transfer.performOnce();
    // Checked before Stop and errors: when the sink found that the answer does not continue the
    // partial data, any abort that followed is the sink's own doing.
    if (sink.startOver())
        return false;
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        part.discard();
        throw HttpError(request.url + ": stopped");
    }
    if (!sink.refusal().empty())
        throw HttpError(request.url + ": " + sink.refusal() + redirectNote(sink.answer()));
    // A write error with a PartialFile message means the local write failed, not the server.
    if (code == CURLE_WRITE_ERROR && !part.error().empty())
        throw HttpError(request.url + ": " + part.error());
    // The server cannot serve the rest of the partial data.
    if (code == CURLE_HTTP_RETURNED_ERROR && transfer.status() == 416 && sink.offset() > 0)
        return false;
    if (code != CURLE_OK)
        throw HttpError(request.url + ": " + transfer.reason(code) + redirectNote(sink.answer()));
    // CURLOPT_FAILONERROR lets 1xx and 3xx finals through, so the status is checked again here.
    requireSuccess(request, transfer.status(), sink.answer());
    try {
        // The expected total comes from the answer's headers and is handed to commit.
        part.commit(sink.expectedTotal());
    } catch (const std::runtime_error& error) {
        throw HttpError(request.url + ": " + error.what());
    }
    return true;
}

std::int64_t CurlHttpClient::contentLength(const HttpRequest& request)
{
    Transfer transfer(request);
    HttpAnswer answer;
    transfer.set(CURLOPT_TIMEOUT, request.timeoutSeconds);
    // For HTTP, NOBODY turns the request into a HEAD, so only headers arrive and the length comes
    // from them.
    transfer.set(CURLOPT_NOBODY, 1L);
    transfer.set(CURLOPT_HEADERFUNCTION, &readAnswer);
    transfer.set(CURLOPT_HEADERDATA, static_cast<void*>(&answer));
    transfer.perform(answer);
    return answer.length();
}

}  // namespace zt
