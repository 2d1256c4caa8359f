#pragma once
// The libcurl progress callback of every call: it reports the bytes of a transfer to the
// caller's progress and ends any wait (connecting, a reply, a stalled body) as soon as
// Stop is requested, either through that progress or through the session's stop. libcurl
// calls it at least once a second while it waits.

#include <curl/curl.h>

#include <cstdint>

#include "platform/Progress.h"

namespace zt {

struct CurlWatch {
    Progress* progress = nullptr;     // bytes of the transfer, and its Stop
    const Progress* stop = nullptr;   // the session's or request's Stop
    const std::int64_t* offset = nullptr;  // bytes present before the transfer, when counted
    bool reportTotal = false;         // the transfer's own total sets the maximum

    bool stopRequested() const
    {
        return (progress && progress->stopRequested()) || (stop && stop->stopRequested());
    }

    static int callback(void* data, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t sent)
    {
        auto* watch = static_cast<CurlWatch*>(data);
        if (watch->progress) {
            const std::int64_t base = watch->offset ? *watch->offset : 0;
            if (watch->reportTotal && total > 0)
                watch->progress->setMaximum(base + total);
            watch->progress->setPosition(base + (now > 0 ? now : sent));
        }
        return watch->stopRequested() ? 1 : 0;
    }

    // Installs the callback on handle; the watch must outlive the call.
    void install(CURL* handle)
    {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CurlWatch::callback);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, static_cast<void*>(this));
    }
};

}  // namespace zt
