// The demo branch answers everything the program asks: every enabled action of the main
// window and every button of every window the program builds is pressed against the demo
// (dialogs answered with their left button, file choosers and other modal windows closed),
// and no statement may reach the TDS stand-in without a scripted answer. Windows are found
// through the program's window registry, so a window added to it is walked without a change
// here; an unanswered statement names what to add to demo/sql.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/Windows.h"
#include "shell/core/MainActions.h"
#include "shell/ui/MainActionSet.h"
#include "shell/ui/TFMain.h"
#include "windowshots/DemoProgram.h"

namespace zt {
namespace {

// xdg-open replaced by a program that opens nothing: report pages and web addresses the
// walk opens must not start a browser on the machine that runs the test.
void quietOpener(const QString& folder)
{
    QDir().mkpath(folder);
    const QString opener = folder + QStringLiteral("/xdg-open");
    QFile file(opener);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const char* inherited = std::getenv("PATH");
    const std::string path = folder.toStdString() + ":" + (inherited ? inherited : "/usr/bin:/bin");
    setenv("PATH", path.c_str(), 1);
}

// Closes whatever modal window or menu a pressed button opens, but the message dialog,
// which the demo program answers itself.
class ModalCloser {
public:
    ModalCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && qstrcmp(modal->metaObject()->className(), "zt::TFDialog") != 0)
                modal->close();
        });
        timer_.start(100);
    }

private:
    QTimer timer_;
};

bool pressable(const QAbstractButton& button)
{
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button))
        return false;
    return button.isVisible() && button.isEnabled() && button.window()->isVisible();
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& text : texts)
        out += "\n---\n" + text;
    return out;
}

TEST(DemoWalk, EveryActionAndButtonIsAnsweredByTheDemo)
{
    quietOpener(QDir::tempPath() + QStringLiteral("/zt-demo-walk-bin-") + QString::number(QCoreApplication::applicationPid()));
    DemoProgram program;
    program.start();
    ModalCloser closer;
    Windows& windows = program.windows();
    TFMain& main = *windows.FMain;

    // The main window's actions, but the one that ends the program.
    int actions = 0;
    for (const MainAction& action : MainActions::all()) {
        QAction* item = main.actions().action(action.number);
        if (!item || !item->isEnabled() || action.kind == ActionKind::Exit)
            continue;
        ++actions;
        item->trigger();
        QTest::qWait(200);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &main && window->isVisible() && !window->isModal())
                window->hide();
        main.show();
    }
    EXPECT_GE(actions, 30);

    // Every button of every window; the start-up windows and the wizard are left out (they
    // end the start-up or rewrite the settings), and so is the main window's exit.
    const std::set<std::string> leftOut{"zt::TFLogo", "zt::TFFirstStart", "zt::TFDialog", "zt::TFMain"};
    int pressed = 0;
    for (QWidget* window : program.allWindows()) {
        if (leftOut.count(window->metaObject()->className()) > 0)
            continue;
        window->show();
        QTest::qWait(200);
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!pressable(*button))
                continue;
            ++pressed;
            button->click();
            QTest::qWait(50);
            if (!window->isVisible())
                window->show();
        }
        window->hide();
    }
    EXPECT_GE(pressed, 40);

    const std::vector<std::string> unanswered = program.unansweredStatements();
    EXPECT_TRUE(unanswered.empty()) << unanswered.size() << " statements without an answer in demo/sql:"
                                    << joined(unanswered);
}

}  // namespace
}  // namespace zt
