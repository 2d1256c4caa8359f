/*
 * Tests TFDialog, a frameless modal dialog with up to three buttons, built over a test AppFixture.
 * showDialog blocks in its own modal loop, so each test first queues actions with whenShown. Those
 * actions run inside that loop: they snapshot the dialog into seen, then click or type.
 * SkinnedDialogTest puts the shipped skin in the fixture folder and checks colours, button
 * pictures and main-log lines. QtDialogsTest attaches a QtDialogs front end and checks how it
 * fills the dialog, how it answers calls from a worker thread, and that it throws when nothing is
 * attached.
 */
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <thread>

#include "config/core/SkinColours.h"
#include "support/AppFixture.h"
#include "shell/ui/QtDialogs.h"
#include "shell/ui/TFDialog.h"
#include "support/ShippedSkin.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

// What the dialog looked like while it was shown.
struct Seen {
    // Filled by look() at the moment the dialog first runs its event loop, since the dialog is
    // hidden again once showDialog returns.
    bool visible = false;
    QString caption;
    int height = 0;
    QStringList buttonTexts;
    QList<bool> buttonsVisible;
    QStringList message;
    // Set only by the close-and-escape test, which reads visibility after both attempts.
    bool stillOpenAfterAttempt = false;
};

class TFDialogTest : public testing::Test {
protected:
    QAbstractButton* button(int number)
    {
        // Buttons are found by object name Button1 to Button3; look() dereferences all three
        // without a null check, so each must exist.
        return dialog.findChild<QAbstractButton*>(QStringLiteral("Button%1").arg(number));
    }
    QPlainTextEdit* message() { return dialog.findChild<QPlainTextEdit*>(QStringLiteral("Message")); }
    QLabel* icon() { return dialog.findChild<QLabel*>(QStringLiteral("Icon")); }

    void fill(int lines)
    {
        // The message is cleared first, so after fill(n) it holds exactly n lines and splitting on
        // newlines gives n entries.
        dialog.clearMessage();
        for (int line = 1; line <= lines; ++line)
            dialog.addLine(QStringLiteral("Строка %1").arg(line));
    }

    Seen look()
    {
        Seen seen;
        seen.visible = dialog.isVisible();
        seen.caption = dialog.windowTitle();
        seen.height = dialog.height();
        // Visibility is read per button because an empty caption hides that button while the
        // dialog is shown.
        for (int number = 1; number <= 3; ++number) {
            seen.buttonTexts << button(number)->text();
            seen.buttonsVisible << button(number)->isVisible();
        }
        seen.message = message()->toPlainText().split(QLatin1Char('\n'));
        return seen;
    }

    // Runs action once the dialog is up (inside its modal loop). Should the action leave
    // the dialog open, it is ended after a while with result 0 so the test fails instead
    // of hanging.
    void whenShown(std::function<void()> action)
    {
        // Both timers are owned by the dialog and must be queued before showDialog. The zero-delay
        // one fires on the first pass of the modal loop that showDialog enters.
        QTimer::singleShot(0, &dialog, [this, action] {
            seen = look();
            // A failing ASSERT inside action returns only from this lambda, leaving the 5000 ms
            // timer to end the dialog.
            action();
        });
        QTimer::singleShot(5000, &dialog, [this] {
            if (dialog.isVisible())
                dialog.done(0);
        });
    }

    void clickWhenShown(int number)
    {
        whenShown([this, number] { QTest::mouseClick(button(number), Qt::LeftButton); });
    }

    test::AppFixture shell;
    // shell is declared before dialog, so it is constructed first; dialog takes shell.context,
    // which must already exist.
    TFDialog dialog{shell.context};
    Seen seen;
};

struct PatternRow {
    const char* name;
    int lines;
    // Captions are given to showDialog in the order third, second, first. Button 1 shows caption1,
    // and an empty caption hides its button.
    const char* caption3;
    const char* caption2;
    const char* caption1;
    int click;
    // Expected window height: 2 or 7 lines give 200, 8 lines give 215, and 30 lines give 480.
    int height;
    QList<bool> buttonsVisible;

    friend void PrintTo(const PatternRow& row, std::ostream* os) { *os << row.name; }
};

class DialogPattern : public TFDialogTest, public testing::WithParamInterface<PatternRow> {};

TEST_P(DialogPattern, ReturnsTheButtonClickedAndSizesTheWindow)
{
    const PatternRow& row = GetParam();
    fill(row.lines);
    clickWhenShown(row.click);

    const int result = dialog.showDialog(QStringLiteral("Вопрос"), DialogIcon::Question, row.caption3, row.caption2,
                                         row.caption1);

    EXPECT_EQ(result, row.click);
    EXPECT_EQ(dialog.buttonPressed(), row.click);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.caption, QStringLiteral("Вопрос"));
    EXPECT_EQ(seen.height, row.height);
    EXPECT_EQ(seen.buttonsVisible, row.buttonsVisible);
    EXPECT_EQ(seen.buttonTexts[0], QString::fromUtf8(row.caption1));
    EXPECT_EQ(seen.message.size(), row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DialogPattern,
    testing::Values(PatternRow{"OneButton", 7, "", "", "ОК", 1, 200, {true, false, false}},
                    PatternRow{"YesNoAnsweredNo", 8, "Нет", "", "Да", 3, 215, {true, false, true}},
                    PatternRow{"YesNoAnsweredYes", 2, "Нет", "", "Да", 1, 200, {true, false, true}},
                    PatternRow{"ThreeChoices", 30, "Жаль", "Удаленный режим через Zivozi",
                               "Удаленный режим через Интернет", 2, 480, {true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TFDialogTest, ButtonsSitInARowAtTheBottom)
{
    fill(10);
    clickWhenShown(1);
    dialog.showDialog("Внимание", DialogIcon::Danger, "Жаль", "Два", "Один");

    // Geometry is read after showDialog returns, so it is the layout of the last showing. Each
    // button's bottom edge sits 8 pixels above the window's bottom, and QRect::bottom is
    // inclusive, hence the + 1.
    const int bottom = dialog.height() - 8;
    for (int number = 1; number <= 3; ++number) {
        const QRect place = button(number)->geometry();
        EXPECT_EQ(place.size(), QSize(200, 25)) << number;
        EXPECT_EQ(place.bottom() + 1, bottom) << number;
    }
    EXPECT_LT(button(1)->x(), button(2)->x());
    EXPECT_LT(button(2)->x(), button(3)->x());
    EXPECT_EQ(dialog.width(), 632);
}

TEST_F(TFDialogTest, EnterInTheMessageCountsAsTheFirstButton)
{
    fill(3);
    // Return pressed in the message ends the dialog with result 1, even though button 3 is also
    // shown.
    whenShown([this] { QTest::keyClick(message(), Qt::Key_Return); });

    EXPECT_EQ(dialog.showDialog("Вопрос", DialogIcon::Question, "Нет", "", "Да"), 1);
}

TEST_F(TFDialogTest, EnterOnAFocusedButtonPressesThatButton)
{
    fill(3);
    whenShown([this] {
        button(3)->setFocus();
        QTest::keyClick(button(3), Qt::Key_Return);
    });

    EXPECT_EQ(dialog.showDialog("Вопрос", DialogIcon::Question, "Нет", "", "Да"), 3);
}

// dialog.close() and Escape must both be ignored. The click on button 3 then ends the dialog, so
// the 5000 ms guard is not what closes it.
TEST_F(TFDialogTest, NeitherCloseNorEscapeEndsTheDialog)
{
    fill(1);
    whenShown([this] {
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        seen.stillOpenAfterAttempt = dialog.isVisible();
        QTest::mouseClick(button(3), Qt::LeftButton);
    });

    EXPECT_EQ(dialog.showDialog("Вопрос", DialogIcon::Question, "Нет", "", "Да"), 3);
    EXPECT_TRUE(seen.stillOpenAfterAttempt);
}

// A framed window gets close, minimise and maximise buttons from the window manager,
// which would do nothing here: the dialog is frameless and draws its caption itself,
// which moves the window when dragged. The read-only message shows no text caret.
TEST_F(TFDialogTest, DrawsItsOwnCaptionWithoutSystemButtonsOrCaret)
{
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // The window type bits must be exactly Qt::Tool, not just include it.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowSystemMenuHint})
        EXPECT_FALSE(flags.testFlag(button)) << button;

    fill(3);
    QPoint before, after;
    QString strip;
    whenShown([&] {
        auto* caption = dialog.findChild<QLabel*>(QStringLiteral("Caption"));
        // If the caption label is missing, the lambda returns before clicking, and the guard timer
        // ends the dialog after 5 seconds.
        ASSERT_NE(caption, nullptr);
        strip = caption->text();
        EXPECT_LE(caption->geometry().bottom(), icon()->geometry().top());
        EXPECT_LE(caption->geometry().bottom(), message()->geometry().top());
        before = dialog.pos();
        // Pressing at (40, 8) and releasing at (140, 58) should move the window by exactly that
        // offset, (100, 50).
        QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(40, 8));
        // The move event is built by hand so that its buttons state says the left button is held,
        // which the caption needs in order to treat it as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(140, 58), caption->mapToGlobal(QPointF(140, 58)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(caption, &move);
        QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(140, 58));
        after = dialog.pos();
        QTest::mouseClick(button(1), Qt::LeftButton);
    });
    dialog.showDialog(QStringLiteral("Ошибка"), DialogIcon::Error, "", "", "ОК");

    EXPECT_EQ(strip, QStringLiteral("Ошибка"));
    EXPECT_EQ(after - before, QPoint(100, 50));
    EXPECT_FALSE(message()->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    EXPECT_FALSE(message()->textInteractionFlags().testFlag(Qt::TextEditable));
    EXPECT_EQ(message()->cursorWidth(), 0);
}

TEST_F(TFDialogTest, PressedButtonIsKeptUntilTheNextPress)
{
    fill(1);
    clickWhenShown(3);
    dialog.showDialog("Вопрос", DialogIcon::Question, "Нет", "", "Да");
    // clearMessage resets the text but not the pressed button, which stays 3 until another showing
    // records a press.
    dialog.clearMessage();
    EXPECT_EQ(dialog.buttonPressed(), 3);
}

TEST_F(TFDialogTest, IconScaledFromTheSkinAndKeptWhenTheNextOneIsMissing)
{
    shell.settings.skinDefault = "Blue";
    QImage picture(210, 150, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // DialogIcon::Error is used as the picture's file name inside the active skin folder,
    // Skins/Blue.
    const auto file = shell.folder.path() / "Skins" / "Blue" / DialogIcon::Error;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "JPG"));

    clickWhenShown(1);
    dialog.showDialog("Ошибка", DialogIcon::Error, "", "", "ОК");
    // The 210 by 150 picture is shown at half size, 105 by 75.
    ASSERT_EQ(icon()->pixmap().size(), QSize(105, 75));
    const qint64 shown = icon()->pixmap().cacheKey();

    clickWhenShown(1);
    dialog.showDialog("Ошибка", DialogIcon::Warning, "", "", "ОК");
    // Blue has no picture for Warning, so the Error pixmap stays on the label; an unchanged
    // cacheKey shows it is the same pixmap.
    EXPECT_EQ(icon()->pixmap().cacheKey(), shown);
}

TEST_F(TFDialogTest, PlaysTheIconSoundWhenTheGateIsOpen)
{
    shell.settings.soundOn = true;
    shell.settings.sound(SoundEventId::Error).file = "error.wav";
    clickWhenShown(1);
    dialog.showDialog("Ошибка", DialogIcon::Error, "", "", "ОК");

    // Switching off the ProgramEnd event's on flag must silence the second showing, so only one
    // path is played.
    shell.settings.sound(SoundEventId::ProgramEnd).on = false;
    clickWhenShown(1);
    dialog.showDialog("Ошибка", DialogIcon::Error, "", "", "ОК");

    EXPECT_EQ(shell.sound.played(),
              std::vector<std::string>{(shell.folder.path() / "Sound" / "error.wav").string()});
}

TEST_F(TFDialogTest, IconWithoutASoundReplaysTheLastOne)
{
    shell.settings.soundOn = true;
    shell.settings.sound(SoundEventId::DialogWarning).file = "warning.wav";
    // The first Custom.jpg plays nothing because no sound has played yet. Warning plays
    // warning.wav, and the second Custom.jpg replays that last sound.
    for (const char* icon : {"Custom.jpg", DialogIcon::Warning, "Custom.jpg"}) {
        clickWhenShown(1);
        dialog.showDialog("Внимание", icon, "", "", "ОК");
    }
    const std::string warning = (shell.folder.path() / "Sound" / "warning.wav").string();
    EXPECT_EQ(shell.sound.played(), (std::vector<std::string>{warning, warning}));
}

// The dialog over the program folder as shipped: the Default skin in Skins/.
class SkinnedDialogTest : public TFDialogTest {
protected:
    // Runs after the base fixture is built, so shell.folder already exists when the skin is copied
    // into it.
    SkinnedDialogTest() { test::installShippedSkin(ZT_ASSETS_DIR, shell.folder.path()); }

    PictureButton* pictureButton(int number) { return qobject_cast<PictureButton*>(button(number)); }
    QColor background() { return dialog.palette().color(QPalette::Window); }
    QColor messageBackground() { return message()->palette().color(QPalette::Base); }
    QColor messageText() { return message()->palette().color(QPalette::Text); }

    void showThreeButtons()
    {
        fill(2);
        clickWhenShown(1);
        dialog.showDialog("Внимание", DialogIcon::Danger, "Жаль", "Два", "Один");
    }
};

const QColor DefaultDialogBackground(0xF7, 0xF9, 0xFB);
const QColor DefaultDialogText(0x1F, 0x2A, 0x37);

TEST_F(SkinnedDialogTest, TakesTheDialogColoursAndTheReleasedPicturesOfTheSkin)
{
    showThreeButtons();

    EXPECT_EQ(background(), DefaultDialogBackground);
    // The message area takes the dialog background as well, not a separate edit colour.
    EXPECT_EQ(messageBackground(), DefaultDialogBackground);
    EXPECT_EQ(messageText(), DefaultDialogText);
    const QStringList released{"BtnOk2.jpg", "BtnOther2.jpg", "BtnCancel2.jpg"};
    for (int number = 1; number <= 3; ++number) {
        ASSERT_NE(pictureButton(number), nullptr);
        // Each button shows its released picture: button 1 BtnOk2.jpg, button 2 BtnOther2.jpg,
        // button 3 BtnCancel2.jpg.
        EXPECT_EQ(pictureButton(number)->shownPicture(), released[number - 1]) << number;
        EXPECT_FALSE(pictureButton(number)->picture().isNull()) << number;
    }
    EXPECT_TRUE(shell.mainLog.lines().empty());
}

struct MissingKeyRow {
    const char* name;
    const char* key;
    bool backgroundApplied;  // read before the missing key
    bool textApplied;

    friend void PrintTo(const MissingKeyRow& row, std::ostream* os) { *os << row.name; }
};

class DialogMissingKey : public SkinnedDialogTest, public testing::WithParamInterface<MissingKeyRow> {};

// Reading stops at the missing key with one line in the main log; the colours read before
// it stay applied. The edit colours are read, so their absence is reported too.
TEST_P(DialogMissingKey, WritesOneLineAndKeepsTheColoursReadBefore)
{
    const MissingKeyRow& row = GetParam();
    test::removeSkinKey(shell.folder.path(), "Default", row.key);
    // Read before the first showing, these are the colours the dialog has without any skin
    // applied.
    const QColor designBackground = background();
    const QColor designText = messageText();

    showThreeButtons();

    EXPECT_EQ(shell.mainLog.lines(), std::vector<std::string>{SkinColours::failureLine("Default", row.key)});
    EXPECT_EQ(background(), row.backgroundApplied ? DefaultDialogBackground : designBackground);
    EXPECT_EQ(messageText(), row.textApplied ? DefaultDialogText : designText);
    EXPECT_TRUE(shell.dialogs.shown().empty()) << "the dialog cannot report through itself";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogMissingKey,
    testing::Values(MissingKeyRow{"DialogBackground", "Цвет фона диалога", false, false},
                    MissingKeyRow{"DialogText", "Цвет текста диалога", true, false},
                    MissingKeyRow{"EditBackground", "Цвет фона поля для ввода", true, true},
                    MissingKeyRow{"EditText", "Цвет текста поля для ввода", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinnedDialogTest, UnreadableColourFileGivesTheLineAndNoDialog)
{
    // With the colour file gone, the failure line names the first key read, the dialog background.
    std::filesystem::remove(shell.folder.path() / "Skins" / "Skin_Default.ini");
    showThreeButtons();
    EXPECT_EQ(shell.mainLog.lines(),
              std::vector<std::string>{SkinColours::failureLine("Default", "Цвет фона диалога")});
    EXPECT_TRUE(shell.dialogs.shown().empty());
}

TEST_F(SkinnedDialogTest, MissingButtonPictureIsNamedOncePerShowing)
{
    // The button captioned as in the expected log line is button 3, which shows BtnCancel2.jpg.
    // Each showing logs that line once, so two showings give two lines.
    std::filesystem::remove(shell.folder.path() / "Skins" / "Default" / "BtnCancel2.jpg");
    const std::string line =
        "Не удалось применить скин к кнопке Нет. Проверьте наличие файла: Skins\\Default\\BtnCancel2.jpg";
    fill(1);
    clickWhenShown(1);
    dialog.showDialog("Вопрос", DialogIcon::Question, "Нет", "", "Да");
    EXPECT_EQ(shell.mainLog.lines(), std::vector<std::string>{line});

    clickWhenShown(1);
    dialog.showDialog("Вопрос", DialogIcon::Question, "Нет", "", "Да");
    EXPECT_EQ(shell.mainLog.lines(), (std::vector<std::string>{line, line}));
    // Only the missing picture is affected; button 1 still shows its released picture.
    EXPECT_EQ(pictureButton(1)->shownPicture(), QStringLiteral("BtnOk2.jpg"));
}

class QtDialogsTest : public TFDialogTest {
protected:
    // dialogs is declared in the derived class, so it is built after the base fixture's dialog and
    // can attach to it.
    QtDialogsTest() { dialogs.attach(&dialog); }
    QtDialogs dialogs;
};

TEST_F(QtDialogsTest, ReplacesTheMessageAndReturnsTheButton)
{
    fill(5);
    clickWhenShown(2);

    // The request lists its captions third, second, first, as TFDialog::showDialog does. Its
    // message lines replace the five lines that fill wrote.
    const int result = dialogs.showDialog({"Внимание", DialogIcon::Danger, {"Первая", "Вторая"}, "Жаль", "Два", "Один"});

    EXPECT_EQ(result, 2);
    EXPECT_EQ(seen.message, (QStringList{"Первая", "Вторая"}));
    EXPECT_EQ(seen.caption, QStringLiteral("Внимание"));
    EXPECT_EQ(seen.buttonTexts, (QStringList{"Один", "Два", "Жаль"}));
}

// A job on a worker thread waits while the dialog is shown on the UI thread.
TEST_F(QtDialogsTest, WorkerThreadGetsTheAnswerFromTheUiThread)
{
    // Starts at -1, a value the dialog never returns, so qWaitFor can tell when the worker has its
    // answer.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = dialogs.showDialog({"Вопрос", DialogIcon::Question, {"Продолжить?"}, "Нет", "", "Да"}); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [this] {
        if (dialog.isVisible())
            QTest::mouseClick(button(3), Qt::LeftButton);
    });
    // The poll runs on the UI thread and clicks button 3 whenever the dialog is up, since the
    // worker's call cannot be clicked from the worker.
    poll.start(10);

    // qWaitFor spins the UI thread's event loop for up to 10 seconds, so the dialog requested from
    // the worker can be shown and answered.
    const bool answered = QTest::qWaitFor([&] { return answer.load() != -1; }, 10000);
    worker.join();

    ASSERT_TRUE(answered);
    EXPECT_EQ(answer.load(), 3);
    EXPECT_EQ(message()->toPlainText(), QStringLiteral("Продолжить?"));
}

TEST(QtDialogsDetached, RefusesBeforeTheWindowExists)
{
    QtDialogs dialogs;
    // A QtDialogs with no dialog attached throws logic_error rather than showing anything.
    EXPECT_THROW(dialogs.showDialog({"Ошибка", DialogIcon::Error, {"x"}, "", "", "ОК"}), std::logic_error);
}

}  // namespace
}  // namespace zt
