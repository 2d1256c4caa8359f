#pragma once
// Content distribution across the branch servers: the module's window. The pass runs on
// a worker thread; "Остановить" asks it to stop between blocks and before the next pair.

#include <memory>

#include "content/core/ContentDistribution.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class TransferGauges;

class TFSyncContent : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* AutomaticStatus = "Автоматическое копирование";

    explicit TFSyncContent(AppContext& context, QWidget* parent = nullptr);
    ~TFSyncContent() override;

    // What the download and the order exchange do after fetching files: the status text,
    // "Удалять после копирования" checked, the event-log line, and the window shown. The
    // window then starts one fresh pass by itself when it becomes active.
    void openForAutomaticDistribution();

    bool isRunning() const { return running_; }
    LogPane& log() const { return *log_; }

    // The buttons' actions, also for tests.
    void startFreshPass();
    void resumePass();
    void stopPass();

protected:
    void showEvent(QShowEvent* event) override;
    bool confirmClose() override;

private:
    class View;
    void buildControls();
    QWidget* buildSourceBox();
    DistributionOptions options() const;
    void runPass(bool fresh);
    void showButtons(bool runningNow, bool resumable);
    void fillFolders();

    AppContext& context_;
    LogPane* log_;
    std::unique_ptr<View> view_;
    ContentDistribution distribution_;
    QListWidget* folders_ = nullptr;
    QListWidget* files_ = nullptr;
    QComboBox* path_ = nullptr;
    QRadioButton* skip_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QCheckBox* listSource_ = nullptr;
    QCheckBox* deleteAfter_ = nullptr;
    QProgressBar* pairs_ = nullptr;
    QProgressBar* bytes_ = nullptr;
    QLabel* status_ = nullptr;
    PictureButton* start_ = nullptr;
    PictureButton* stop_ = nullptr;
    PictureButton* resume_ = nullptr;
    TransferGauges* gauges_ = nullptr;
    bool running_ = false;
    bool automatic_ = false;
    bool autoStarted_ = false;
};

}  // namespace zt
