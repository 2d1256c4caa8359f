// zt-windowshots <folder>: starts the program on the demo branch on the current Qt platform
// (offscreen under ctest), signs in, and saves a PNG of every window in every tab into the
// folder. Texts that a window cuts off are listed on standard output; the windowfit test
// fails on them. Exits with 1 when the program cannot be started or a picture not saved.
// The resident memory after the sign-in and after every window was shown is printed too
// (all of it and its private part, from /proc/self/smaps_rollup).

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "windowshots/DemoProgram.h"
#include "windowshots/WindowFit.h"
#include "windowshots/WindowTour.h"

namespace {

// "Rss 61234 kB, private 40123 kB" of this process.
std::string residentMemory()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string header;
    std::getline(rollup, header);  // the address range the figures sum up
    long rss = 0, privateKb = 0;
    std::string key;
    long value = 0;
    std::string unit;
    while (rollup >> key >> value >> unit) {
        if (key == "Rss:")
            rss = value;
        else if (key == "Private_Clean:" || key == "Private_Dirty:")
            privateKb += value;
    }
    return "Rss " + std::to_string(rss) + " kB, private " + std::to_string(privateKb) + " kB";
}

}  // namespace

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
        std::printf("memory after the sign-in: %s\n", residentMemory().c_str());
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
        std::printf("memory after every window was shown: %s\n", residentMemory().c_str());
        for (const QString& dialog : program.dialogs())
            std::printf("dialog shown: %s\n", qPrintable(dialog.simplified()));
        std::printf("%d texts cut off; pictures in %s\n", clipped, qPrintable(folder.absolutePath()));
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
