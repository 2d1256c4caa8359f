#include "app/Windows.h"

#include <QCoreApplication>
#include <type_traits>

#include "academic/ui/TFAccessRORUD.h"
#include "academic/ui/TFAnketa.h"
#include "academic/ui/TFCreateIndPlan.h"
#include "academic/ui/TFCurriculum.h"
#include "academic/ui/TFISCOAMarks.h"
#include "academic/ui/TFIndPlan.h"
#include "academic/ui/TFListLesson.h"
#include "academic/ui/TFMarkProgress.h"
#include "academic/ui/TFPay.h"
#include "academic/ui/TFPrintPay.h"
#include "academic/ui/TFScannerSessionRORUD.h"
#include "academic/ui/TFThemeCurs.h"
#include "academic/ui/TFTracertMark.h"
#include "academic/ui/TFWaitingList.h"
#include "config/ui/TFChooseFilial.h"
#include "config/ui/TFChoosePath.h"
#include "config/ui/TFKeyFilial.h"
#include "config/ui/TFLog.h"
#include "config/ui/TFSettings.h"
#include "config/ui/TFUsers.h"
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
#include "notify/ui/TFNews.h"
#include "shell/ui/QtDialogs.h"
#include "shell/ui/TFAbout.h"
#include "shell/ui/TFDialog.h"
#include "shell/ui/TFFirstStart.h"
#include "shell/ui/TFLogo.h"
#include "shell/ui/TFMain.h"
#include "widgets/LogPane.h"
#include "widgets/ModuleWindow.h"

namespace zt {

Windows::Windows(AppContext& context, QtDialogs& dialogs, ForwardingLogSink& mainLog, std::function<void()> quit)
    : context_(context), dialogs_(dialogs), mainLog_(mainLog), quit_(std::move(quit))
{
    if (!quit_)
        quit_ = [] { QCoreApplication::exit(0); };
}

Windows::~Windows()
{
    dialogs_.attach(nullptr);
    mainLog_.attach(nullptr);
}

// A window made again (the settings window after the first-start wizard) replaces the
// earlier one, which is deleted once control is back in the event loop.
template <class Window>
void Windows::create(std::unique_ptr<Window>& slot)
{
    auto fresh = std::make_unique<Window>(context_);
    if constexpr (std::is_base_of_v<ModuleWindow, Window>)
        fresh->setOnClosed([this] { showMainAgain(); });
    if (slot)
        slot.release()->deleteLater();
    slot = std::move(fresh);
}

void Windows::createProgramEntryWindows()
{
    FLogo = std::make_unique<TFLogo>(context_, *this);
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

void Windows::createModuleWindow(int stage)
{
    switch (stage) {
    case 3: create(FBaseBackUp); break;
    case 4: create(FFastDownLoad); break;
    case 5: create(FSettings); break;
    case 6: create(FSyncContent); break;
    case 7: create(FFTPSend); break;
    case 8: create(FErrorLogZarvelStudent); break;
    case 9: create(FAbout); break;
    case 10: create(FIndPlan); break;
    case 11: create(FISCOAMarks); break;
    case 12: create(FUpdate); break;
    case 14: create(FKeyFilial); break;
    case 15: create(FMarkProgress); break;
    case 16: create(FFTPISOT); break;
    case 17: create(FListLesson); break;
    case 18: create(FTracertMark); break;
    case 19: create(FLibary); break;
    case 20: create(FPay); break;
    case 21: create(FBaseVersion); break;
    case 22: create(FContent); break;
    case 23: create(FPrintPay); break;
    case 24: create(FThemeCurs); break;
    case 26: create(FLocalBase); break;
    case 27: create(FChooseFilial); break;
    case 29: create(FLog); break;
    case 30: create(FAnketa); break;
    case 31: create(FDiag); break;
    case 32: create(FRescueLogins); break;
    case 33: create(FWaitingList); break;
    case 34: create(FNameProduct); break;
    case 35: create(FCreateIndPlan); break;
    case 36: create(FMessages); break;
    case 37: create(FRequest); break;
    case 38: create(FTransportLog); break;
    case 39: create(FTransportPackage); break;
    case 40: create(FAppVersion); break;
    case 41: create(FRestoreBase); break;
    case 43: create(FChoosePath); break;
    case 44: create(FAccessRORUD); break;
    case 45: create(FScannerSessionRORUD); break;
    case 46: create(FCurriculum); break;
    case 47: create(FNews); break;
    default: break;  // stages 13, 25, 28 and 42 create no window
    }
}

void Windows::showMainWindow()
{
    FMain->show();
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

void Windows::showMainAgain()
{
    if (FMain)
        FMain->show();
}

}  // namespace zt
