#pragma once
// The bridge between a transfer on a worker thread and the window's gauges: the worker
// writes positions, names and Stop into atomics (libcurl reports many times a second), a
// timer on the UI thread shows them ten times a second, and Stop is read by the worker
// between blocks. Serves as the download monitor and as the progress of a copy.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <string>

#include "content/core/DownloadMonitor.h"

class QLabel;
class QProgressBar;

namespace zt {

class TransferGauges : public QObject, public DownloadMonitor {
    Q_OBJECT
public:
    explicit TransferGauges(QObject* parent = nullptr);

    // The widgets shown (any may be left out).
    void bindFile(QProgressBar* bytes, QLabel* name = nullptr, QLabel* size = nullptr, QLabel* loaded = nullptr);
    void bindList(QProgressBar* list);

    // Called on the UI thread around a job.
    void begin();
    void end();
    void requestStop() { stop_ = true; }

    void setMaximum(std::int64_t maximum) override { maximum_ = maximum; }
    void setPosition(std::int64_t position) override { position_ = position; }
    bool stopRequested() const override { return stop_; }
    void showFile(const std::string& name) override;
    void showListPosition(int index, int maximum) override
    {
        listIndex_ = index;
        listMaximum_ = maximum;
    }

    // Shows the current values now (the timer does it while a job runs).
    void refresh();

private:
    QPointer<QProgressBar> bytes_;
    QPointer<QProgressBar> list_;
    QPointer<QLabel> name_, size_, loaded_;
    QTimer timer_;
    std::atomic<bool> stop_ = false;
    std::atomic<std::int64_t> maximum_ = 0, position_ = 0;
    std::atomic<int> listIndex_ = 0, listMaximum_ = 0;
    std::mutex mutex_;
    std::string file_;
};

}  // namespace zt
