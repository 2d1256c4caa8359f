// Diagnostics with scripted ping and TCP answers: the order of lines and colours, the SQL
// step that runs whatever the boxes say and reports a closed port as down, a reply with
// time-to-live zero or from 0.0.0.0, an unknown host, and ping not permitted.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "dbservice/core/SystemDiagnostics.h"
#include "ScriptedProbes.h"
#include "support/RecordingLogSink.h"

namespace zt {
namespace {

PingReply answered(int ttl = 64) { return {true, "10.0.0.1", ttl, 3, false, false, {}}; }

struct SystemDiagnosticsTest : testing::Test {
    // Every host answers by default, so a test scripts only the host whose behaviour it changes.
    SystemDiagnosticsTest()
    {
        pinger.replies["ya.test"] = answered();
        pinger.replies["central.test"] = answered();
        pinger.replies["transport.test"] = answered();
    }
    // The three flags are the three check boxes: public site, central server and transport, as the
    // colours in the tests below show. Each colour callback is kept in call order, so a test can
    // check repeated checks too.
    std::vector<std::pair<SystemDiagnostics::Check, bool>> run(bool a, bool b, bool c)
    {
        std::vector<std::pair<SystemDiagnostics::Check, bool>> colours;
        diagnostics.run(endpoints, a, b, c, [&](SystemDiagnostics::Check check, bool ok) { colours.emplace_back(check, ok); });
        return colours;
    }
    test::ScriptedPinger pinger;
    test::ScriptedProbe probe;
    test::RecordingLogSink pane;
    // The port 1433 here is the one the SQL probe receives, as `probe.asked` shows.
    DiagEndpoints endpoints{"ya.test", "central.test", "transport.test", 1433};
    SystemDiagnostics diagnostics{pinger, probe, pane};
};

using Check = SystemDiagnostics::Check;

TEST_F(SystemDiagnosticsTest, AFullRunWritesEachStepInOrder)
{
    const auto colours = run(true, true, true);
    // Each ping step writes a heading, the pinger's status line, "Эхо-ответ" and a verdict, and
    // ends with a blank line. The SQL check sits inside the central block, before that block's
    // blank line.
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{
                                "Пингуем Яндекс...", "[status ya.test]", "   Эхо-ответ", "   Яндекс ответил", " ",
                                "Пингуем сервер Зарвел-LoolKit...", "[status central.test]", "   Эхо-ответ",
                                "   Сервер ответил", "Проверка поднятого SQL...", "   Сервер SQL ответил", " ",
                                "Пингуем Сервер-Транспорта...", "[status transport.test]", "   Эхо-ответ",
                                "   Сервер ответил", " "}));
    // Central appears twice: once for its ping and once for the SQL port probe.
    EXPECT_EQ(colours, (std::vector<std::pair<Check, bool>>{
                           {Check::PublicSite, true}, {Check::Central, true}, {Check::Central, true}, {Check::Transport, true}}));
    // The port probe runs once, against the central host and the configured SQL port.
    EXPECT_EQ(probe.asked, (std::vector<std::pair<std::string, int>>{{"central.test", 1433}}));
}

TEST_F(SystemDiagnosticsTest, WithEveryBoxClearTheSqlStepStillRuns)
{
    // A failed probe's own message is printed, indented, before the "не ответил" verdict.
    probe.result = {false, "порт 1433: Connection refused"};
    const auto colours = run(false, false, false);
    // With every box cleared, each skipped ping step still writes its blank separator, giving
    // three blank lines around the SQL block that always runs.
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{" ", "Проверка поднятого SQL...", "   порт 1433: Connection refused",
                                                      "   Сервер SQL не ответил", " ", " "}));
    // A cleared box means no ping at all, not a ping whose result is ignored.
    EXPECT_TRUE(pinger.asked.empty());
    EXPECT_EQ(colours, (std::vector<std::pair<Check, bool>>{{Check::Central, false}}));
}

TEST_F(SystemDiagnosticsTest, ADownSqlServerIsReportedDownEvenWhenTheHostAnswersPing)
{
    probe.result = {false, "порт 1433: Connection refused"};
    const auto colours = run(false, true, false);
    // The ping colours Central as reached, then the closed port colours it as down, so the last
    // colour wins for that check.
    EXPECT_EQ(colours, (std::vector<std::pair<Check, bool>>{{Check::Central, true}, {Check::Central, false}}));
}

TEST_F(SystemDiagnosticsTest, RepliesThatDoNotCount)
{
    struct Case {
        const char* name;
        PingReply reply;
        std::vector<std::string> lines;
        bool reached;
    };
    // Outcomes by case: a time-to-live of 0 prints the echo but does not count, while -1 prints
    // the echo and counts. No reply prints only the status. An unknown host adds its error and "не
    // активен". A refusal to ping prints its message unindented and nothing more.
    const Case cases[] = {
        {"ttl zero", answered(0), {"[status ya.test]", "   Эхо-ответ"}, false},
        {"ttl unknown", answered(-1), {"[status ya.test]", "   Эхо-ответ"}, true},
        {"no reply in time", {false, "0.0.0.0", -1, -1, false, false, {}}, {"[status ya.test]"}, false},
        {"unknown host", {false, "", -1, -1, true, false, "не удалось найти адрес узла ya.test"},
         {"[status ya.test]", "   не удалось найти адрес узла ya.test", "Сервер ya.test не активен"}, false},
        {"not permitted", {false, "", -1, -1, true, true, "Пинг не разрешён"}, {"[status ya.test]", "Пинг не разрешён"}, false},
    };
    for (const Case& c : cases) {
        pane.clear();
        pinger.replies["ya.test"] = c.reply;
        // `ping` can be called on its own and returns whether the host counts as reached.
        EXPECT_EQ(diagnostics.ping("ya.test"), c.reached) << c.name;
        EXPECT_EQ(pane.lines(), c.lines) << c.name;
    }
}

TEST(DiagEndpointsTest, ComeFromTheAddressesWithTheSqlPortChecked)
{
    // `HelpDeskMain` does not change `publicSite`, which keeps its default, while the other keys
    // override theirs.
    const DiagEndpoints endpoints =
        DiagEndpoints::fromLines({"HelpDeskMain=http://hd.test/", "PingCentral=10.1.2.3", "PingSqlPort=14330",
                                  "PingTransport=tr.test"});
    EXPECT_EQ(endpoints.centralServer, "10.1.2.3");
    EXPECT_EQ(endpoints.sqlPort, 14330);
    EXPECT_EQ(endpoints.publicSite, DiagEndpoints::defaults().publicSite);
    // The transport caption is built from the configured transport host.
    EXPECT_EQ(SystemDiagnostics::transportCaption(endpoints), "Проверка подключения tr.test (транспорт)");
    // A port that is not a number, or lies above 65535 (such as 70000), falls back to 1433.
    EXPECT_EQ(DiagEndpoints::fromLines({"PingSqlPort=abc"}).sqlPort, 1433);
    EXPECT_EQ(DiagEndpoints::fromLines({"PingSqlPort=70000"}).sqlPort, 1433);
    // An empty list gives the defaults in full.
    EXPECT_EQ(DiagEndpoints::fromLines({}).centralServer, DiagEndpoints::defaults().centralServer);
}

}  // namespace
}  // namespace zt
