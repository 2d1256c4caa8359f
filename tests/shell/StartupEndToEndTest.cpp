#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/AppServices.h"
#include "app/ShippedAssets.h"
#include "app/Windows.h"
#include "config/core/EventLog.h"
#include "config/core/LocalBaseConnection.h"
#include "config/ui/TFSettings.h"
#include "LocalBaseJet.h"
#include "dbservice/core/LocalBasePane.h"
#include "dbservice/ui/TFBaseBackUp.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "dbservice/ui/TFLocalBase.h"
#include "localbase/LocalBaseCreator.h"
#include "notify/ui/TFNews.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "shell/core/ProgramVersion.h"
#include "shell/core/StartupStages.h"
#include "shell/ui/TFDialog.h"
#include "shell/ui/TFFirstStart.h"
#include "shell/ui/TFLogo.h"
#include "shell/ui/TFMain.h"
#include "support/TempFolder.h"
#include "widgets/LogPane.h"
#include "widgets/ModuleWindow.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

constexpr int WaitMs = 15000;

// Top-level windows of a class, by the class name the stage table gives.
std::vector<QWidget*> windowsOfClass(std::string_view windowClass)
{
    const QByteArray name = "zt::" + QByteArray(windowClass.data(), static_cast<qsizetype>(windowClass.size()));
    std::vector<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (name == widget->metaObject()->className())
            found.push_back(widget);
    return found;
}

// The windows whose making is part of the start-up's work; every other window waits for
// its first use.
bool builtAtStartUp(std::string_view windowClass)
{
    return windowClass == "TFMain" || windowClass == "TFDialog" || windowClass == "TFSettings" ||
           windowClass == "TFUpdate" || windowClass == "TFLocalBase";
}

QString textOf(QWidget& window, const char* name)
{
    auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

class NoPane : public LocalBasePane {
public:
    void addLine(const std::string&) override {}
    void replaceContent(const std::vector<std::string>&) override {}
};

// The program with its real adapters over a temporary program folder; quitting is recorded.
class StartupEndToEnd : public testing::Test {
protected:
    StartupEndToEnd() { windows.createProgramEntryWindows(); }

    // The settings file, and the local database brought up to date beforehand: in the local
    // mode the upgrade's first messages would find no LocalLog and each ask for a dialog.
    void writeSettingsFile()
    {
        // Local developer mode: the access check at start-up needs no server.
        folder.write("Settings.ini", "ProfileDefault=Default\r\nSoundOn=0\r\nLevelAccess=RYTP\r\n");
        if (std::filesystem::exists(folder / LocalBaseConnection::FileName))
            return;
        LocalBaseCreator::createFromScript(ZT_LOCALBASE_SCRIPT, folder / LocalBaseConnection::FileName);
        NoPane pane;
        LocalBaseSchema(services.context(), pane, services.context().events).upgrade();
    }
    void start() { windows.FLogo->show(); }
    // From now on every message dialog is answered with its left button; its text is kept.
    void answerDialogs()
    {
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            if (windows.FDialog && windows.FDialog->isVisible()) {
                dialogs << windows.FDialog->findChild<QPlainTextEdit*>(QStringLiteral("Message"))->toPlainText();
                QTest::mouseClick(windows.FDialog->findChild<QAbstractButton*>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
            }
        });
        answerer.start(10);
    }

    test::TempFolder folder;
    AppServices services{folder.path()};
    bool quitRequested = false;
    Windows windows{services, [this] { quitRequested = true; }};
    QStringList dialogs;
    QTimer answerer;
};

TEST_F(StartupEndToEnd, WithSettingsEveryWindowIsCreatedAndTheMainWindowShown)
{
    writeSettingsFile();
    start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    for (const StartupStage& stage : StartupStages::all()) {
        if (stage.createsWindow()) {
            EXPECT_EQ(windowsOfClass(stage.windowClass).size(), builtAtStartUp(stage.windowClass) ? 1u : 0u)
                << stage.windowClass;
        }
    }
    EXPECT_TRUE(windowsOfClass("TFUsers").empty()) << "built on first use";
    windows.createAllWindows();
    for (const StartupStage& stage : StartupStages::all()) {
        if (!stage.createsWindow())
            continue;
        const auto found = windowsOfClass(stage.windowClass);
        ASSERT_EQ(found.size(), 1u) << stage.windowClass;
        EXPECT_EQ(found.front()->windowTitle().toStdString(), stage.caption) << stage.windowClass;
    }
    EXPECT_EQ(windowsOfClass("TFCalcUploadDC").front()->windowTitle(), QStringLiteral("Подсчет отданного контента"));
    EXPECT_EQ(windowsOfClass("TFUsers").front()->windowTitle(), QStringLiteral("Управление пользователями"));
    EXPECT_EQ(windowsOfClass("TFADLSearch").front()->windowTitle(), QStringLiteral("Управление файлом ADLSearch.xml"));
    EXPECT_TRUE(windowsOfClass("TFFirstStart").empty());

    TFLogo& logo = *windows.FLogo;
    EXPECT_EQ(logo.windowTitle(), QStringLiteral("Загрузка..."));
    EXPECT_EQ(textOf(logo, "Log"), QStringLiteral("Инициализация..."));
    EXPECT_EQ(textOf(logo, "Version"), QStringLiteral("Версия: ") + QString::fromLatin1(ProgramVersion));
    EXPECT_FALSE(logo.findChild<QWidget*>(QStringLiteral("ProgressCover"))->isVisible());
    // The settings window, created after the main window, wrote into MainLog.
    const auto mainLog = windows.FMain->mainLog().lines();
    EXPECT_NE(std::ranges::find(mainLog, "Чтение настроек..."), mainLog.end());

    EXPECT_TRUE(QTest::qWaitFor([&] { return !logo.isVisible(); }, WaitMs)) << "the splash hides after its timer";
    EXPECT_FALSE(quitRequested);
}

TEST_F(StartupEndToEnd, ClosingAModuleWindowShowsTheMainWindowAgain)
{
    writeSettingsFile();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    windows.FMain->hide();
    ModuleWindow* module = windows.ensure(windows.FBaseBackUp);
    ASSERT_NE(module, nullptr);
    module->show();
    const auto controls = module->findChildren<QWidget*>().size();
    module->close();

    EXPECT_FALSE(module->isVisible());
    EXPECT_TRUE(windows.FMain->isVisible());
    // Hidden, it gives back its native window and back buffer, and keeps its controls.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !module->testAttribute(Qt::WA_WState_Created); }, WaitMs));
    module->show();
    EXPECT_TRUE(module->isVisible());
    EXPECT_NE(module->windowHandle(), nullptr);
    EXPECT_EQ(module->findChildren<QWidget*>().size(), controls);
    module->close();
}

TEST_F(StartupEndToEnd, StartedWindowsShareTheDialogAndTheMainLog)
{
    writeSettingsFile();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    services.context().mainLog.addLine("Строка для главного лога");
    EXPECT_EQ(windows.FMain->mainLog().lines().back(), "Строка для главного лога");

    QTimer::singleShot(0, [this] {
        QTest::mouseClick(windows.FDialog->findChild<QAbstractButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    EXPECT_EQ(services.context().dialogs.showDialog({"Сообщение", DialogIcon::Info, {"Готово"}, "", "", "OK"}), 1);
}

// The event log every module reaches through its context: in the local operating mode an
// entry lands in LocalLog of the base the start-up upgraded, and its statement in the
// local-database window's pane.
TEST_F(StartupEndToEnd, EventLogOfTheContextWritesLocalLogInLocalMode)
{
    writeSettingsFile();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));
    ASSERT_NE(windows.FLocalBase, nullptr);
    EXPECT_EQ(windows.FLocalBase->findChild<QLabel*>(QStringLiteral("BaseBuild"))->text(), QStringLiteral("9"));

    ASSERT_EQ(services.context().session.operatingMode, "Локальная") << "set by the access check";
    services.context().events.sendlog("Проверка журнала событий");

    SqliteSqlClient local;
    const auto stored = local.open(LocalBaseConnection::connectionString(folder.path()),
                                   "SELECT LogText, Program FROM LocalLog");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0].text(), "Проверка журнала событий");
    EXPECT_EQ(stored.rows[0][1].text(), std::string(EventLog::ApplicationTitle) + " ver. " + ProgramVersion);
    QCoreApplication::processEvents();
    const auto pane = windows.FLocalBase->log().lines();
    EXPECT_NE(std::ranges::find(pane, "\t\t  INSERT INTO LocalLog"), pane.end());
}

// A program folder copied from a Windows installation: LocalBase.mdb is a Jet file. It is
// imported at the local-database window's creation, the dialog says what was carried over,
// and the window shows the imported base's version.
TEST_F(StartupEndToEnd, AJetLocalBaseIsImportedAndTheImportShown)
{
    jetgen::writeJetFile(folder / LocalBaseConnection::FileName, jetgen::localBaseJet());
    writeSettingsFile();
    answerDialogs();

    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    ASSERT_EQ(dialogs.size(), 1) << dialogs.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(dialogs.front().startsWith(QStringLiteral("Локальная база \"LocalBase.mdb\" была в формате Microsoft "
                                                          "Access (Jet 4")));
    EXPECT_TRUE(dialogs.front().contains(QStringLiteral("LocalLog — 40")));
    EXPECT_EQ(windows.FLocalBase->findChild<QLabel*>(QStringLiteral("BaseBuild"))->text(), QStringLiteral("9"));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        kept += entry.path().filename().string().rfind("LocalBase.jet-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(kept, 1);
}

// A Jet file that cannot be read is reported, left as it was, and the program goes on as
// without a local base.
TEST_F(StartupEndToEnd, AnUnreadableJetLocalBaseIsReportedAndLeftAsItWas)
{
    jetgen::writeJetFile(folder / "whole.mdb", jetgen::localBaseJet());
    const std::string whole = folder.read("whole.mdb");
    std::filesystem::remove(folder / "whole.mdb");
    folder.write(LocalBaseConnection::FileName, whole.substr(0, whole.size() / 2));
    writeSettingsFile();
    answerDialogs();

    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    ASSERT_GE(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front().startsWith(QStringLiteral("Не удалось перенести локальную базу \"LocalBase.mdb\"")));
    EXPECT_TRUE(dialogs.front().contains(QStringLiteral("файл повреждён"))) << dialogs.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(folder.read(LocalBaseConnection::FileName), whole.substr(0, whole.size() / 2));
    for (QAction* action : windows.FMain->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Локальная база...")) {
            action->setEnabled(true);  // as the sign-in enables the actions of the level
            EXPECT_FALSE(action->isEnabled());
        }
}

// Without LocalBase.mdb the local-database window says so at its creation and the main
// window's "Локальная база..." cannot be used.
TEST_F(StartupEndToEnd, WithoutTheLocalBaseItsActionIsDisabled)
{
    writeSettingsFile();
    std::filesystem::remove(folder / LocalBaseConnection::FileName);
    answerDialogs();

    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front().startsWith(QStringLiteral("Файл локальной базы \"LocalBase.mdb\" не найден")));
    int found = 0;
    for (QAction* action : windows.FMain->findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Локальная база...")) {
            ++found;
            action->setEnabled(true);  // as the sign-in enables the actions of the level
            EXPECT_FALSE(action->isEnabled());
        }
    }
    EXPECT_GE(found, 1);
}

// A program folder made by hand (or named by ZARVEL_HOME) holds no skin and no sounds: the
// start-up puts the shipped ones in, so the windows get their pictures and no skin
// failure is reported, neither for a folder with only the settings nor for an empty one.
class StartupOnABareFolder : public StartupEndToEnd {
protected:
    StartupOnABareFolder()
    {
        QObject::connect(&dialogWatch, &QTimer::timeout, [this] {
            if (windows.FDialog && windows.FDialog->isVisible()) {
                dialogs << windows.FDialog->findChild<QPlainTextEdit*>(QStringLiteral("Message"))->toPlainText();
                QTest::mouseClick(windows.FDialog->findChild<QAbstractButton*>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
            }
        });
        dialogWatch.start(10);
    }

    void expectShippedFilesAndNoSkinFailure()
    {
        EXPECT_FALSE(ShippedAssets::files().empty());
        for (const auto& file : ShippedAssets::files())
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
        EXPECT_TRUE(std::filesystem::exists(folder / "Skins" / "Skin_Default.ini"));
        EXPECT_TRUE(std::filesystem::exists(folder / "Sound" / "MAX_Begin.wav"));
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QStringLiteral("\n---\n")).toStdString();
        for (const auto& line : windows.FMain->mainLog().lines()) {
            EXPECT_EQ(line.find("Не удалось применить скин"), std::string::npos) << line;
            EXPECT_EQ(line.find("Не удалось загрузить из скина"), std::string::npos) << line;
        }
    }

    QTimer dialogWatch;
    QStringList dialogs;
};

TEST_F(StartupOnABareFolder, WithOnlySettingsTheMainWindowHasItsPictures)
{
    writeSettingsFile();
    folder.write("Settings.ini", "ProfileDefault=Default\r\nSoundOn=0\r\nLevelAccess=RYTP\r\nSkinDefault=Default\r\n");
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));

    expectShippedFilesAndNoSkinFailure();
    int pictured = 0;
    for (const PictureButton* button : windows.FMain->findChildren<PictureButton*>()) {
        if (!button->isVisible())
            continue;
        EXPECT_FALSE(button->picture().isNull()) << button->objectName().toStdString();
        ++pictured;
    }
    EXPECT_GT(pictured, 0);
}

TEST_F(StartupOnABareFolder, AnEmptyFolderGetsTheSkinBeforeTheWizard)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FFirstStart && windows.FFirstStart->isVisible(); }, WaitMs));

    expectShippedFilesAndNoSkinFailure();
}

// A skin the user changed is kept: only missing files are put in.
TEST(ShippedAssets, KeepsFilesThatAreThere)
{
    test::TempFolder folder;
    folder.write("Skins/Skin_Default.ini", "Mine");
    const auto outcome = ShippedAssets::installMissing(folder.path());
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(folder.read("Skins/Skin_Default.ini"), "Mine");
    EXPECT_EQ(outcome.installed.size(), ShippedAssets::files().size() - 1);
    EXPECT_TRUE(ShippedAssets::installMissing(folder.path()).installed.empty()) << "nothing is missing any more";
}

TEST(ShippedAssets, AFolderThatCannotTakeThemIsReportedFileByFile)
{
    test::TempFolder temp;
    const auto notAFolder = temp.write("program", "");
    const auto outcome = ShippedAssets::installMissing(notAFolder);
    EXPECT_TRUE(outcome.installed.empty());
    ASSERT_EQ(outcome.failures.size(), ShippedAssets::files().size());
    EXPECT_NE(outcome.failures.front().find(notAFolder.string()), std::string::npos) << outcome.failures.front();
}

TEST_F(StartupEndToEnd, WithoutSettingsTheWizardIsShownAndNoLaterWindowExists)
{
    start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FFirstStart && windows.FFirstStart->isVisible(); }, WaitMs));

    for (const StartupStage& stage : StartupStages::all()) {
        if (!stage.createsWindow())
            continue;
        const bool built = stage.number <= StartupStages::SettingsStage && builtAtStartUp(stage.windowClass);
        const std::size_t expected = built ? 1u : 0u;
        EXPECT_EQ(windowsOfClass(stage.windowClass).size(), expected) << stage.windowClass;
    }
    EXPECT_EQ(windows.FFirstStart->windowTitle(),
              QStringLiteral("Первый запуск программы \"Зарвел-Информационный комплекс\""));
    EXPECT_FALSE(windows.FMain->isVisible());
    EXPECT_TRUE(windows.FLogo->isVisible());
    EXPECT_EQ(textOf(*windows.FLogo, "Log"), QStringLiteral("Инициализация..."));
    EXPECT_EQ(windows.FLogo->sequence().counter(), StartupStages::SettingsStage);
    EXPECT_EQ(windows.FLogo->findChild<QWidget*>(QStringLiteral("ProgressCover"))->width(),
              ProgressStrip::coverAt(5).width);
}

TEST_F(StartupEndToEnd, WizardFinishingResumesWithAFreshSettingsWindow)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FFirstStart && windows.FFirstStart->isVisible(); }, WaitMs));
    const TFSettings* first = windows.FSettings.get();

    writeSettingsFile();
    windows.FFirstStart->finish();

    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain->isVisible(); }, WaitMs));
    EXPECT_FALSE(windows.FFirstStart->isVisible());
    EXPECT_NE(windows.FSettings.get(), first);
    QTest::qWait(0);  // lets the replaced settings window be deleted
    EXPECT_EQ(windowsOfClass("TFSettings").size(), 1u);
    windows.createAllWindows();
    for (const StartupStage& stage : StartupStages::all()) {
        if (stage.createsWindow()) {
            EXPECT_EQ(windowsOfClass(stage.windowClass).size(), 1u) << stage.windowClass;
        }
    }
}

TEST_F(StartupEndToEnd, PendingUpdateStartsTheUpdaterAndCreatesNoStageWindow)
{
    writeSettingsFile();
    folder.write("Update.now", "");
    folder.write("ZarvelIK.zip", "the release");
    const auto updater =
        folder.write("zarvel-updater", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/updater-ran\"\n");
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
    services.context().executableFolder = folder.path();

    start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return quitRequested; }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(folder / "updater-ran"); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !folder.read("updater-ran").empty(); }, WaitMs));
    EXPECT_NE(folder.read("updater-ran").find("--wait-pid " + std::to_string(QCoreApplication::applicationPid())),
              std::string::npos)
        << folder.read("updater-ran");
    EXPECT_EQ(windows.FMain, nullptr);
    EXPECT_TRUE(windowsOfClass("TFMain").empty());
    EXPECT_EQ(windows.all().size(), 1u) << "the splash window alone";
}

// A profile name longer than a file name may be used to leave the splash hanging without
// a word: the start-up now says which file and why, and the main window comes up.
TEST_F(StartupEndToEnd, AProfileNameTooLongForAFileIsReportedAndTheStartUpFinishes)
{
    writeSettingsFile();
    const std::string name(300, 'p');
    folder.write("Settings.ini", "ProfileDefault=" + name + "\r\nSoundOn=0\r\nLevelAccess=RYTP\r\n");
    answerDialogs();

    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs))
        << dialogs.join(QStringLiteral("\n---\n")).toStdString();

    ASSERT_EQ(dialogs.size(), 1) << dialogs.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(dialogs.front().contains(QString::fromStdString("Profile_" + name + ".ini"))) << dialogs.front().toStdString();
    EXPECT_TRUE(dialogs.front().contains(QStringLiteral("File name too long"))) << dialogs.front().toStdString();
    EXPECT_NE(windows.ensure(windows.FNews), nullptr) << "every stage ran";
    EXPECT_EQ(services.context().session.operatingMode, "Локальная");
}

// The program's own wiring: an address that nothing on the machine can open ends in the
// message dialog, which names it.
TEST_F(StartupEndToEnd, AnAddressWithoutABrowserEndsInTheMessageDialog)
{
    writeSettingsFile();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));
    dynamic_cast<ProcessLauncher&>(services.context().launcher).setOpener((folder / "no-xdg-open").string());
    answerDialogs();

    EXPECT_FALSE(services.context().launcher.openDocument("https://help.zarvel.example/donate"));

    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front().contains(QStringLiteral("не найден браузер"))) << dialogs.front().toStdString();
    EXPECT_TRUE(dialogs.front().contains(QStringLiteral("https://help.zarvel.example/donate")));
}

}  // namespace
}  // namespace zt
