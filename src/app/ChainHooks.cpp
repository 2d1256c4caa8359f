#include "app/ChainHooks.h"

#include <QMetaObject>
#include <QThread>

#include "app/Windows.h"
#include "config/ui/DcHubPage.h"
#include "config/ui/TFSettings.h"
#include "content/ui/TFCalcUploadDC.h"
#include "dbservice/ui/TFAppVersion.h"
#include "dbservice/ui/TFBaseVersion.h"
#include "notify/ui/TFMessages.h"
#include "notify/ui/TFNews.h"
#include "widgets/UiThread.h"

namespace zt {

void ChainHooks::setUpDcHubAccount()
{
    if (!windows_.FSettings)
        return;
    DcHubPage* page = &windows_.FSettings->dcHubPage();
    runOnThreadOf(*page, [page] { page->setUpAccount(); });
}

// The version checks read on the chain's thread and fill their windows' grids on the UI thread.
void ChainHooks::checkBaseVersions()
{
    if (windows_.FBaseVersion)
        windows_.FBaseVersion->checkFromChain();
}

void ChainHooks::checkProgramVersions()
{
    if (windows_.FAppVersion)
        windows_.FAppVersion->checkFromChain();
}

void ChainHooks::countDcUploads()
{
    if (windows_.FCalcUploadDC)
        windows_.FCalcUploadDC->countAtSignIn();
}

bool ChainHooks::refreshPersonalMessages()
{
    return windows_.FMessages && windows_.FMessages->refreshFromChain();
}

void ChainHooks::collectHelpDeskNews()
{
    if (windows_.FNews)
        windows_.FNews->collectHelpDeskNews();
}

}  // namespace zt
