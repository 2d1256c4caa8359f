// Every window of the program on the demo branch, signed in, in every tab: no label,
// button, group box title, tab or column header is narrower than its text, no tab bar
// needs scroll arrows and no tool bar hides actions. The windows are found through the
// program's window registry, so a window added to the program is checked without a change
// here.

#include <QWidget>
#include <gtest/gtest.h>

#include "app/Windows.h"
#include "windowshots/DemoProgram.h"
#include "windowshots/WindowFit.h"
#include "windowshots/WindowTour.h"

namespace zt {
namespace {

TEST(ProgramWindows, EveryTextFitsItsControl)
{
    DemoProgram program;
    program.start();
    int views = 0;
    const auto check = [&](QWidget& window, const QString& view) {
        ++views;
        const QStringList found = WindowFit::check(window);
        EXPECT_TRUE(found.isEmpty()) << view.toStdString() << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    };
    program.setOnDialog([&](QWidget& dialog) { check(dialog, QStringLiteral("TFDialog")); });
    WindowTour::visit(program.allWindows(), check, [&](QWidget& window) { program.stage(window); });
    // The program's windows, the splash, main window, message dialog and wizard among them,
    // and the tabs of the settings window.
    EXPECT_GE(views, 50);
}

}  // namespace
}  // namespace zt
