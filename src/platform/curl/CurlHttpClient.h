#pragma once
// The HttpClient port over libcurl. Only http and https addresses are accepted (also when
// following a redirect); HTTPS always verifies the server's certificate and host name.
// A proxy and basic authentication are taken from the request. Downloads are written
// under a temporary name in the target folder and renamed when complete; a request that
// asks for it resumes a broken download with a Range request.

#include "platform/HttpClient.h"

namespace zt {

class PartialFile;

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();

    std::string get(const HttpRequest& request) override;
    void download(const HttpRequest& request, const std::string& targetPath, Progress& progress) override;
    std::int64_t contentLength(const HttpRequest& request) override;

private:
    // One GET from the partial data present; false when the server cannot serve the rest
    // of it (the caller then starts over).
    bool fetchInto(const HttpRequest& request, PartialFile& part, Progress& progress);
};

}  // namespace zt
