#pragma once
// The DC++ upload count window "Подсчет отданного контента": the client's folders, "Начать
// подсчет", the per-nick grid with one empty row always last, the group "Статистика" and
// the log pane. The main window also runs the count at every sign-in without showing the
// window (countAtSignIn, from its worker thread).

#include "content/core/CalcUploadDC.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class WindowWorkGuard;

class TFCalcUploadDC : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFCalcUploadDC(AppContext& context, QWidget* parent = nullptr);

    // The activation: the client's folders into their fields.
    void activate();
    // "Начать подсчет" (Button1).
    void startCount();
    // The activation and the count, called from the sign-in's worker thread. A failure is
    // written into the window's log pane and reported, never thrown into the sign-in.
    void countAtSignIn();

    QLineEdit& installFolder() { return *installFolder_; }
    QLineEdit& userFolder() { return *userFolder_; }
    QTableWidget& grid() { return *grid_; }
    LogPane& log() { return *log_; }
    PictureButton& startButton() { return *start_; }
    QLabel& linesLabel() { return *lines_; }
    QLabel& totalLabel() { return *total_; }
    QLabel& usersLabel() { return *users_; }
    QLabel& skippedLabel() { return *skipped_; }

private:
    QWidget* buildFolders();
    QWidget* buildStatistics();
    void resetGrid();
    // Grid and labels from the figures so far; runs on the UI thread.
    void showCount(const UploadCount& sofar);
    void showFromWorker(const UploadCount& sofar);
    UploadCount count();
    void reportFailure(const std::exception& error);

    AppContext& context_;
    QLineEdit* installFolder_ = nullptr;
    QLineEdit* userFolder_ = nullptr;
    QTableWidget* grid_ = nullptr;
    LogPane* log_ = nullptr;
    PictureButton* start_ = nullptr;
    QLabel* lines_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* users_ = nullptr;
    QLabel* skipped_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
};

}  // namespace zt
