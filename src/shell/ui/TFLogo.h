#pragma once
// The splash window: it stays the application's first window for the whole run, creates
// every other window in the start-up stages when it is activated, and hides itself one
// second after the main window has appeared.

#include <QWidget>

#include "shell/core/StartupSequence.h"

class QLabel;
class QTimer;

namespace zt {

struct AppContext;

class TFLogo : public QWidget, public StartupDisplay {
    Q_OBJECT
public:
    static constexpr int HideDelayMs = 1000;

    TFLogo(AppContext& context, StartupActions& actions, QWidget* parent = nullptr);

    // Shows the splash again and resumes the start-up where it stopped (the first-start
    // wizard hands back this way).
    void showAgain();

    const StartupSequence& sequence() const { return sequence_; }

    void setStatusLine(const std::string& text) override;
    void setVersion(const std::string& version) override;
    void setProgressCover(CoverGeometry cover) override;
    void startHideTimer() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPictures();
    void buildTexts();
    void activate();

    StartupSequence sequence_;
    QLabel* log_ = nullptr;
    QLabel* version_ = nullptr;
    QWidget* cover_ = nullptr;
    QTimer* timer_ = nullptr;
    // Set each time the splash is shown; the first activation, or the first painting where
    // the platform activates no window, consumes it: one showing runs the start-up once.
    bool activationPending_ = false;
};

}  // namespace zt
