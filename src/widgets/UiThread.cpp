/*
 * Runs a change on owner's thread: directly when already there, otherwise queued with the caller
 * blocked until it finishes.
 */
#include "widgets/UiThread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace zt {

void runOnThreadOf(QObject& owner, const std::function<void()>& change)
{
    if (QThread::currentThread() == owner.thread())
        change();
    else
        QMetaObject::invokeMethod(&owner, change, Qt::BlockingQueuedConnection);
}

}  // namespace zt
