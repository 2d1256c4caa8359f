// The HTTP adapter against servers on 127.0.0.1 started by the test: a small HTTP server,
// a port that speaks no TLS, and (when the openssl program is installed) a TLS server
// whose certificate nobody signed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

#include "access/LocalHttpServer.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"

// Passed to posix_spawnp so that the openssl child runs with the test process's environment.
extern char** environ;

namespace zt::test {
namespace {

// Every request carries a 10-second timeout, so a server that never answers cannot hold a test
// indefinitely.
HttpRequest request(const std::string& url)
{
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = 10;
    return r;
}

// Returns the HttpError's message, or "no failure" when work completes; exceptions of other types
// pass through to the test.
std::string failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const HttpError& error) {
        return error.what();
    }
    return "no failure";
}

// The names are sorted so that comparisons do not depend on directory order; the tests use this to
// prove no extra file is left in the folder.
std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CurlHttpClientTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    CurlHttpClient http;
    TempFolder folder;
};

TEST_F(CurlHttpClientTest, GetReturnsTheBody)
{
    server.route("/ZarvelIK/Address.txt", {200, "Data Source=127.0.0.1,1433;", -1, {}});
    EXPECT_EQ(http.get(request(server.url("/ZarvelIK/Address.txt"))), "Data Source=127.0.0.1,1433;");
}

TEST_F(CurlHttpClientTest, AnErrorStatusIsAFailureNamingTheStatus)
{
    // No route exists for /missing, so the server's default 404 answers, and the message must name
    // both the status and the address.
    const std::string failure = failureOf([&] { http.get(request(server.url("/missing"))); });
    EXPECT_NE(failure.find("HTTP 404"), std::string::npos) << failure;
    EXPECT_NE(failure.find(server.url("/missing")), std::string::npos) << failure;
}

TEST_F(CurlHttpClientTest, BasicAuthenticationFromTheRequest)
{
    // The route demands the credentials that the second request supplies; the first request,
    // without a user, must fail with 401.
    server.route("/private", {200, "welcome", -1, "dXNlcjpzZWNyZXQ="});
    EXPECT_NE(failureOf([&] { http.get(request(server.url("/private"))); }).find("HTTP 401"), std::string::npos);
    HttpRequest withUser = request(server.url("/private"));
    withUser.user = "user";
    withUser.password = "secret";
    EXPECT_EQ(http.get(withUser), "welcome");
}

TEST_F(CurlHttpClientTest, AProxyReceivesTheWholeAddressAndItsLogin)
{
    // Through a proxy the request target is the whole address, so the route key is absolute. The
    // reserved .invalid host never resolves, so the body can only arrive through the proxy.
    server.route("http://zarvel.invalid/index/ip_adress/0-10", {200, "CurIPAddress:192.0.2.1||", -1, {}});
    HttpRequest viaProxy = request("http://zarvel.invalid/index/ip_adress/0-10");
    // The local server acts as the proxy, with the login pair "pl" and "pp".
    viaProxy.proxy = {true, "127.0.0.1", std::to_string(server.port()), "pl", "pp"};
    EXPECT_EQ(http.get(viaProxy), "CurIPAddress:192.0.2.1||");
    const auto heads = server.requestHeads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].rfind("GET http://zarvel.invalid/index/ip_adress/0-10 HTTP/1.1\r\n", 0), 0u) << heads[0];
    // The proxy header must carry Basic credentials built from the proxy login pair.
    EXPECT_NE(heads[0].find("\r\nProxy-Authorization: Basic cGw6cHA=\r\n"), std::string::npos) << heads[0];
}

TEST_F(CurlHttpClientTest, AProxyPortThatIsNotANumberIsRefused)
{
    HttpRequest viaProxy = request(server.url("/x"));
    viaProxy.proxy = {true, "127.0.0.1", "80a", "", ""};
    // The malformed port "80a" must be refused before any connection, so the server records no
    // request.
    EXPECT_NE(failureOf([&] { http.get(viaProxy); }).find("proxy port"), std::string::npos);
    EXPECT_TRUE(server.requestHeads().empty());
}

TEST_F(CurlHttpClientTest, OnlyHttpAndHttpsAreFetched)
{
    folder.write("secret.txt", "local file");
    const std::string failure = failureOf([&] { http.get(request("file://" + (folder / "secret.txt").string())); });
    EXPECT_NE(failure, "no failure");
    EXPECT_EQ(failure.find("local file"), std::string::npos);
}

TEST_F(CurlHttpClientTest, HttpsToAPortWithoutTlsFailsClearly)
{
    server.route("/ZarvelIK/Address.txt", {200, "Data Source=x", -1, {}});
    // The plain-HTTP server is addressed with https, so the TLS handshake fails. The failure must
    // name the address and must not contain the body the route would have served.
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/ZarvelIK/Address.txt";
    const std::string failure = failureOf([&] { http.get(request(url)); });
    EXPECT_NE(failure, "no failure");
    EXPECT_NE(failure.find(url), std::string::npos) << failure;
    EXPECT_EQ(failure.find("Data Source"), std::string::npos);
}

TEST_F(CurlHttpClientTest, DownloadWritesTheFileWithProgress)
{
    // The 200000-byte body must arrive whole. The progress maximum and its last position must both
    // equal that size.
    const std::string body(200000, 'z');
    server.route("/content/ECO01-03.zip", {200, body, -1, {}});
    RecordingProgress progress;
    const auto target = folder / "ECO01-03.zip";
    http.download(request(server.url("/content/ECO01-03.zip")), target.string(), progress);
    EXPECT_EQ(folder.read("ECO01-03.zip"), body);
    EXPECT_EQ(progress.maximum(), 200000);
    ASSERT_FALSE(progress.positions().empty());
    EXPECT_EQ(progress.positions().back(), 200000);
    // Only the target file may remain in the folder after the download.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"ECO01-03.zip"});
}

struct BrokenDownload {
    const char* name;
    HttpRoute route;
    // Handed to RecordingProgress; the Stopped case passes 1 and the others pass 0.
    int stopAfterSteps;
};

class CurlDownloadFailure : public ::testing::TestWithParam<BrokenDownload> {};

TEST_P(CurlDownloadFailure, LeavesNoFileBehind)
{
    LocalHttpServer server;
    server.route("/file.zip", GetParam().route);
    CurlHttpClient http;
    TempFolder folder;
    // Each failure must leave this earlier file and its content untouched.
    folder.write("file.zip", "the old file");
    RecordingProgress progress(GetParam().stopAfterSteps);
    EXPECT_THROW(http.download(request(server.url("/file.zip")), (folder / "file.zip").string(), progress), HttpError);
    EXPECT_EQ(folder.read("file.zip"), "the old file");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"file.zip"});
}

// NotFound gets a 404. CutShort announces 1000 bytes but sends 10 and closes, so the transfer ends
// short. Stopped serves 3000000 bytes to a progress that stops after one step.
INSTANTIATE_TEST_SUITE_P(Cases, CurlDownloadFailure,
                         ::testing::Values(BrokenDownload{"NotFound", {404, "missing", -1, {}}, 0},
                                           BrokenDownload{"CutShort", {200, "0123456789", 1000, {}}, 0},
                                           BrokenDownload{"Stopped", {200, std::string(3000000, 'x'), -1, {}}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlHttpClientTest, ContentLengthIsTheAnnouncedSize)
{
    server.route("/content/big.zip", {200, std::string(1234, 'b'), -1, {}});
    // contentLength reads the announced size with a HEAD request; the unrouted path gets a 404,
    // which must surface as HttpError.
    EXPECT_EQ(http.contentLength(request(server.url("/content/big.zip"))), 1234);
    EXPECT_THROW(http.contentLength(request(server.url("/content/none.zip"))), HttpError);
    // The first recorded head must be the HEAD request for big.zip.
    EXPECT_EQ(server.requestHeads().front().rfind("HEAD /content/big.zip HTTP/1.1", 0), 0u);
}

// openssl s_server with a certificate of its own making.
class UntrustedTlsServer {
public:
    explicit UntrustedTlsServer(const TempFolder& folder)
    {
        const std::string key = (folder / "key.pem").string();
        const std::string cert = (folder / "cert.pem").string();
        if (run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                 "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) != 0)
            return;
        // Binding to port 0 lets the kernel choose the number that s_server is then told to accept
        // on.
        port_ = freePort();
        pid_ = spawn({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert", cert, "-key",
                      key, "-www", "-quiet"});
        // Waits up to 100 times 50 ms, about 5 seconds, for s_server to accept connections.
        for (int i = 0; i < 100 && pid_ > 0 && !accepting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~UntrustedTlsServer()
    {
        // SIGTERM ends s_server, and waitpid reaps it so no zombie process is left.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && accepting(); }
    int port() const { return port_; }

private:
    // The argv pointers point into the strings of arguments and end with a null entry. The child's
    // stdin, stdout and stderr go to /dev/null, keeping openssl's output out of the test output.
    // Returns -1 when spawning fails.
    static pid_t spawn(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Returns the child's exit code, or -1 when it could not be spawned or waited for, or ended by
    // a signal.
    static int run(const std::vector<std::string>& arguments)
    {
        pid_t pid = spawn(arguments);
        int status = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // getsockname reads back the port the kernel chose, and the socket is closed before returning
    // so s_server can bind that port.
    static int freePort()
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }
    bool accepting() const
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return ok;
    }

    int port_ = 0;
    pid_t pid_ = -1;
};

TEST_F(CurlHttpClientTest, HttpsRefusesACertificateNobodySigned)
{
    UntrustedTlsServer tls(folder);
    if (!tls.running())
        GTEST_SKIP() << "the openssl program is not available";
    const std::string url = "https://127.0.0.1:" + std::to_string(tls.port()) + "/";
    const std::string failure = failureOf([&] { http.get(request(url)); });
    // The failure must mention the certificate, showing that the adapter verifies the server.
    EXPECT_NE(failure.find("certificate"), std::string::npos) << failure;
}

}  // namespace
}  // namespace zt::test
