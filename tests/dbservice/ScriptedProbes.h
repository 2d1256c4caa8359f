#pragma once
// Ping and TCP answers given in advance by host, for the diagnostics tests.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/LogSink.h"
#include "platform/Pinger.h"
#include "platform/TcpProbe.h"

namespace zt::test {

class ScriptedPinger : public Pinger {
public:
    std::map<std::string, PingReply> replies;
    std::vector<std::string> asked;
    PingReply ping(const std::string& host, int timeoutMs, LogSink& status) override
    {
        // Fails the test unless the timeout is 5000 ms; at() throws for a host with no scripted
        // reply.
        EXPECT_EQ(timeoutMs, 5000);
        asked.push_back(host);
        status.addLine("[status " + host + "]");
        return replies.at(host);
    }
};

class ScriptedProbe : public TcpProbe {
public:
    TcpProbeResult result{true, {}};
    std::vector<std::pair<std::string, int>> asked;
    TcpProbeResult connect(const std::string& host, int port, int) override
    {
        asked.emplace_back(host, port);
        return result;
    }
};

}  // namespace zt::test
