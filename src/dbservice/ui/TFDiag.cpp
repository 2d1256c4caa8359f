/*
 * Runs the system diagnostics window. Three check boxes, all ticked at first, choose which probes
 * SystemDiagnostics runs. The injected Pinger and TcpProbe perform them, and results go to the log
 * pane. The transport caption is read from the endpoint settings each time the window is shown and
 * again at each run. A run happens off the UI thread, and each probe result is painted into its
 * box's caption colour on the window's thread.
 */
#include "dbservice/ui/TFDiag.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QThread>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "dbservice/core/SystemDiagnostics.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

// Every box starts ticked, so a first run does all three checks.
QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

}  // namespace

TFDiag::TFDiag(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Диагностика системы"), parent), context_(context)
{
    publicSite_ = checkBox(QStringLiteral("Проверка подключения к Интернет (пинг Яндекса)"), "PublicSite", this);
    central_ = checkBox(QStringLiteral("Проверка подключения к серверу и базе Зарвел-Информационный центр"), "Central",
                        this);
    // The caption starts empty. showEvent and runChecks fill it from the endpoint settings.
    transport_ = checkBox(QString(), "Transport", this);
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    start_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Начать проверку"), this);
    start_->setObjectName(QStringLiteral("StartButton"));
    start_->setFixedSize(160, 25);
    connect(start_, &QAbstractButton::clicked, this, [this] { runChecks(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(publicSite_);
    layout->addWidget(central_);
    layout->addWidget(transport_);
    layout->addWidget(log_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start_);
    layout->addLayout(buttons);
    // A fixed-size dialog frame.
    setFixedSize(520, 440);
}

void TFDiag::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // The settings are loaded again at every showing, so an edited endpoint file shows up without
    // rebuilding the window.
    const DiagEndpoints endpoints = DiagEndpoints::load(context_.programFolder);
    transport_->setText(QString::fromStdString(SystemDiagnostics::transportCaption(endpoints)));
}

// Until both pointers are set, runChecks only logs that the checks are unavailable.
void TFDiag::setNetworkProbes(Pinger* pinger, TcpProbe* tcp)
{
    pinger_ = pinger;
    tcp_ = tcp;
}

void TFDiag::colour(QCheckBox* box, bool answered)
{
    QPalette colours = box->palette();
    // Only the text colour changes, so the box's tick state is left as the user set it.
    colours.setColor(QPalette::WindowText, QColor::fromRgb(answered ? Answered : NotAnswered));
    box->setPalette(colours);
}

void TFDiag::runChecks()
{
    if (!pinger_ || !tcp_) {
        log_->addLine("Проверка недоступна: нет доступа к сети из этого окружения");
        return;
    }
    // The endpoints are reloaded here too, so the run and the caption use the same settings.
    const DiagEndpoints endpoints = DiagEndpoints::load(context_.programFolder);
    transport_->setText(QString::fromStdString(SystemDiagnostics::transportCaption(endpoints)));
    // The tick states are read here on the UI thread, and the worker receives only these copies.
    const bool publicSite = publicSite_->isChecked();
    const bool central = central_->isChecked();
    const bool transport = transport_->isChecked();
    SystemDiagnostics diagnostics(*pinger_, *tcp_, *log_);
    const auto paint = [this](SystemDiagnostics::Check check, bool answered) {
        // Any check other than PublicSite or Central paints the transport box.
        QCheckBox* box = check == SystemDiagnostics::Check::PublicSite ? publicSite_
                         : check == SystemDiagnostics::Check::Central  ? central_
                                                                       : transport_;
        // Called from the window's thread, the colour is painted at once. From the worker,
        // BlockingQueuedConnection makes the worker wait until the UI thread has painted.
        if (QThread::currentThread() == thread())
            colour(box, answered);
        else
            QMetaObject::invokeMethod(this, [this, box, answered] { colour(box, answered); },
                                      Qt::BlockingQueuedConnection);
    };
    // Disabling the button keeps a second run from starting before this one returns.
    start_->setEnabled(false);
    BackgroundJob::run([&] { diagnostics.run(endpoints, publicSite, central, transport, paint); });
    start_->setEnabled(true);
}

}  // namespace zt
