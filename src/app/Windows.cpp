#include "app/Windows.h"

#include "app/FastDownloadFetcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <type_traits>

#include "academic/ui/TFAccessRORUD.h"
#include "academic/ui/TFAnketa.h"
#include "academic/ui/TFCreateIndPlan.h"
#include "academic/ui/TFCurriculum.h"
#include "academic/ui/TFISCOAMarks.h"
#include "academic/ui/TFIndPlan.h"
#include "academic/ui/TFListLesson.h"
#include "content/core/DownloadList.h"
#include "academic/ui/TFMarkProgress.h"
#include "academic/ui/TFPay.h"
#include "academic/ui/TFPrintPay.h"
#include "academic/ui/TFScannerSessionRORUD.h"
#include "academic/ui/TFThemeCurs.h"
#include "academic/ui/TFTracertMark.h"
#include "academic/ui/TFWaitingList.h"
#include "app/AppServices.h"
#include "app/ChainHooks.h"
#include "app/StartupProbe.h"
#include "config/ui/TFChooseFilial.h"
#include "config/ui/TFChoosePath.h"
#include "config/ui/TFKeyFilial.h"
#include "config/ui/TFLog.h"
#include "config/ui/TFSettings.h"
#include "config/ui/TFUsers.h"
#include "config/ui/WindowSkin.h"
#include "content/ui/TFADLSearch.h"
#include "content/ui/TFCalcUploadDC.h"
#include "content/ui/TFContent.h"
#include "content/ui/TFFTPISOT.h"
#include "content/ui/TFFTPSend.h"
#include "content/ui/TFFastDownLoad.h"
#include "content/ui/TFLibary.h"
#include "content/ui/TFNameProduct.h"
#include "content/ui/TFRequest.h"
#include "content/ui/TFSyncContent.h"
#include "dbservice/ui/TFAppVersion.h"
#include "dbservice/ui/TFBaseBackUp.h"
#include "dbservice/ui/TFBaseVersion.h"
#include "dbservice/ui/TFDiag.h"
#include "dbservice/ui/TFErrorLogZarvelStudent.h"
#include "dbservice/ui/TFLocalBase.h"
#include "dbservice/ui/TFRescueLogins.h"
#include "dbservice/ui/TFRestoreBase.h"
#include "dbservice/ui/TFTransportLog.h"
#include "dbservice/ui/TFTransportPackage.h"
#include "dbservice/ui/TFUpdate.h"
#include "notify/ui/TFMessages.h"
#include "platform/Dialogs.h"
#include "notify/ui/TFNews.h"
#include "shell/ui/QtDialogs.h"
#include "shell/ui/TFAbout.h"
#include "shell/ui/TFDialog.h"
#include "shell/ui/TFFirstStart.h"
#include "shell/ui/TFLogo.h"
#include "shell/ui/MainSignInBox.h"
#include "shell/ui/TFMain.h"
#include "widgets/LogPane.h"
#include "widgets/ModuleWindow.h"

namespace zt {

Windows::Windows(AppContext& context, QtDialogs& dialogs, ForwardingLogSink& mainLog, std::function<void()> quit)
    : context_(context), dialogs_(dialogs), mainLog_(mainLog), quit_(std::move(quit)),
      chainHooks_(std::make_unique<ChainHooks>(*this))
{
    if (!quit_)
        quit_ = [] { QCoreApplication::exit(0); };
}

Windows::Windows(AppServices& services, std::function<void()> quit)
    : Windows(services.context(), services.dialogs(), services.mainLog(), std::move(quit))
{
    localBasePane_ = &services.localBasePane();
    pinger_ = &services.pinger();
    tcp_ = &services.tcp();
}

Windows::~Windows()
{
    if (FMain)
        FMain->setChainHooks(nullptr);
    dialogs_.attach(nullptr);
    mainLog_.attach(nullptr);
    if (localBasePane_)
        localBasePane_->attach(nullptr);
}

// A window made again (the settings window after the first-start wizard) replaces the
// earlier one, which is deleted once control is back in the event loop.
template <class Window, class... Extra>
void Windows::create(std::unique_ptr<Window>& slot, Extra&&... extra)
{
    auto fresh = std::make_unique<Window>(context_, std::forward<Extra>(extra)...);
    if constexpr (std::is_base_of_v<ModuleWindow, Window>) {
        fresh->setOnClosed([this] { showMainAgain(); });
        fresh->setSkinHook(WindowSkin::hook(context_));
    }
    registerWindow(fresh.get(), slot.get());
    if (slot)
        slot.release()->deleteLater();
    slot = std::move(fresh);
}

void Windows::registerWindow(QWidget* fresh, QWidget* replaced)
{
    if (auto old = std::ranges::find(made_, replaced); replaced && old != made_.end())
        *old = fresh;
    else
        made_.push_back(fresh);
}

void Windows::createProgramEntryWindows()
{
    FLogo = std::make_unique<TFLogo>(context_, *this);
    registerWindow(FLogo.get(), nullptr);
    create(FCalcUploadDC);
    create(FUsers);
    create(FADLSearch);
}

void Windows::createStageWindow(const StartupStage& stage)
{
    switch (stage.number) {
    case 1:
        create(FMain);
        mainLog_.attach(&FMain->mainLog());
        break;
    case 2:
        create(FDialog);
        dialogs_.attach(FDialog.get());
        break;
    default:
        createModuleWindow(stage.number);
    }
}

void Windows::createUpdate()
{
    if (!updateFetcher_)
        updateFetcher_ = std::make_unique<FastDownloadFetcher>([this] { return FFastDownLoad.get(); });
    create(FUpdate, *updateFetcher_, quit_);
}

void Windows::createModuleWindow(int stage)
{
    switch (stage) {
    case 3: create(FBaseBackUp); break;
    case 4:
        create(FFastDownLoad);
        FFastDownLoad->setOnClosed({});  // a modal helper of other windows: they stay in front
        break;
    case 5:
        create(FSettings);
        connectSettingsToMain();
        break;
    case 6: create(FSyncContent); break;
    case 7: create(FFTPSend); break;
    case 8: create(FErrorLogZarvelStudent); break;
    case 9: create(FAbout); break;
    case 10: create(FIndPlan); break;
    case 11: createISCOAMarks(); break;
    case 12: createUpdate(); break;
    case 14: create(FKeyFilial); break;
    case 15: create(FMarkProgress); break;
    case 16:
        create(FFTPISOT);
        connectDownloadToDistribution();
        break;
    case 17:
        create(FListLesson);
        if (localBasePane_)
            FListLesson->setLocalBaseLog(*localBasePane_);
        // The report's product list replaces the download module's list; the download
        // itself is left to the user.
        if (context_.downloadList) {
            DownloadList* list = context_.downloadList;
            FListLesson->setProductHandOver(
                [list](const std::vector<std::string>& archives) { list->replaceWithProducts(archives, false); });
        }
        break;
    case 18: create(FTracertMark); break;
    case 19: create(FLibary); break;
    case 20: create(FPay); break;
    case 21: create(FBaseVersion); break;
    case 22: create(FContent); break;
    case 23: create(FPrintPay); break;
    case 24: create(FThemeCurs); break;
    case 26: createLocalBase(); break;
    case 27: create(FChooseFilial); break;
    case 29: create(FLog); break;
    case 30: create(FAnketa); break;
    case 31:
        create(FDiag);
        FDiag->setNetworkProbes(pinger_, tcp_);
        break;
    case 32: create(FRescueLogins); break;
    case 33: create(FWaitingList); break;
    case 34: create(FNameProduct); break;
    case 35: create(FCreateIndPlan); break;
    case 36: create(FMessages); break;
    case 37:
        create(FRequest);
        if (localBasePane_)
            FRequest->setLocalBaseLog(*localBasePane_);
        break;
    case 38: create(FTransportLog); break;
    case 39: create(FTransportPackage); break;
    case 40:
        create(FAppVersion);
        if (localBasePane_)
            FAppVersion->setLocalBaseLog(*localBasePane_);
        break;
    case 41:
        create(FRestoreBase);
        FRestoreBase->setRightsRepair(FRescueLogins.get());
        break;
    case 43:
        create(FChoosePath);
        if (FRestoreBase)
            FRestoreBase->setPathChooser([chooser = FChoosePath.get()] { return chooser->choosePath(); });
        break;
    case 44: create(FAccessRORUD); break;
    case 45: create(FScannerSessionRORUD); break;
    case 46: create(FCurriculum); break;
    case 47: create(FNews); break;
    default: break;  // stages 13, 25, 28 and 42 create no window
    }
}

void Windows::createLocalBase()
{
    create(FLocalBase);
    if (localBasePane_)
        localBasePane_->attach(&FLocalBase->log());
    QObject::connect(FLocalBase.get(), &TFLocalBase::localBaseMissing, FLocalBase.get(),
                     [this] { disableLocalBaseAction(); });
    FLocalBase->prepareAtStartup();
}

// Closing the testing-session viewer replaces it by a fresh window, so the next opening
// starts from its initial settings; the main window's action then opens the fresh one.
void Windows::createISCOAMarks()
{
    create(FISCOAMarks);
    FISCOAMarks->setOnClosed([this] {
        showMainAgain();
        createISCOAMarks();
        if (FMain)
            FMain->setActionWindow(8, FISCOAMarks.get());
    });
}

// Found by its caption, whichever menu or tool bar holds it. It stays disabled for the
// run: enabling the actions a level allows at sign-in does not bring it back.
void Windows::disableLocalBaseAction()
{
    if (!FMain)
        return;
    for (QAction* action : FMain->findChildren<QAction*>()) {
        if (action->text() != QStringLiteral("Локальная база..."))
            continue;
        action->setEnabled(false);
        QObject::connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
            if (enabled)
                action->setEnabled(false);
        });
    }
}

void Windows::showMainWindow()
{
    connectMainActions();
    FMain->show();
    if (FMain->signInBox().isVisible())
        FMain->signInBox().password()->setFocus();
    StartupProbe::mainWindowShown(*FMain);
}

void Windows::connectSettingsToMain()
{
    TFSettings* settings = FSettings.get();
    QObject::connect(settings, &TFSettings::accessChecked, FMain.get(),
                     [this, settings] { presentAccessCheck(settings->lastAccessCheck()); });
    FMain->setReCheck([this] { FSettings->runAccessCheck(); });
    presentAccessCheck(settings->lastAccessCheck());
}

void Windows::presentAccessCheck(const AccessCheckResult& result)
{
    FMain->presentAccessCheck(result);
    if (result.terminateApplication)
        quit_();
}

void Windows::connectMainActions()
{
    const std::pair<int, QWidget*> targets[] = {
        {1, FSettings.get()},       {2, FLog.get()},           {4, FUpdate.get()},
        {5, FMessages.get()},       {7, FErrorLogZarvelStudent.get()}, {8, FISCOAMarks.get()},
        {11, FSyncContent.get()},   {12, FFTPISOT.get()},      {13, FFTPSend.get()},
        {14, FIndPlan.get()},       {15, FBaseBackUp.get()},   {16, FRestoreBase.get()},
        {18, FRescueLogins.get()},  {20, FKeyFilial.get()},    {21, FBaseVersion.get()},
        {22, FMarkProgress.get()},  {24, FAbout.get()},        {25, FListLesson.get()},
        {30, FLibary.get()},        {31, FPay.get()},          {32, FContent.get()},
        {33, FPrintPay.get()},      {34, FThemeCurs.get()},    {35, FAnketa.get()},
        {36, FLocalBase.get()},     {37, FDiag.get()},         {38, FWaitingList.get()},
        {40, FCreateIndPlan.get()}, {42, FRequest.get()},      {43, FTransportLog.get()},
        {44, FTransportPackage.get()}, {46, FAppVersion.get()}, {49, FNews.get()},
        {50, FAccessRORUD.get()},   {51, FScannerSessionRORUD.get()}, {52, FCurriculum.get()},
        {53, FCalcUploadDC.get()},  {54, FADLSearch.get()},
    };
    for (const auto& [action, window] : targets)
        FMain->setActionWindow(action, window);
    FMain->setChainHooks(chainHooks_.get());
}

// The wizard is made afresh each time the start-up stops for want of a settings file.
void Windows::showFirstStart()
{
    create(FFirstStart);
    FFirstStart->setOnFinished([this] { FLogo->showAgain(); });
    FFirstStart->show();
}

void Windows::quitApplication()
{
    quit_();
}

// Before the message dialog exists (its own stage may be the one that failed) a plain
// message box says it.
void Windows::reportFailure(const std::vector<std::string>& lines)
{
    if (FDialog) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, lines);
        return;
    }
    QStringList text;
    for (const auto& line : lines)
        text << QString::fromStdString(line);
    QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), text.join(QLatin1Char('\n')));
}

// The download hands its files to the distribution window (one instance for the run: the
// main window's action refers to it).
void Windows::connectDownloadToDistribution()
{
    QObject::connect(FFTPISOT.get(), &TFFTPISOT::distributionRequested, FFTPISOT.get(), [this] {
        if (FSyncContent)
            FSyncContent->openForAutomaticDistribution();
    });
}

void Windows::showMainAgain()
{
    if (FMain)
        FMain->show();
}

}  // namespace zt
