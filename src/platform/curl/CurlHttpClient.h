#pragma once
// The HttpClient port over libcurl. Only http and https addresses are accepted (also when
// following a redirect); HTTPS always verifies the server's certificate and host name.
// A proxy and basic authentication are taken from the request. Downloads are written
// under a temporary name in the target folder and renamed when complete.

#include "platform/HttpClient.h"

namespace zt {

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();

    std::string get(const HttpRequest& request) override;
    void download(const HttpRequest& request, const std::string& targetPath, Progress& progress) override;
    std::int64_t contentLength(const HttpRequest& request) override;
};

}  // namespace zt
