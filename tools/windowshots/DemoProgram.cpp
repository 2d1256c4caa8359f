#include "windowshots/DemoProgram.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <stdexcept>

#include "app/AppServices.h"
#include "app/Windows.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "shell/ui/MainSignInBox.h"
#include "shell/ui/TFDialog.h"
#include "shell/ui/TFFirstStart.h"
#include "shell/ui/TFLogo.h"
#include "shell/ui/TFMain.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

const std::filesystem::path SourceDir = ZT_SOURCE_DIR;
// Generous: the machine may be busy, and the start-up creates some fifty windows.
constexpr int WaitMs = 120000;

}  // namespace

DemoProgram::DemoProgram() : standin_({SourceDir / "demo" / "sql"})
{
    if (!temp_.isValid())
        throw std::runtime_error("Cannot create a temporary folder: " + temp_.errorString().toStdString());
    // Only a path so far. The folder's content comes from makeProgramFolder(), and QTemporaryDir
    // removes it when the object is destroyed.
    home_ = std::filesystem::path(temp_.path().toStdString()) / "demo";
}

DemoProgram::~DemoProgram() = default;

void DemoProgram::makeProgramFolder()
{
    QProcess maker;
    // Merged channels let the error message carry everything the script printed, stdout and stderr
    // alike.
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(QString::fromStdString((SourceDir / "demo" / "make-program-folder.sh").string()),
                {QString::fromStdString(home_.string()), QString::number(standin_.port()),
                 QStringLiteral(ZT_MAKE_LOCALBASE)});
    // Any of three failures counts: a timeout, a crash, or a nonzero exit code.
    if (!maker.waitForFinished(WaitMs) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0)
        throw std::runtime_error("demo/make-program-folder.sh failed: " + maker.readAll().toStdString());
}

void DemoProgram::answerDialogs()
{
    // Polls every 50 ms rather than waiting on a signal. A dialog that opens its own event loop
    // still lets the timer fire, so start-up does not block on it.
    QObject::connect(&dialogWatch_, &QTimer::timeout, [this] {
        TFDialog* dialog = windows_->FDialog.get();
        if (!dialog || !dialog->isVisible())
            return;
        // An empty dialog is the window itself, shown by a tour.
        const QString message = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Message"))->toPlainText();
        // The message is recorded first, and onDialog_ sees the dialog while it is still shown.
        // Only then is Button1 clicked to answer it.
        if (message.isEmpty())
            return;
        dialogs_ << message;
        if (onDialog_)
            onDialog_(*dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("Button1"))->click();
    });
    dialogWatch_.start(50);
}

void DemoProgram::start()
{
    // The program folder must exist before AppServices reads home_. answerDialogs() runs before
    // the entry windows are created, so a dialog shown during start-up is answered rather than
    // stalling the wait below.
    makeProgramFolder();
    services_ = std::make_unique<AppServices>(home_);
    windows_ = std::make_unique<Windows>(*services_, [] {});
    answerDialogs();
    windows_->createProgramEntryWindows();
    windows_->FLogo->show();
    // On a timeout, the error lists the dialogs seen so far, which usually tells why start-up
    // stopped.
    if (!QTest::qWaitFor([this] { return windows_->FMain && windows_->FMain->isVisible(); }, WaitMs))
        throw std::runtime_error("The main window did not appear; dialogs: " + dialogs_.join(" | ").toStdString());
    signIn();
}

void DemoProgram::signIn()
{
    MainSignInBox& box = windows_->FMain->signInBox();
    box.password()->setText(QString::fromLatin1(Password));
    box.okButton()->click();
    if (!QTest::qWaitFor([&box] { return !box.isVisible(); }, WaitMs))
        throw std::runtime_error("The sign-in did not complete; dialogs: " + dialogs_.join(" | ").toStdString() +
                                 "\n" + standin_.diagnostics());
}

void DemoProgram::stage(QWidget& window)
{
    const char* name = window.metaObject()->className();
    // The message dialog has no content of its own. It is hidden and then asked a fixed
    // three-button question through the dialogs service, and the poll in answerDialogs() records
    // it, hands it to onDialog_ and clicks Button1. Because it ends hidden, WindowTour does not
    // visit it again.
    if (qstrcmp(name, "zt::TFDialog") == 0) {
        window.hide();
        services_->context().dialogs.showDialog(
            {"Сохранение настроек", DialogIcon::Question,
             {"Настройки программы были изменены.", "Сохранить изменения перед выходом?"}, "Отмена", "Нет", "Да"});
        return;
    }
    if (qstrcmp(name, "zt::TFAbout") == 0) {
        // Emitting linkActivated acts as if the user clicked the label's link, which opens the
        // donation list.
        if (auto* list = window.findChild<QLabel*>(QStringLiteral("DonationList")))
            emit list->linkActivated(QStringLiteral("#"));
        return;
    }
    // Every window other than the event log gets here. A window without a "ShowButton" is left as
    // it is.
    if (qstrcmp(name, "zt::TFLog") != 0) {
        // A list window shows its rows as a user asks for them, so its grid columns are
        // measured with the demo's data in them.
        if (auto* show = window.findChild<QAbstractButton*>(QStringLiteral("ShowButton")))
            show->click();
        return;
    }
    auto* from = window.findChild<QDateEdit*>(QStringLiteral("FromDate"));
    auto* to = window.findChild<QDateEdit*>(QStringLiteral("ToDate"));
    auto* show = window.findChild<QAbstractButton*>(QStringLiteral("ShowButton"));
    // If any of the three controls is missing, the log window is left unfilled.
    if (!from || !to || !show)
        return;
    // These days are ones the demo's event log has entries for, so the grid shows rows.
    from->setDate(QDate(2015, 10, 19));
    to->setDate(QDate(2015, 10, 20));
    show->click();
}

std::vector<std::string> DemoProgram::unansweredStatements() const
{
    std::vector<std::string> texts;
    for (const auto& batch : standin_.batches())
        if (batch.unanswered)
            texts.push_back(batch.database + ": " + batch.text);
    return texts;
}

std::vector<QWidget*> DemoProgram::allWindows()
{
    // The first-start wizard exists only after showFirstStart(). It is created and hidden again,
    // so it is part of the list but not left open.
    if (!windows_->FFirstStart) {
        windows_->showFirstStart();
        windows_->FFirstStart->hide();
    }
    windows_->createAllWindows();
    return windows_->all();
}

}  // namespace zt
