#pragma once
// The single instance of every window of the program. The program entry creates the
// splash window; the splash window's start-up stages create the rest through
// createStageWindow. Only the windows whose making does work of the start-up (the main
// window, the message dialog, the settings window's access check, the update check, the
// local base's preparation) are built at their stage; every other module window is built
// on first use (its main-window action, another window or the sign-in chain needs it),
// which keeps the start-up short and the memory of windows never opened free. Modules
// reach each other through these instances.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/core/StartupActions.h"

class QWidget;

namespace zt {

struct AccessCheckResult;
struct AppContext;
class AppServices;
class ChainHooks;
class Pinger;
class TcpProbe;
class ForwardingLogSink;
class QtDialogs;

class TFAbout;
class TFAccessRORUD;
class TFADLSearch;
class TFAnketa;
class TFAppVersion;
class TFBaseBackUp;
class TFBaseVersion;
class TFCalcUploadDC;
class TFChooseFilial;
class TFChoosePath;
class TFContent;
class TFCreateIndPlan;
class TFCurriculum;
class TFDiag;
class TFDialog;
class TFErrorLogZarvelStudent;
class TFFastDownLoad;
class TFFirstStart;
class TFFTPISOT;
class TFFTPSend;
class TFIndPlan;
class TFISCOAMarks;
class TFKeyFilial;
class TFLibary;
class TFListLesson;
class TFLocalBase;
class TFLog;
class TFLogo;
class TFMain;
class TFMarkProgress;
class TFMessages;
class TFNameProduct;
class TFNews;
class TFPay;
class TFPrintPay;
class TFRequest;
class TFRescueLogins;
class TFRestoreBase;
class TFScannerSessionRORUD;
class TFSettings;
class TFSyncContent;
class TFThemeCurs;
class TFTracertMark;
class TFTransportLog;
class TFTransportPackage;
class TFUpdate;
class UpdateFetcher;
class TFUsers;
class TFWaitingList;

class Windows : public StartupActions {
public:
    // quit ends the application (the default leaves the event loop).
    Windows(AppContext& context, QtDialogs& dialogs, ForwardingLogSink& mainLog,
            std::function<void()> quit = {});
    // The program's wiring: also attaches the event log to the local-database window's pane.
    explicit Windows(AppServices& services, std::function<void()> quit = {});
    ~Windows() override;
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // The splash window; the DC++ upload counter, users and ADL search windows wait for
    // their first use.
    void createProgramEntryWindows();

    // Every window made so far, in the order of making; a window made again stands once,
    // in its new instance. Tools walk it to reach all windows without naming them.
    std::vector<QWidget*> all() const { return made_; }

    // The window of slot, built now if it waits for its first use; null when its stage has
    // not come (or it never will). Call on the UI thread.
    template <class Window>
    Window* ensure(std::unique_ptr<Window>& slot)
    {
        buildDeferred(&slot);
        return slot.get();
    }
    // Builds every window that waits for its first use (tools that visit all windows).
    void createAllWindows();

    void createStageWindow(const StartupStage& stage) override;
    void showMainWindow() override;
    void showFirstStart() override;
    void quitApplication() override;
    void reportFailure(const std::vector<std::string>& lines) override;

    std::unique_ptr<TFLogo> FLogo;
    std::unique_ptr<TFCalcUploadDC> FCalcUploadDC;
    std::unique_ptr<TFUsers> FUsers;
    std::unique_ptr<TFADLSearch> FADLSearch;
    std::unique_ptr<TFFirstStart> FFirstStart;

    std::unique_ptr<TFMain> FMain;
    std::unique_ptr<TFDialog> FDialog;
    std::unique_ptr<TFBaseBackUp> FBaseBackUp;
    std::unique_ptr<TFFastDownLoad> FFastDownLoad;
    std::unique_ptr<TFSettings> FSettings;
    std::unique_ptr<TFSyncContent> FSyncContent;
    std::unique_ptr<TFFTPSend> FFTPSend;
    std::unique_ptr<TFErrorLogZarvelStudent> FErrorLogZarvelStudent;
    std::unique_ptr<TFAbout> FAbout;
    std::unique_ptr<TFIndPlan> FIndPlan;
    std::unique_ptr<TFISCOAMarks> FISCOAMarks;
    std::unique_ptr<TFUpdate> FUpdate;
    std::unique_ptr<TFKeyFilial> FKeyFilial;
    std::unique_ptr<TFMarkProgress> FMarkProgress;
    std::unique_ptr<TFFTPISOT> FFTPISOT;
    std::unique_ptr<TFListLesson> FListLesson;
    std::unique_ptr<TFTracertMark> FTracertMark;
    std::unique_ptr<TFLibary> FLibary;
    std::unique_ptr<TFPay> FPay;
    std::unique_ptr<TFBaseVersion> FBaseVersion;
    std::unique_ptr<TFContent> FContent;
    std::unique_ptr<TFPrintPay> FPrintPay;
    std::unique_ptr<TFThemeCurs> FThemeCurs;
    std::unique_ptr<TFLocalBase> FLocalBase;
    std::unique_ptr<TFChooseFilial> FChooseFilial;
    std::unique_ptr<TFLog> FLog;
    std::unique_ptr<TFAnketa> FAnketa;
    std::unique_ptr<TFDiag> FDiag;
    std::unique_ptr<TFRescueLogins> FRescueLogins;
    std::unique_ptr<TFWaitingList> FWaitingList;
    std::unique_ptr<TFNameProduct> FNameProduct;
    std::unique_ptr<TFCreateIndPlan> FCreateIndPlan;
    std::unique_ptr<TFMessages> FMessages;
    std::unique_ptr<TFRequest> FRequest;
    std::unique_ptr<TFTransportLog> FTransportLog;
    std::unique_ptr<TFTransportPackage> FTransportPackage;
    std::unique_ptr<TFAppVersion> FAppVersion;
    std::unique_ptr<TFRestoreBase> FRestoreBase;
    std::unique_ptr<TFChoosePath> FChoosePath;
    std::unique_ptr<TFAccessRORUD> FAccessRORUD;
    std::unique_ptr<TFScannerSessionRORUD> FScannerSessionRORUD;
    std::unique_ptr<TFCurriculum> FCurriculum;
    std::unique_ptr<TFNews> FNews;

private:
    template <class Window, class... Extra>
    void create(std::unique_ptr<Window>& slot, Extra&&... extra);
    // The slot's window is built by make on its first use.
    template <class Window>
    void defer(std::unique_ptr<Window>& slot, std::function<void()> make);
    template <class Window>
    void defer(std::unique_ptr<Window>& slot);
    void buildDeferred(const void* slot);
    template <class Window>
    std::function<QWidget*()> onFirstUse(std::unique_ptr<Window>& slot);
    // Stage 12: the update window, with the fast-download window as its fetcher.
    void createUpdate();
    void registerWindow(QWidget* fresh, QWidget* replaced);
    void createModuleWindow(int stage);
    void createListLesson();
    void createRestoreBase();
    // Stage 26: the local-database window checks its file and upgrades the schema.
    void createLocalBase();
    // Stage 11: the testing-session viewer, made afresh each time it is closed.
    void createISCOAMarks();
    // Without LocalBase.mdb the main window's "Локальная база..." cannot be used.
    void disableLocalBaseAction();
    void showMainAgain();
    // The settings window's access check fills the main window, at its creation and at
    // every later run from either window.
    void connectSettingsToMain();
    void presentAccessCheck(const AccessCheckResult& result);
    // The windows the main window's actions open.
    void connectMainActions();
    void connectDownloadToDistribution();
    void connectOrdersToDistribution();

    AppContext& context_;
    QtDialogs& dialogs_;
    ForwardingLogSink& mainLog_;
    ForwardingLogSink* localBasePane_ = nullptr;
    std::function<void()> quit_;
    std::vector<QWidget*> made_;
    std::map<const void*, std::function<void()>> deferred_;
    std::unique_ptr<ChainHooks> chainHooks_;
    std::unique_ptr<UpdateFetcher> updateFetcher_;
    Pinger* pinger_ = nullptr;
    TcpProbe* tcp_ = nullptr;
};

}  // namespace zt
