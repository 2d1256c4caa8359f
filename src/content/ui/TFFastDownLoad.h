#pragma once
// Fast download of files: a small modal window without buttons that fetches the files of
// its request when it becomes active and closes itself. A file that could not be fetched
// sets downloadFailed(); when the size of a file could not be learnt it stays open so the
// user can read its log, names the failure and shows a button that closes it.

#include "content/core/FastDownload.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QProgressBar;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class TransferGauges;

class TFFastDownLoad : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFFastDownLoad(AppContext& context, QWidget* parent = nullptr);

    // NeedFiles, SaveAs, DownloadProtocol, DownloadHost, DownloadPort, DownloadFolder.
    FastDownloadRequest& request() { return request_; }
    // DownloadFailed of the last run.
    bool downloadFailed() const { return failed_; }

    // Shows the window modally and returns when it has closed: the request is worked when
    // it becomes active. Returns downloadFailed().
    bool showModalAndWait();

    LogPane& log() const { return *log_; }
    // True while the request is being worked (the window cannot be closed then).
    bool isBusy() const { return running_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool confirmClose() override { return !running_; }

private:
    void work();

    AppContext& context_;
    FastDownloadRequest request_;
    LogPane* log_ = nullptr;
    QProgressBar* fileGauge_ = nullptr;
    QProgressBar* listGauge_ = nullptr;
    QLabel* failure_ = nullptr;
    PictureButton* close_ = nullptr;
    TransferGauges* gauges_ = nullptr;
    bool failed_ = false;
    bool running_ = false;
};

}  // namespace zt
