// The diagnostics window on the offscreen platform with scripted ping and TCP answers:
// the transport caption from the addresses, the colours of the boxes after a run, and the
// log that keeps every run.

#include <QCheckBox>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "ModuleFixture.h"
#include "ScriptedProbes.h"
#include "dbservice/ui/TFDiag.h"
#include "widgets/LogPane.h"

namespace zt {
namespace {

struct DiagWindowTest : test::ModuleFixture, testing::Test {
    DiagWindowTest()
    {
        folder.write("Addresses.ini", "PingSearchSite=ya.test\r\nPingCentral=central.test\r\nPingTransport=tr.test\r\n");
        pinger.replies["ya.test"] = {true, "10.0.0.1", 64, 3, false, false, {}};
        pinger.replies["central.test"] = {true, "10.0.0.2", 64, 3, false, false, {}};
        pinger.replies["tr.test"] = {false, "0.0.0.0", -1, -1, false, false, {}};
        probe.result = {false, "порт 1433: Connection refused"};
    }
    test::ScriptedPinger pinger;
    test::ScriptedProbe probe;
};

QColor textColour(QCheckBox& box) { return box.palette().color(QPalette::WindowText); }

TEST_F(DiagWindowTest, ColoursEachBoxByItsLastResult)
{
    TFDiag window(context);
    window.setNetworkProbes(&pinger, &probe);
    window.show();
    EXPECT_EQ(window.transport().text(), QStringLiteral("Проверка подключения tr.test (транспорт)"));
    EXPECT_TRUE(window.publicSite().isChecked() && window.central().isChecked() && window.transport().isChecked());
    window.runChecks();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(textColour(window.publicSite()), QColor(0, 255, 0));
    EXPECT_EQ(textColour(window.central()), QColor(255, 0, 0));  // pinged, but no SQL Server
    EXPECT_EQ(textColour(window.transport()), QColor(255, 0, 0));
    const auto first = window.log().lines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "Пингуем Яндекс...");
    window.runChecks();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.log().lines().size(), first.size() * 2);
}

}  // namespace
}  // namespace zt
