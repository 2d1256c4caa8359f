/*
 * Implements the FTP port on one libcurl easy handle per session. Each operation builds a Call
 * that resets the handle and points it at a URL made from the login and directory_, so the control
 * connection lives on between calls. connect and changeDirectory probe with a NOBODY request, and
 * MKD and DELE are sent as post-quotes of such a probe. retrieve takes the size (reusing one just
 * cached by size()), dates large files, and streams the data through RetrieveSink into a
 * PartialFile, starting over from zero when a resume cannot be shown to match. knownSizes_ is
 * cleared whenever the connection or the folder changes.
 */
#include "platform/curl/CurlFtpClient.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/Progress.h"
#include "platform/curl/CurlFtpCall.h"
#include "platform/curl/PartialFile.h"
#include "platform/curl/RemoteFile.h"

namespace zt {
namespace {

void initialiseCurl()
{
    // curl_global_init must run before any handle exists; call_once keeps that true even when
    // sessions are created on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Escapes each part of a path, keeping the separators; backslashes of Windows-style
// folders count as separators.
std::string escapePath(CURL* handle, const std::string& path)
{
    std::string result;
    std::string part;
    auto flush = [&] {
        if (part.empty())
            return;
        // curl_easy_escape percent-encodes everything except unreserved characters, so separators
        // are kept out of the parts it sees. A null return adds nothing.
        char* escaped = curl_easy_escape(handle, part.data(), static_cast<int>(part.size()));
        result += escaped ? escaped : "";
        curl_free(escaped);
        part.clear();
    };
    // Example: "in\\my file.txt" becomes "in/my%20file.txt". Empty parts are skipped, so "//a"
    // stays "//a".
    for (char c : path) {
        if (c == '/' || c == '\\') {
            flush();
            result += '/';
        } else {
            part += c;
        }
    }
    flush();
    return result;
}

// The data of a retrieve goes into the partial file, never more than the size the server
// reported: a server that sends more is refused at once. A resumed retrieve starts a
// little before the end of the partial data and the bytes that overlap it must be the
// same, which a server that ignores REST (or a file that changed) cannot pass.
class RetrieveSink {
public:
    RetrieveSink(PartialFile& part, std::int64_t expected, std::string overlap)
        : part_(part), expected_(expected), overlap_(std::move(overlap))
    {
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<RetrieveSink*>(self)->take(data, size * count);
    }

    bool overflow() const { return overflow_; }
    bool mismatch() const { return mismatch_; }

private:
    // Returning less than count makes libcurl end the transfer with CURLE_WRITE_ERROR. With a
    // 4-byte overlap and a first chunk of 10 bytes, 4 bytes are compared and the other 6 are
    // appended only if the part then stays within expected.
    std::size_t take(const char* data, std::size_t count)
    {
        std::size_t checked = 0;
        if (matched_ < overlap_.size()) {
            // Overlap bytes are already in the partial file, so they are only compared, never
            // appended. A chunk shorter than the rest of the overlap is compared in full.
            checked = std::min(count, overlap_.size() - matched_);
            if (std::memcmp(data, overlap_.data() + matched_, checked) != 0) {
                mismatch_ = true;
                return 0;
            }
            matched_ += checked;
        }
        const std::size_t rest = count - checked;
        // The check counts the part's current size, so the file never grows past expected: a part
        // holding expected bytes that receives one more byte overflows.
        if (part_.size() + static_cast<std::int64_t>(rest) > expected_) {
            overflow_ = true;
            return 0;
        }
        // Reports the compared bytes plus what append wrote; any shortfall stops libcurl, and
        // fetchInto then reports part.error().
        return checked + part_.append(data + checked, rest);
    }

    PartialFile& part_;
    std::int64_t expected_;
    std::string overlap_;
    std::size_t matched_ = 0;
    bool overflow_ = false;
    bool mismatch_ = false;
};

}  // namespace

CurlFtpClient::CurlFtpClient()
{
    initialiseCurl();
    handle_ = curl_easy_init();
    if (!handle_)
        throw FtpError("libcurl could not start an FTP session");
}

CurlFtpClient::~CurlFtpClient() { curl_easy_cleanup(handle_); }

std::string CurlFtpClient::directoryUrl() const
{
    // The proxy is used only when it also names a server. Its port defaults to 21, and the real
    // host then travels in the user name that Call builds.
    const bool viaProxy = login_.proxy.use && !login_.proxy.server.empty();
    const std::string host = viaProxy ? login_.proxy.server : login_.host;
    std::string port = std::to_string(login_.port);
    if (viaProxy)
        port = login_.proxy.port.empty() ? "21" : login_.proxy.port;
    std::string url = "ftp://" + host + ":" + port + "/";
    std::string folder = escapePath(handle_, directory_);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return url + folder;
}

std::string CurlFtpClient::urlOf(const std::string& name) const
{
    return directoryUrl() + escapePath(handle_, name);
}

std::string CurlFtpClient::where(const std::string& name) const
{
    // The unescaped location used in messages and as the remote file's identity; it always names
    // the real host and its port, even via a proxy.
    std::string text = "ftp://" + login_.host + ":" + std::to_string(login_.port) + "/";
    if (!directory_.empty())
        text += directory_ + (directory_.back() == '/' ? "" : "/");
    return text + name;
}

void CurlFtpClient::requireConnection() const
{
    if (!connected_)
        throw FtpError("ftp://" + login_.host + ": not connected");
}

void CurlFtpClient::connect(const FtpLogin& login)
{
    disconnect();
    login_ = login;
    Call call(*this, directoryUrl(), where(""));
    call.set(CURLOPT_NOBODY, 1L);
    call.performOrThrow();
    // Set only after the probe succeeds, so a failed connect leaves the object disconnected, with
    // the new login stored.
    connected_ = true;
}

void CurlFtpClient::disconnect()
{
    // A fresh handle drops the control connection (libcurl sends QUIT).
    if (connected_) {
        curl_easy_cleanup(handle_);
        handle_ = curl_easy_init();
    }
    connected_ = false;
    directory_.clear();
    knownSizes_.clear();
    // Checked after the state is reset, so an object whose new handle failed is left disconnected.
    if (!handle_)
        throw FtpError("libcurl could not start an FTP session");
}

void CurlFtpClient::changeDirectory(const std::string& path)
{
    requireConnection();
    const std::string previous = directory_;
    // Set before the probe because the URL is built from it. On failure the previous folder is put
    // back, but knownSizes_ stays cleared.
    directory_ = path;
    knownSizes_.clear();
    try {
        Call call(*this, directoryUrl(), where(""));
        call.set(CURLOPT_NOBODY, 1L);
        call.performOrThrow();
    } catch (...) {
        directory_ = previous;
        throw;
    }
}

void CurlFtpClient::command(const std::string& line, const std::string& name)
{
    requireConnection();
    CurlList commands;
    commands.list = curl_slist_append(nullptr, line.c_str());
    Call call(*this, directoryUrl(), where(name));
    call.set(CURLOPT_NOBODY, 1L);
    call.set(CURLOPT_POSTQUOTE, commands.list);
    call.performOrThrow();
    // The command may have removed or created the file, so any size cached for it is dropped.
    knownSizes_.erase(name);
}

void CurlFtpClient::makeDirectory(const std::string& name) { command("MKD " + name, name); }

void CurlFtpClient::remove(const std::string& remoteName) { command("DELE " + remoteName, remoteName); }

std::int64_t CurlFtpClient::size(const std::string& remoteName)
{
    requireConnection();
    Call call(*this, urlOf(remoteName), where(remoteName));
    call.set(CURLOPT_NOBODY, 1L);
    CURLcode code = call.perform();
    // A 550 reply to SIZE comes back as CURLE_REMOTE_FILE_NOT_FOUND.
    if (code == CURLE_REMOTE_FILE_NOT_FOUND)
        return -1;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw FtpError(where(remoteName) + ": stopped");
    if (code != CURLE_OK)
        throw FtpError(where(remoteName) + ": " + call.reason(code));
    const std::int64_t length = call.announcedLength();
    // No size without a 213 reply: a refused SIZE says nothing about whether the file exists.
    if (length < 0)
        throw FtpError(where(remoteName) + ": the server gave no size (SIZE refused)");
    // Kept for an immediately following retrieve, which removes the entry whether it uses it or
    // not.
    knownSizes_[remoteName] = length;
    return length;
}

std::string CurlFtpClient::modificationTime(const std::string& remoteName, Progress& progress)
{
    Call call(*this, urlOf(remoteName), where(remoteName));
    call.watch(progress, nullptr);
    call.set(CURLOPT_NOBODY, 1L);
    // Makes libcurl ask for MDTM. The time comes back as seconds since the epoch in decimal text,
    // or empty when the server gave none.
    call.set(CURLOPT_FILETIME, 1L);
    call.performOrThrow();
    curl_off_t time = -1;
    if (curl_easy_getinfo(handle_, CURLINFO_FILETIME_T, &time) != CURLE_OK || time < 0)
        return {};
    return std::to_string(static_cast<long long>(time));
}

bool CurlFtpClient::fetchInto(PartialFile& part, const std::string& remoteName, std::int64_t expected,
                              Progress& progress)
{
    const std::int64_t offset = part.size();
    // Starts OverlapBytes before the kept end: were OverlapBytes 64 and offset 1000, REST asks
    // from 936 and the first 64 bytes must equal the last 64 kept. With fewer kept bytes than
    // that, start is 0 and all kept data is fetched again and compared.
    const std::int64_t start = offset - std::min<std::int64_t>(offset, OverlapBytes);
    progress.setMaximum(expected);
    progress.setPosition(offset);
    RetrieveSink sink(part, expected, part.tail(static_cast<std::size_t>(offset - start)));
    Call call(*this, urlOf(remoteName), where(remoteName));
    call.watch(progress, &start);
    if (start > 0)
        call.set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(start));
    else
        // libcurl would stop reading at the size its own SIZE got: without it, data beyond
        // the size reaches the sink and fails there. It also spares a command.
        call.set(CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    call.set(CURLOPT_WRITEFUNCTION, &RetrieveSink::write);
    call.set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    CURLcode code = call.perform();
    // A mismatch, or an overflow after a REST, means the server ignored REST or the file changed,
    // so the caller starts over. An overflow from byte 0 fails outright.
    if (sink.mismatch() || (sink.overflow() && start > 0))
        return false;
    if (sink.overflow()) {
        part.discard();
        throw FtpError(where(remoteName) + ": the server sent more than the " + std::to_string(expected) +
                       " bytes its SIZE reply announced");
    }
    switch (code) {
    // A clean end with fewer bytes than expected counts as a cut-off, like CURLE_PARTIAL_FILE; the
    // part is not discarded here.
    case CURLE_OK:
        if (part.size() == expected)
            return true;
        [[fallthrough]];
    case CURLE_PARTIAL_FILE:
        throw FtpError(where(remoteName) + ": the data connection closed after " + std::to_string(part.size()) +
                       " of " + std::to_string(expected) + " bytes");
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_BAD_DOWNLOAD_RESUME:
        // From byte 0 a refused REST cannot be the cause, so libcurl's reason is thrown below.
        if (start > 0)
            return false;
        break;
    case CURLE_WRITE_ERROR:
        // A write refused for a file fault carries the PartialFile's own text; a write stopped by
        // the sink's checks has no such text and gets libcurl's reason.
        if (!part.error().empty())
            throw FtpError(where(remoteName) + ": " + part.error());
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        part.discard();
        throw FtpError(where(remoteName) + ": stopped");
    default:
        break;
    }
    throw FtpError(where(remoteName) + ": " + call.reason(code));
}

RemoteFile CurlFtpClient::identify(const std::string& remoteName, std::int64_t size, Progress& progress)
{
    RemoteFile file{where(remoteName), size, {}};
    // Only files of at least ResumeWorthBytes are dated; smaller ones cost no MDTM and keep an
    // empty version.
    if (size >= ResumeWorthBytes)
        file.version = modificationTime(remoteName, progress);
    return file;
}

void CurlFtpClient::retrieve(const std::string& remoteName, const std::string& targetPath, Progress& progress)
{
    requireConnection();
    auto known = knownSizes_.find(remoteName);
    // A size cached by size() is used once; any later retrieve asks the server again. size()
    // caches only non-negative values, so -1 here comes from a fresh SIZE.
    const std::int64_t expected = known != knownSizes_.end() ? known->second : size(remoteName);
    knownSizes_.erase(remoteName);
    if (expected < 0)
        throw FtpError(where(remoteName) + ": The file does not exist");
    std::unique_ptr<PartialFile> part;
    try {
        part = std::make_unique<PartialFile>(targetPath, PartialFile::Kind::Resumable);
    } catch (const std::runtime_error& error) {
        throw FtpError(where(remoteName) + ": " + error.what());
    }
    // A file the server cannot date is fetched whole, with no partial data kept.
    RemoteFile wanted{where(remoteName), expected, {}};
    try {
        wanted = identify(remoteName, expected, progress);
    } catch (const FtpError&) {
        // A failure to date the file is tolerated, and the file is taken undated. Only a Stop, of
        // this progress or of the session, is passed on, after the partial data is removed.
        if (progress.stopRequested() || (login_.stop && login_.stop->stopRequested())) {
            part->discard();
            throw;
        }
    }
    // Data of another server, folder, size or version of the file is not continued.
    if (part->size() > expected || !wanted.identified() || RemoteFile::parse(part->identity()) != wanted)
        part->restart();
    // A part that already holds expected bytes is committed without any transfer.
    if (part->size() < expected && !fetchFrom(*part, wanted, remoteName, expected, progress))
        throw FtpError(where(remoteName) + ": the server cannot send the file from its start");
    try {
        part->commit(expected);
    } catch (const std::runtime_error& error) {
        throw FtpError(where(remoteName) + ": " + error.what());
    }
    progress.setPosition(expected);
}

// Fetches the rest of the file into part, once more from the start when the server does
// not continue the partial data; false when even that did not work.
bool CurlFtpClient::fetchFrom(PartialFile& part, const RemoteFile& wanted, const std::string& remoteName,
                              std::int64_t expected, Progress& progress)
{
    // A fresh part is stamped before its first byte, so a broken transfer can be recognised next
    // time; a continued part keeps its stamp.
    if (part.size() == 0 && wanted.identified())
        part.setIdentity(wanted.text());
    if (fetchInto(part, remoteName, expected, progress))
        return true;
    // Second try from byte 0 on an emptied, re-stamped part; a second false makes retrieve throw.
    part.restart();
    if (wanted.identified())
        part.setIdentity(wanted.text());
    return fetchInto(part, remoteName, expected, progress);
}

}  // namespace zt
