#pragma once
// The HttpClient port over libcurl. Only http and https addresses are accepted (also when
// following a redirect, at most 5); HTTPS always verifies the server's certificate and
// host name. A proxy and basic authentication are taken from the request. Downloads are
// written under a temporary name in the target folder and renamed only when the answer is
// provably the whole file (HttpBodySink); a request that asks for it resumes a broken
// download with a Range and If-Range request, only from data of the same address and
// version of the file (PartialFile, RemoteFile).

#include "platform/HttpClient.h"

namespace zt {

class PartialFile;
struct RemoteFile;

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();

    std::string get(const HttpRequest& request) override;
    void download(const HttpRequest& request, const std::string& targetPath, Progress& progress) override;
    std::int64_t contentLength(const HttpRequest& request) override;

private:
    // One GET from the partial data present, which came from known; false when the answer
    // does not continue it (the caller then starts over).
    bool fetchInto(const HttpRequest& request, PartialFile& part, const RemoteFile& known, Progress& progress);
};

}  // namespace zt
