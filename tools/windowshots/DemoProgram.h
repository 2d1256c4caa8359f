#pragma once
// The program on the demo branch, as scripts/run.sh starts it but inside this process: the
// TDS stand-in with the demo answers (demo/sql), a program folder made from the template by
// demo/make-program-folder.sh, and the program's own wiring (AppServices, Windows) over
// them. start() runs the start-up to the main window and signs in with the demo password,
// so every window exists and holds the demo branch's data. Any message dialog that appears
// is noted and answered with its left button.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tdsstandin/StandinProcess.h"

class QWidget;

namespace zt {

class AppServices;
class Windows;

class DemoProgram {
public:
    static constexpr const char* Password = "demo2024";

    DemoProgram();
    ~DemoProgram();
    DemoProgram(const DemoProgram&) = delete;
    DemoProgram& operator=(const DemoProgram&) = delete;

    // Throws std::runtime_error saying which step did not complete.
    void start();

    Windows& windows() { return *windows_; }
    // Every window of the program, the first-start wizard included.
    std::vector<QWidget*> allWindows();
    // What a user does in a shown window before looking at it: the event log viewer is set
    // to days the demo's event log has entries for, list windows show their rows (their
    // "ShowButton"), the About window opens its donation list, and the message dialog,
    // which only shows through a request, is asked a question (it is then handed to
    // onDialog and answered, and stays hidden).
    void stage(QWidget& window);
    // Receives each message dialog while it is shown, before it is answered.
    void setOnDialog(std::function<void(QWidget& dialog)> onDialog) { onDialog_ = std::move(onDialog); }
    // The texts of the message dialogs shown so far.
    const QStringList& dialogs() const { return dialogs_; }
    std::filesystem::path programFolder() const { return home_; }
    std::string standinDiagnostics() const { return standin_.diagnostics(); }
    // The statements the stand-in had no answer for so far (its "!!! UNANSWERED" batches).
    std::vector<std::string> unansweredStatements() const;

private:
    void makeProgramFolder();
    void answerDialogs();
    void signIn();

    test::StandinProcess standin_;
    QTemporaryDir temp_;
    std::filesystem::path home_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<Windows> windows_;
    QTimer dialogWatch_;
    QStringList dialogs_;
    std::function<void(QWidget& dialog)> onDialog_;
};

}  // namespace zt
