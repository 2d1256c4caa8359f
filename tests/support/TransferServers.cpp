/*
 * Starts three kinds of server for transfer tests, each owning a ServerProcess that stops it when
 * the object goes. TransferServer runs the python transfer servers script, which reports its port
 * on its first line. Lighttpd and Tinyproxy get a free port written into a generated config file,
 * and the constructor waits until that port accepts connections.
 */
#include "support/TransferServers.h"

#include <fstream>
#include <sstream>

namespace zt::test {

TransferServer::TransferServer(const std::string& kind, const std::filesystem::path& root,
                               std::vector<std::string> options, const std::string& user,
                               const std::string& password)
    : kind_(kind), log_(root.parent_path() / (kind + "-" + root.filename().string() + ".log"))
{
    // Removed first so that received() shows only this server's lines.
    std::filesystem::remove(log_);
    std::vector<std::string> arguments{ServerProcess::python(), ServerProcess::transferServersScript(), kind,
                                       "--root", root.string(), "--user", user, "--password", password,
                                       "--log", log_.string()};
    // The fault options follow the fixed arguments.
    arguments.insert(arguments.end(), options.begin(), options.end());
    process_ = std::make_unique<ServerProcess>(arguments, ServerProcess::PortFrom::FirstLine);
}

std::string TransferServer::url(const std::string& path) const
{
    return kind_ + "://127.0.0.1:" + std::to_string(port()) + path;
}

std::vector<std::string> TransferServer::received() const
{
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Lighttpd::Lighttpd(const std::filesystem::path& root, const std::filesystem::path& workFolder)
{
    port_ = ServerProcess::freePort();
    const auto config = workFolder / "lighttpd.conf";
    // The temporary ofstream is flushed and closed at the end of this statement, so the config is
    // complete before the server starts.
    std::ofstream(config) << "server.document-root = \"" << root.string() << "\"\n"
                          << "server.port = " << port_ << "\n"
                          << "server.bind = \"127.0.0.1\"\n"
                          << "server.errorlog = \"" << (workFolder / "lighttpd-error.log").string() << "\"\n"
                          << "mimetype.assign = ( \"\" => \"application/octet-stream\" )\n";
    process_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"/usr/sbin/lighttpd", "-D", "-f", config.string()}, ServerProcess::PortFrom::Given,
        port_);
}

std::string Lighttpd::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

Tinyproxy::Tinyproxy(const std::string& user, const std::string& password, const std::filesystem::path& workFolder)
{
    port_ = ServerProcess::freePort();
    const auto config = workFolder / "tinyproxy.conf";
    // BasicAuth makes the proxy demand the user and password, and Allow admits only loopback
    // clients.
    std::ofstream(config) << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                          << "BasicAuth " << user << " " << password << "\nLogLevel Critical\nMaxClients 10\n";
    process_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", config.string()}, ServerProcess::PortFrom::Given,
        port_);
}

}  // namespace zt::test
