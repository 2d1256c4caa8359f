#pragma once
// A progress bar as the Progress port of a job on a worker thread: positions are passed
// to the UI thread, and Stop is a flag the window sets and the job reads.

#include <QProgressBar>

#include <atomic>

#include "platform/Progress.h"

namespace zt {

class ProgressBarPort : public QProgressBar, public Progress {
    Q_OBJECT
public:
    explicit ProgressBarPort(QWidget* parent = nullptr);

    void setMaximum(std::int64_t maximum) override;
    void setPosition(std::int64_t position) override;
    bool stopRequested() const override { return stop_; }

    // The window's Stop button; cleared when the next run starts.
    void requestStop() { stop_ = true; }
    void clearStop() { stop_ = false; }

private:
    void onUiThread(std::function<void()> change);

    std::atomic<bool> stop_{false};
    std::atomic<int> shift_{0};
};

}  // namespace zt
