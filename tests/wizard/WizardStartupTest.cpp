// A first start of the whole program, with its own wiring and adapters, against the TDS
// stand-in answering as the demo branch: the splash stops for want of Settings.ini, the
// wizard is filled in by the buttons a user presses, and the start-up then completes
// with the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/AppServices.h"
#include "app/Windows.h"
#include "common/TextFile.h"
#include "content/ui/TFFastDownLoad.h"
#include "config/ui/TFSettings.h"
#include "shell/ui/TFDialog.h"
#include "shell/ui/TFFirstStart.h"
#include "shell/ui/TFLogo.h"
#include "shell/ui/TFMain.h"
#include "support/TempFolder.h"
#include "widgets/LogPane.h"
#include "tdsstandin/StandinProcess.h"

namespace zt {
namespace {

constexpr int WaitMs = 30000;

class WizardStartup : public testing::Test {
protected:
    WizardStartup()
    {
        // A new program folder: no settings; the program puts in the skin and sounds it ships.
        const std::string server = "127.0.0.1," + std::to_string(standin.port());
        folder.write("Addresses.ini", "WebHost=http://127.0.0.1:9\r\nIntranetServer=" + server + "\r\n");
        serverText = QString::fromStdString(server);
        windows.createProgramEntryWindows();
        // Any message dialog is noted and answered with its left button, so that an
        // unexpected one fails the test instead of waiting for a user.
        QObject::connect(&dialogWatch, &QTimer::timeout, [this] {
            // The automatic update check finds a newer version on the demo server, and the
            // download site does not answer: its window stays open with its log until closed.
            if (windows.FFastDownLoad && windows.FFastDownLoad->isVisible() && !windows.FFastDownLoad->isBusy() &&
                !windows.FFastDownLoad->log().lines().empty())
                windows.FFastDownLoad->close();
            if (!windows.FDialog || !windows.FDialog->isVisible())
                return;
            dialogs.push_back(windows.FDialog->findChild<QPlainTextEdit*>(QStringLiteral("Message"))->toPlainText());
            QTest::mouseClick(windows.FDialog->findChild<QAbstractButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        dialogWatch.start(50);
    }

    void click(const char* name)
    {
        auto* button = windows.FFirstStart->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(const char* name, const QString& text)
    {
        auto* edit = windows.FFirstStart->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        edit->insert(text);
    }
    QRadioButton& radio(const QString& caption)
    {
        for (auto* button : windows.FFirstStart->findChildren<QRadioButton*>())
            if (button->text() == caption)
                return *button;
        throw std::runtime_error("no radio button " + caption.toStdString());
    }

    test::StandinProcess standin{{std::filesystem::path(ZT_DEMO_SQL_DIR)}};
    test::TempFolder folder;
    AppServices services{folder.path()};
    Windows windows{services.context(), services.dialogs(), services.mainLog(), [] {}};
    QTimer dialogWatch;
    QStringList dialogs;
    QString serverText;
};

TEST_F(WizardStartup, AFirstStartGoesThroughTheWizardToTheMainWindow)
{
    windows.FLogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FFirstStart && windows.FFirstStart->isVisible(); }, WaitMs));

    click("Next0");
    type("Server", serverText);
    type("Login", QStringLiteral("sa"));
    type("Password", QStringLiteral("demo"));
    click("TestButton");
    ASSERT_EQ(windows.FFirstStart->findChild<QPushButton*>(QStringLiteral("TestButton"))->text(), QStringLiteral("Успех"))
        << standin.diagnostics();
    click("Next1");
    type("ContentPath", QString::fromStdString((folder / "Content/internal").string()));
    click("Next2");
    radio(QStringLiteral("Через VSAT \"Zivozi\"")).click();
    click("Next3");
    click("Next4");
    click("SaveButton");

    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs))
        << dialogs.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_FALSE(windows.FFirstStart->isVisible());
    EXPECT_TRUE(windows.FLogo->sequence().allStagesDone());
    // The update check at start-up (CheckUpdate 2 by default) finds the demo's newer
    // version and cannot download it; a fresh installation has no local database yet, and
    // says so; nothing else is reported.
    ASSERT_EQ(dialogs.size(), 2) << dialogs.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(dialogs[0].startsWith(QStringLiteral("Не удалось скачать обновление.")));
    EXPECT_TRUE(dialogs[0].contains(QStringLiteral("HTTP://127.0.0.1:9/ZarvelIK/ZarvelIK.zip"))) << dialogs[0].toStdString();
    EXPECT_TRUE(dialogs[1].startsWith(QStringLiteral("Файл локальной базы \"LocalBase.mdb\" не найден")));

    const auto settings = TextFile::readLines(folder / "Settings.ini");
    EXPECT_EQ(settings.at(0), "UserID=7305");
    EXPECT_NE(std::find(settings.begin(), settings.end(), "LevelAccess=1"), settings.end());
    EXPECT_NE(std::find(settings.begin(), settings.end(), "CheckVersionBase=1"), settings.end());
    const auto profile = TextFile::readLines(folder / "Profiles/Profile_Default.ini");
    EXPECT_EQ(profile.at(0), "ContingentF=Data Source=" + serverText.toStdString() + ";User ID=sa;Password=demo;");
    EXPECT_EQ(services.context().session.filialId, "305");
}

}  // namespace
}  // namespace zt
