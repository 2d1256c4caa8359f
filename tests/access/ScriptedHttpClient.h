/*
 * Stands in for the HTTP adapter with a table from address to body. get records every requested
 * address under a mutex and answers from the table, failing with an unreachable-server message for
 * addresses it lacks. download and contentLength always throw HttpError.
 */
#pragma once
// An HttpClient that answers GET requests from a table of addresses and records them.
// An address without an answer fails like an unreachable server.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Progress.h"

namespace zt::test {

class ScriptedHttpClient : public HttpClient {
public:
    ScriptedHttpClient& body(const std::string& url, const std::string& text)
    {
        std::lock_guard lock(mutex_);
        // Registering the same address again replaces its body.
        bodies_[url] = text;
        return *this;
    }

    std::string get(const HttpRequest& request) override
    {
        std::lock_guard lock(mutex_);
        // The address is recorded before the lookup, so requests that fail are recorded too.
        requested_.push_back(request.url);
        auto found = bodies_.find(request.url);
        if (found == bodies_.end())
            throw HttpError(request.url + ": Couldn't connect to server");
        return found->second;
    }
    void download(const HttpRequest& request, const std::string&, Progress&) override
    {
        throw HttpError(request.url + ": downloads are not scripted");
    }
    std::int64_t contentLength(const HttpRequest& request) override
    {
        throw HttpError(request.url + ": HEAD is not scripted");
    }

    std::vector<std::string> requested() const
    {
        std::lock_guard lock(mutex_);
        return requested_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::vector<std::string> requested_;
};

}  // namespace zt::test
