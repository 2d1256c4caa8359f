// zt-windowshots <folder>: starts the program on the demo branch on the current Qt platform
// (offscreen under ctest), signs in, and saves a PNG of every window in every tab into the
// folder. Texts that a window cuts off are listed on standard output; the windowfit test
// fails on them. Exits with 1 when the program cannot be started or a picture not saved.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "windowshots/DemoProgram.h"
#include "windowshots/WindowFit.h"
#include "windowshots/WindowTour.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "Cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        zt::DemoProgram program;
        program.start();
        int failures = 0;
        int clipped = 0;
        const auto shoot = [&](QWidget& window, const QString& view) {
            const QString file = folder.filePath(view + QStringLiteral(".png"));
            if (!window.grab().save(file, "PNG")) {
                std::fprintf(stderr, "Cannot save %s\n", qPrintable(file));
                ++failures;
            }
            for (const QString& line : zt::WindowFit::check(window)) {
                std::printf("%s: %s\n", qPrintable(view), qPrintable(line));
                ++clipped;
            }
        };
        program.setOnDialog([&](QWidget& dialog) { shoot(dialog, QStringLiteral("TFDialog")); });
        zt::WindowTour::visit(program.allWindows(), shoot, [&](QWidget& window) { program.stage(window); });
        for (const QString& dialog : program.dialogs())
            std::printf("dialog shown: %s\n", qPrintable(dialog.simplified()));
        std::printf("%d texts cut off; pictures in %s\n", clipped, qPrintable(folder.absolutePath()));
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
