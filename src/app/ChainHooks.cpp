#include "app/ChainHooks.h"

#include "app/Windows.h"
#include "notify/ui/TFMessages.h"
#include "notify/ui/TFNews.h"

namespace zt {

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
