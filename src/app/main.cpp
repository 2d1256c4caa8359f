// Program entry: the application object, the program folder, the context with its
// adapters, the splash window with the windows created at entry, the event loop, and the
// end of the process as soon as the event loop ends.
// With "--backup <server>" it runs the saved backup of that server without any window;
// with "--version" it prints the program's version.

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QThreadPool>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/AppServices.h"
#include "app/HeadlessBackupCommand.h"
#include "app/ProgramFolder.h"
#include "app/Windows.h"
#include "dbservice/core/InterruptedUpdate.h"
#include "dbservice/core/ProgramSwap.h"
#include "dbservice/core/UpdateMarker.h"
#include "shell/core/ProgramVersion.h"
#include "shell/ui/TFLogo.h"

namespace {

// Everything of the run is on disk when the event loop ends: settings and profiles are
// written when saved, the event log line by line, the local base in transactions, copies
// and downloads renamed when complete, and work that was running when the main window
// closed has finished. Taking the windows, the adapters and Qt apart one by one after that
// only keeps the process alive once its window has gone, the longer the busier the machine,
// so the process ends at once. Nothing may rely on a destructor running at exit.
// One exception: text the program put on the clipboard outlives it only when Qt hands it to
// the desktop's clipboard manager, which Qt does while taking itself apart.
bool exitAtOnce()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return !clipboard->ownsClipboard() && !clipboard->ownsSelection();
}

[[noreturn]] void endProcess(int status)
{
    QThreadPool::globalInstance()->waitForDone();  // jobs started without waiting for them
    std::fflush(nullptr);
    std::_Exit(status);
}

// A swap an updater left unfinished (it was killed) is finished (or, when it cannot be,
// undone) before anything else runs, and the program starts again as the version now in place.
void finishInterruptedUpdate(const std::filesystem::path& programFolder, char* argv[])
{
    const zt::UpdateFiles files{programFolder, QCoreApplication::applicationDirPath().toStdString()};
    zt::ProgramSwap swap(files.executables());
    if (!swap.lock())
        return;
    const auto outcome = zt::InterruptedUpdate::settle(swap, files);
    if (outcome.result != zt::InterruptedUpdate::Result::Finished &&
        outcome.result != zt::InterruptedUpdate::Result::Undone) {
        if (!outcome.reason.empty())
            qWarning("Cannot finish the interrupted update: %s", outcome.reason.c_str());
        return;
    }
    const std::string program = files.program().string();
    ::execv(program.c_str(), argv);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("%s\n", zt::ProgramVersion);
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == zt::HeadlessBackupCommand::Option) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: %s --backup <server>\n", argv[0]);
            return 2;
        }
        QCoreApplication application(argc, argv);
        const auto folder = zt::ProgramFolder::locate();
        zt::ProgramFolder::enter(folder);
        return zt::HeadlessBackupCommand::run(folder, argv[2]);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Зарвел-ИК Beta"));
    // Windows only hide when closed; the main window and the wizard end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto folder = zt::ProgramFolder::locate();
    try {
        zt::ProgramFolder::enter(folder);
    } catch (const std::exception& error) {
        // Without its folder the program has no settings, skins or local base to start with.
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"),
                              QStringLiteral("Не удалось открыть папку программы ") +
                                  QString::fromStdString(folder.string()) + QStringLiteral(":\n") +
                                  QString::fromLocal8Bit(error.what()));
        return 1;
    }

    finishInterruptedUpdate(folder, argv);
    zt::AppServices services(folder);
    zt::Windows windows(services);
    windows.createProgramEntryWindows();
    windows.FLogo->show();
    const int status = QApplication::exec();
    if (exitAtOnce())
        endProcess(status);
    return status;
}
