/*
 * Fills the current fast-download window's request and shows it modally. Its answer becomes the
 * fetch's result.
 */
#include "app/FastDownloadFetcher.h"

#include "content/core/ContentServer.h"
#include "content/ui/TFFastDownLoad.h"

namespace zt {

FastDownloadFetcher::FastDownloadFetcher(std::function<TFFastDownLoad*()> window) : window_(std::move(window)) {}

bool FastDownloadFetcher::fetch(const std::vector<std::string>& needFiles, const std::vector<std::string>& saveAs)
{
    TFFastDownLoad* window = window_();
    // With no window, the fetch counts as a success.
    if (!window)
        return true;
    FastDownloadRequest& request = window->request();
    // Resets the request so that no field from an earlier fetch carries over.
    request = {};
    request.needFiles = needFiles;
    request.saveAs = saveAs;
    request.protocol = ContentProtocol::Http;
    return window->showModalAndWait();
}

}  // namespace zt
