#pragma once
// Runs blocking work (SQL, network, large copies) on a worker thread while the calling
// window stays responsive: the caller waits in a local event loop, so code that calls it
// reads top to bottom like the step-by-step operation it is. Exceptions thrown by the work
// are rethrown to the caller. Dialogs requested by the work are shown on the UI thread.

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

namespace zt {

class BackgroundJob {
public:
    // While the work runs, user input is held back (repaints and timers go on).
    template <class Work>
    static auto run(Work&& work) -> std::invoke_result_t<Work>
    {
        return runWith(QEventLoop::ExcludeUserInputEvents, std::forward<Work>(work));
    }

    // User input is processed, so a Stop button can be pressed; the window disables its
    // other controls itself.
    template <class Work>
    static auto runInteractive(Work&& work) -> std::invoke_result_t<Work>
    {
        return runWith(QEventLoop::AllEvents, std::forward<Work>(work));
    }

private:
    template <class Work>
    static auto runWith(QEventLoop::ProcessEventsFlags flags, Work&& work) -> std::invoke_result_t<Work>
    {
        using Result = std::invoke_result_t<Work>;
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Result>) {
            waitFor(flags, QtConcurrent::run([&] {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
            }));
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<Result> result;
            waitFor(flags, QtConcurrent::run([&] {
                try {
                    result.emplace(work());
                } catch (...) {
                    failure = std::current_exception();
                }
            }));
            if (failure)
                std::rethrow_exception(failure);
            return std::move(*result);
        }
    }

    static void waitFor(QEventLoop::ProcessEventsFlags flags, QFuture<void> future)
    {
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec(flags);
        future.waitForFinished();
    }
};

}  // namespace zt
