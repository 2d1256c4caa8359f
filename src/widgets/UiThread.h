#pragma once
// Changes to a window made from a job's worker thread: the change runs on the window's own
// thread while the worker waits for it, or at once when the caller is already there (the
// same code serves a run on the UI thread, as the tests and the sign-in chain make it).

#include <functional>

class QObject;

namespace zt {

void runOnThreadOf(QObject& owner, const std::function<void()>& change);

}  // namespace zt
