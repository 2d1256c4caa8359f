#pragma once
// One FTP command or transfer of a CurlFtpClient session on the session's handle: the
// handle is reset (libcurl keeps the live connection across a reset) and set up from the
// log-on data, with the session's Stop and time-outs. Shared by the files of the client.

#include <curl/curl.h>

#include <string>

#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/CurlWatch.h"

namespace zt {

// Commands sent before or after a transfer (CURLOPT_QUOTE, CURLOPT_POSTQUOTE).
struct CurlList {
    curl_slist* list = nullptr;
    CurlList() = default;
    CurlList(const CurlList&) = delete;
    CurlList& operator=(const CurlList&) = delete;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

class CurlFtpClient::Call {
public:
    static constexpr long BufferBytes = 256 * 1024;

    static std::size_t discardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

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
        watch_.stop = login.stop;
        watch_.install(h);
    }

    // The transfer's progress: its bytes (after offset, when given) and its Stop.
    void watch(Progress& progress, const std::int64_t* offset)
    {
        watch_.progress = &progress;
        watch_.offset = offset;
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
        if (code == CURLE_ABORTED_BY_CALLBACK)
            throw FtpError(what_ + ": stopped");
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
    CurlWatch watch_;
    char errorText_[CURL_ERROR_SIZE];
};

}  // namespace zt
