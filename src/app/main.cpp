// Program entry: the application object, the program folder, the context with its
// adapters, the splash window with the windows created at entry, and the event loop.

#include <QApplication>

#include "app/AppServices.h"
#include "app/ProgramFolder.h"
#include "app/Windows.h"
#include "shell/ui/TFLogo.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Зарвел-ИК Beta"));
    // Windows only hide when closed; the main window and the wizard end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto folder = zt::ProgramFolder::locate();
    zt::ProgramFolder::enter(folder);

    zt::AppServices services(folder);
    zt::Windows windows(services);
    windows.createProgramEntryWindows();
    windows.FLogo->show();
    return QApplication::exec();
}
