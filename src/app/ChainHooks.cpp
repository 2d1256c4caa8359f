#include "app/ChainHooks.h"

#include <QCoreApplication>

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

// The chain runs on a worker thread; windows are built on the UI thread.
template <class Window>
Window* ChainHooks::window(std::unique_ptr<Window>& slot)
{
    Window* made = nullptr;
    runOnThreadOf(*QCoreApplication::instance(), [&] { made = windows_.ensure(slot); });
    return made;
}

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
    if (auto* made = window(windows_.FBaseVersion))
        made->checkFromChain();
}

void ChainHooks::checkProgramVersions()
{
    if (auto* made = window(windows_.FAppVersion))
        made->checkFromChain();
}

void ChainHooks::countDcUploads()
{
    if (auto* made = window(windows_.FCalcUploadDC))
        made->countAtSignIn();
}

bool ChainHooks::refreshPersonalMessages()
{
    auto* messages = window(windows_.FMessages);
    return messages && messages->refreshFromChain();
}

void ChainHooks::collectHelpDeskNews()
{
    if (auto* made = window(windows_.FNews))
        made->collectHelpDeskNews();
}

}  // namespace zt
