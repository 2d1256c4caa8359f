/*
 * Owns and wires every window. Stages either create a window at once or defer a maker keyed by the
 * address of its slot, and ensure, onFirstUse and createAllWindows run those makers on demand.
 * create builds each window with the shared context, hooks module windows back to the main window
 * and the skin, records it in made_ and replaces any earlier instance. Stage 1 must come before
 * stage 5 and before the main window's actions are connected, since that wiring uses FMain. The
 * destructor detaches the dialogs, logs and chain hooks from windows that are about to be
 * destroyed.
 */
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
#include "config/core/WindowsPathReview.h"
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
    // The three-argument constructor leaves these null, so the network probes and the local-base
    // log reach later windows only through this one.
    localBasePane_ = &services.localBasePane();
    pinger_ = &services.pinger();
    tcp_ = &services.tcp();
}

// The adapters are held by reference and outlive this body; detaching them first keeps them from
// pointing into windows that the members destroy right after it.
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
    // The context always comes first; extra arguments follow it, as with the update window's
    // fetcher and quit function.
    auto fresh = std::make_unique<Window>(context_, std::forward<Extra>(extra)...);
    // Only module windows return to the main window when closed and take the skin hook.
    if constexpr (std::is_base_of_v<ModuleWindow, Window>) {
        fresh->setOnClosed([this] { showMainAgain(); });
        fresh->setSkinHook(WindowSkin::hook(context_));
    }
    // Registered before the old pointer is released, so registerWindow can still find the old
    // window in made_ and replace it.
    registerWindow(fresh.get(), slot.get());
    // Deleted later rather than now: the old window may be running the very handler that led here,
    // as the testing-session viewer's closing handler does.
    if (slot)
        slot.release()->deleteLater();
    slot = std::move(fresh);
}

template <class Window>
void Windows::defer(std::unique_ptr<Window>& slot, std::function<void()> make)
{
    // Keyed by the slot's address, the same key ensure passes; deferring a slot again replaces its
    // earlier maker.
    deferred_[&slot] = std::move(make);
}

template <class Window>
void Windows::defer(std::unique_ptr<Window>& slot)
{
    // The slot is a member of this object, so the reference captured here lives as long as the
    // maker.
    defer(slot, [this, &slot] { create(slot); });
}

void Windows::buildDeferred(const void* slot)
{
    const auto found = deferred_.find(slot);
    if (found == deferred_.end())
        return;
    // The maker is moved out and erased before it runs, so a nested ensure on a slot already built
    // or being built finds no entry and returns the slot as it stands, and makers that build other
    // windows through ensure change the map safely.
    const std::function<void()> make = std::move(found->second);
    deferred_.erase(found);
    make();
}

void Windows::createAllWindows()
{
    // Takes begin() afresh each time because a maker may build and erase other entries.
    while (!deferred_.empty())
        buildDeferred(deferred_.begin()->first);
}

template <class Window>
std::function<QWidget*()> Windows::onFirstUse(std::unique_ptr<Window>& slot)
{
    // Nothing is built until the returned function is called; each call returns the slot's current
    // window, which may be a newer instance.
    return [this, &slot]() -> QWidget* { return ensure(slot); };
}

void Windows::registerWindow(QWidget* fresh, QWidget* replaced)
{
    // Replacing keeps the window's place: [logo, main, viewer1] becomes [logo, main, viewer2]; a
    // null or unknown replaced window is appended.
    if (auto old = std::ranges::find(made_, replaced); replaced && old != made_.end())
        *old = fresh;
    else
        made_.push_back(fresh);
}

void Windows::createProgramEntryWindows()
{
    // Made directly rather than through create, so it gets no closing or skin hook and is
    // registered by hand.
    FLogo = std::make_unique<TFLogo>(context_, *this);
    registerWindow(FLogo.get(), nullptr);
    defer(FCalcUploadDC);
    defer(FUsers);
    defer(FADLSearch);
}

void Windows::createStageWindow(const StartupStage& stage)
{
    switch (stage.number) {
    case 1:
        create(FMain);
        // The main log is routed to the main window's pane only once that window exists.
        mainLog_.attach(&FMain->mainLog());
        break;
    case 2:
        create(FDialog);
        // From here on reportFailure sees FDialog and uses the dialog instead of a plain message
        // box.
        dialogs_.attach(FDialog.get());
        break;
    default:
        createModuleWindow(stage.number);
    }
}

void Windows::createUpdate()
{
    // The fetcher gets a function that builds the fast-download window through ensure when called,
    // so stage 4's deferral holds; the update window, if made again, reuses this fetcher.
    if (!updateFetcher_)
        updateFetcher_ = std::make_unique<FastDownloadFetcher>([this] { return ensure(FFastDownLoad); });
    create(FUpdate, *updateFetcher_, quit_);
}

// Stages 5 (the access check), 12 (the update check) and 26 (the local base's preparation)
// build their windows at once; the others defer theirs to the first use.
void Windows::createModuleWindow(int stage)
{
    switch (stage) {
    case 3: defer(FBaseBackUp); break;
    case 4:
        defer(FFastDownLoad, [this] {
            create(FFastDownLoad);
            FFastDownLoad->setOnClosed({});  // a modal helper of other windows: they stay in front
        });
        break;
    case 5:
        // Built at once: connectSettingsToMain presents the access check on the main window, which
        // stage 1 must already have created.
        create(FSettings);
        connectSettingsToMain();
        break;
    case 6: defer(FSyncContent); break;
    case 7:
        defer(FFTPSend, [this] {
            create(FFTPSend);
            // Both probes are null when this object was made with the three-argument constructor.
            FFTPSend->setNetworkProbes(pinger_, tcp_);
            connectOrdersToDistribution();
        });
        break;
    case 8: defer(FErrorLogZarvelStudent); break;
    case 9: defer(FAbout); break;
    case 10: defer(FIndPlan); break;
    case 11: defer(FISCOAMarks, [this] { createISCOAMarks(); }); break;
    case 12: createUpdate(); break;
    case 14: defer(FKeyFilial); break;
    case 15: defer(FMarkProgress); break;
    case 16:
        defer(FFTPISOT, [this] {
            create(FFTPISOT);
            connectDownloadToDistribution();
        });
        break;
    case 17: defer(FListLesson, [this] { createListLesson(); }); break;
    case 18: defer(FTracertMark); break;
    case 19: defer(FLibary); break;
    case 20: defer(FPay); break;
    case 21: defer(FBaseVersion); break;
    case 22: defer(FContent); break;
    case 23: defer(FPrintPay); break;
    case 24: defer(FThemeCurs); break;
    case 26: createLocalBase(); break;
    case 27: defer(FChooseFilial); break;
    case 29: defer(FLog); break;
    case 30: defer(FAnketa); break;
    case 31:
        defer(FDiag, [this] {
            create(FDiag);
            FDiag->setNetworkProbes(pinger_, tcp_);
        });
        break;
    case 32: defer(FRescueLogins); break;
    case 33: defer(FWaitingList); break;
    case 34: defer(FNameProduct); break;
    case 35: defer(FCreateIndPlan); break;
    case 36: defer(FMessages); break;
    case 37:
        defer(FRequest, [this] {
            create(FRequest);
            // Without the local-base pane (three-argument constructor) the request window gets no
            // local-base log.
            if (localBasePane_)
                FRequest->setLocalBaseLog(*localBasePane_);
        });
        break;
    case 38: defer(FTransportLog); break;
    case 39: defer(FTransportPackage); break;
    case 40:
        defer(FAppVersion, [this] {
            create(FAppVersion);
            if (localBasePane_)
                FAppVersion->setLocalBaseLog(*localBasePane_);
        });
        break;
    case 41: defer(FRestoreBase, [this] { createRestoreBase(); }); break;
    case 43: defer(FChoosePath); break;
    case 44: defer(FAccessRORUD); break;
    case 45: defer(FScannerSessionRORUD); break;
    case 46: defer(FCurriculum); break;
    case 47: defer(FNews); break;
    default: break;  // stages 13, 25, 28 and 42 create no window
    }
}

void Windows::createListLesson()
{
    create(FListLesson);
    if (localBasePane_)
        FListLesson->setLocalBaseLog(*localBasePane_);
    // The report's product list replaces the download module's list; the download
    // itself is left to the user.
    if (context_.downloadList) {
        // The pointer is read from the context once, when the report window is built, and captured
        // by value.
        DownloadList* list = context_.downloadList;
        FListLesson->setProductHandOver(
            [list](const std::vector<std::string>& archives) { list->replaceWithProducts(archives, false); });
    }
}

// The restore window repairs rights through the rights window and asks for folders through
// the folder chooser; both are built when it first needs them.
void Windows::createRestoreBase()
{
    create(FRestoreBase);
    // ensure builds the rights window together with this one, and passes null if stage 32 has not
    // run.
    FRestoreBase->setRightsRepair(ensure(FRescueLogins));
    FRestoreBase->setPathChooser([this] {
        TFChoosePath* chooser = ensure(FChoosePath);
        // With no chooser (stage 43 not reached) the chosen path is empty.
        return chooser ? chooser->choosePath() : std::string();
    });
}

void Windows::createLocalBase()
{
    create(FLocalBase);
    // The local-base pane forwards to this window's log from now on.
    if (localBasePane_)
        localBasePane_->attach(&FLocalBase->log());
    // Connected before prepareAtStartup, so a signal emitted during the preparation is not missed;
    // the window as context ends the connection with it.
    QObject::connect(FLocalBase.get(), &TFLocalBase::localBaseMissing, FLocalBase.get(),
                     [this] { disableLocalBaseAction(); });
    FLocalBase->prepareAtStartup();
}

// Closing the testing-session viewer replaces it by a fresh window, so the next opening
// starts from its initial settings; the main window's action then opens the fresh one.
void Windows::createISCOAMarks()
{
    create(FISCOAMarks);
    // This handler replaces the one create set, so it must show the main window itself; the nested
    // create then queues this instance for deletion.
    FISCOAMarks->setOnClosed([this] {
        showMainAgain();
        createISCOAMarks();
    });
}

// Found by its caption, whichever menu or tool bar holds it. It stays disabled for the
// run: enabling the actions a level allows at sign-in does not bring it back.
void Windows::disableLocalBaseAction()
{
    // Without the main window there is no action to disable.
    if (!FMain)
        return;
    for (QAction* action : FMain->findChildren<QAction*>()) {
        if (action->text() != QStringLiteral("Локальная база..."))
            continue;
        action->setEnabled(false);
        // Disables it again on every later enabling, whoever enables it; the action as context
        // ends the connection with the action.
        QObject::connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
            if (enabled)
                action->setEnabled(false);
        });
    }
}

void Windows::showMainWindow()
{
    // Connected before the first show, so the visible main window can already open its module
    // windows.
    connectMainActions();
    FMain->show();
    if (FMain->signInBox().isVisible())
        FMain->signInBox().password()->setFocus();
    // Installed after show, so the paint the probe waits for is still to come.
    StartupProbe::mainWindowShown(*FMain);
    // A program folder copied from Windows: its unmapped paths are named once, and the map opens.
    if (FSettings && WindowsPathReview(context_).noticeOnce())
        FSettings->showPathMap();
}

void Windows::connectSettingsToMain()
{
    TFSettings* settings = FSettings.get();
    // The main window as receiver ties the connection to it; the lambda reads lastAccessCheck
    // afresh at every signal.
    QObject::connect(settings, &TFSettings::accessChecked, FMain.get(),
                     [this, settings] { presentAccessCheck(settings->lastAccessCheck()); });
    // A re-check from the main window reruns the same check, whose signal then presents the new
    // result.
    FMain->setReCheck([this] { FSettings->runAccessCheck(); });
    // Presents at once any result the settings window already holds, since the connection did not
    // exist when it was created.
    presentAccessCheck(settings->lastAccessCheck());
}

void Windows::presentAccessCheck(const AccessCheckResult& result)
{
    FMain->presentAccessCheck(result);
    // A result that demands termination quits right after the main window has shown it.
    if (result.terminateApplication)
        quit_();
}

void Windows::connectMainActions()
{
    // Action numbers are paired with window slots; each window is built through ensure only when
    // the main window first asks for it.
    const std::pair<int, std::function<QWidget*()>> targets[] = {
        {1, onFirstUse(FSettings)},        {2, onFirstUse(FLog)},           {4, onFirstUse(FUpdate)},
        {5, onFirstUse(FMessages)},        {7, onFirstUse(FErrorLogZarvelStudent)},
        {8, onFirstUse(FISCOAMarks)},      {11, onFirstUse(FSyncContent)},  {12, onFirstUse(FFTPISOT)},
        {13, onFirstUse(FFTPSend)},        {14, onFirstUse(FIndPlan)},      {15, onFirstUse(FBaseBackUp)},
        {16, onFirstUse(FRestoreBase)},    {18, onFirstUse(FRescueLogins)}, {20, onFirstUse(FKeyFilial)},
        {21, onFirstUse(FBaseVersion)},    {22, onFirstUse(FMarkProgress)}, {24, onFirstUse(FAbout)},
        {25, onFirstUse(FListLesson)},     {30, onFirstUse(FLibary)},       {31, onFirstUse(FPay)},
        {32, onFirstUse(FContent)},        {33, onFirstUse(FPrintPay)},     {34, onFirstUse(FThemeCurs)},
        {35, onFirstUse(FAnketa)},         {36, onFirstUse(FLocalBase)},    {37, onFirstUse(FDiag)},
        {38, onFirstUse(FWaitingList)},    {40, onFirstUse(FCreateIndPlan)}, {42, onFirstUse(FRequest)},
        {43, onFirstUse(FTransportLog)},   {44, onFirstUse(FTransportPackage)},
        {46, onFirstUse(FAppVersion)},     {49, onFirstUse(FNews)},         {50, onFirstUse(FAccessRORUD)},
        {51, onFirstUse(FScannerSessionRORUD)}, {52, onFirstUse(FCurriculum)},
        {53, onFirstUse(FCalcUploadDC)},   {54, onFirstUse(FADLSearch)},
    };
    for (const auto& [action, window] : targets)
        FMain->setActionWindow(action, window);
    FMain->setChainHooks(chainHooks_.get());
}

// The wizard is made afresh each time the start-up stops for want of a settings file.
void Windows::showFirstStart()
{
    create(FFirstStart);
    // The earlier wizard, if any, is deleted later by create; each new one calls the splash
    // window's showAgain when finished.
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
        // The message goes through the context's dialog interface with the error icon.
        context_.dialogs.tell("Ошибка", DialogIcon::Error, lines);
        return;
    }
    // The lines are joined with newlines into one parentless box.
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
        // ensure builds the distribution window on the first request; before stage 6 it is null
        // and nothing opens.
        if (TFSyncContent* distribution = ensure(FSyncContent))
            distribution->openForAutomaticDistribution();
    });
}

// The order exchange hands the files it downloaded to the same distribution window.
void Windows::connectOrdersToDistribution()
{
    QObject::connect(FFTPSend.get(), &TFFTPSend::distributionRequested, FFTPSend.get(), [this] {
        // Same hand-over as the download's: built on first request, null before stage 6.
        if (TFSyncContent* distribution = ensure(FSyncContent))
            distribution->openForAutomaticDistribution();
    });
}

void Windows::showMainAgain()
{
    // Guards against a module window closing before stage 1 has made the main window.
    if (FMain)
        FMain->show();
}

}  // namespace zt
