#pragma once
// The FtpClient port over libcurl. One object keeps one control connection, which
// libcurl reuses from call to call: connect logs on, the directory set by changeDirectory
// is entered with a single CWD before each command, files are sent and fetched in binary
// mode over a passive (EPSV/PASV) or active (EPRT/PORT) data connection. A reply or a
// data connection that stays silent for the time-out fails the call, and the session's
// Stop (FtpLogin::stop) ends any wait. Downloads go through a resumable partial file (see
// PartialFile); partial data is kept only for files of ResumeWorthBytes and more, whose
// identity (server, path, SIZE, MDTM) is asked once more before each retrieve: smaller
// files are fetched whole again, sparing every small file a command. A resumed retrieve
// starts OverlapBytes before the end of the partial data and checks that those bytes are
// the same, so a server that ignores REST cannot splice the file's start onto its end.
// Uploads go under a temporary name beside the target and are renamed into place only
// when the server's SIZE proves them complete (see CurlFtpStore.cpp).

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/FtpClient.h"

typedef void CURL;

namespace zt {

class PartialFile;
struct RemoteFile;

class CurlFtpClient : public FtpClient {
public:
    static constexpr std::int64_t ResumeWorthBytes = 1024 * 1024;
    // A resumed retrieve asks for this much of the partial data again and compares it.
    static constexpr std::int64_t OverlapBytes = 64 * 1024;
    // After Stop, removing an upload's remains may take this long, so Stop ends it soon.
    static constexpr long StoppedCleanupMs = 1500;

    CurlFtpClient();
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    void connect(const FtpLogin& login) override;
    void disconnect() override;
    void changeDirectory(const std::string& path) override;
    void makeDirectory(const std::string& name) override;
    std::int64_t size(const std::string& remoteName) override;
    void retrieve(const std::string& remoteName, const std::string& targetPath, Progress& progress) override;
    void store(const std::string& sourcePath, const std::string& remoteName, Progress& progress) override;
    void remove(const std::string& remoteName) override;

private:
    class Call;
    friend class Call;

    // ftp://host:port/<directory>/<name>, each part escaped.
    std::string urlOf(const std::string& name) const;
    std::string directoryUrl() const;
    // Text for failures: the address of the file or folder and the reason.
    std::string where(const std::string& name) const;
    void requireConnection() const;
    // A command sent after entering the current directory (MKD, DELE).
    void command(const std::string& line, const std::string& name);
    // One retrieve attempt from the partial data present; false when the server refused
    // to continue from it or sent more than the rest (the caller then starts over).
    bool fetchInto(PartialFile& part, const std::string& remoteName, std::int64_t expected, Progress& progress);
    bool fetchFrom(PartialFile& part, const RemoteFile& wanted, const std::string& remoteName, std::int64_t expected,
                   Progress& progress);
    // The file as partial data would be kept for: with its MDTM time when it is large
    // enough for resuming to be worth a command.
    RemoteFile identify(const std::string& remoteName, std::int64_t size, Progress& progress);
    // MDTM as seconds since 1970, or empty when the server does not tell.
    std::string modificationTime(const std::string& remoteName, Progress& progress);

    // Upload steps (CurlFtpStore.cpp).
    static std::string temporaryName(const std::string& remoteName);
    bool stopRequested(const Progress& progress) const;
    // Drops the control connection; the next command logs on again into the same folder.
    void freshConnection();
    void send(std::FILE* source, std::int64_t bytes, const std::string& temporary, const std::string& remoteName,
              Progress& progress);
    // The size the server's SIZE reply tells, read from the reply itself: a refused SIZE
    // fails rather than reading as "no file".
    std::int64_t storedSize(const std::string& name, const std::string& remoteName);
    void rename(const std::string& from, const std::string& to);
    void moveIntoPlace(const std::string& temporary, const std::string& remoteName);
    // DELE, errors ignored; after Stop it takes at most StoppedCleanupMs.
    void removeRemains(const std::string& name, bool stopped);

    CURL* handle_ = nullptr;
    FtpLogin login_;
    bool connected_ = false;
    std::string directory_;
    // Sizes from SIZE replies in the current directory, so that a retrieve after a size
    // asks only once.
    std::map<std::string, std::int64_t> knownSizes_;
};

}  // namespace zt
