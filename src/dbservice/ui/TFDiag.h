#pragma once
// System diagnostics: three check boxes (the public web site, the central server and its
// SQL Server, the transport server) whose caption turns green or red with the last result,
// a log pane that keeps every run, and "Начать проверку", which runs off the UI thread.

#include "widgets/ModuleWindow.h"

class QCheckBox;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class Pinger;
class TcpProbe;

class TFDiag : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr QRgb Answered = 0xFF00FF00;
    static constexpr QRgb NotAnswered = 0xFFFF0000;

    explicit TFDiag(AppContext& context, QWidget* parent = nullptr);

    // The network adapters the checks go through; without them a run says so.
    void setNetworkProbes(Pinger* pinger, TcpProbe* tcp);
    // "Начать проверку".
    void runChecks();

    QCheckBox& publicSite() { return *publicSite_; }
    QCheckBox& central() { return *central_; }
    QCheckBox& transport() { return *transport_; }
    LogPane& log() { return *log_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void colour(QCheckBox* box, bool answered);

    AppContext& context_;
    Pinger* pinger_ = nullptr;
    TcpProbe* tcp_ = nullptr;
    QCheckBox* publicSite_ = nullptr;
    QCheckBox* central_ = nullptr;
    QCheckBox* transport_ = nullptr;
    PictureButton* start_ = nullptr;
    LogPane* log_ = nullptr;
};

}  // namespace zt
