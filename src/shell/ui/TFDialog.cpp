/*
 * Shows a message with a skin icon and one to three picture buttons, and returns which button
 * ended it. The constructor builds and places the controls once. Each showDialog call sets the
 * caption, plays the sound for the icon name, loads the icon, labels the buttons, decides whether
 * buttons 2 and 3 show, and runs exec(). At each showing, showEvent sets the height from the
 * message's line count, places the controls again, centres the dialog and applies the skin. A
 * click, or Enter in the message or on a button, goes through press, which records the number and
 * ends exec() with it.
 */
#include "shell/ui/TFDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>

#include "config/core/AppContext.h"
#include "config/core/SkinColours.h"
#include "shell/core/DialogLayout.h"
#include "shell/ui/DialogCaption.h"
#include "widgets/PictureButton.h"
#include "widgets/SkinApplier.h"
#include "widgets/SkinScheme.h"

namespace zt {
namespace {

// The dialog's buttons from the left: confirming, other, cancelling.
constexpr std::array<PictureButton::Kind, 3> ButtonKinds{PictureButton::Kind::Ok, PictureButton::Kind::Other,
                                                         PictureButton::Kind::Cancel};

// True only for a key press of Return or keypad Enter; key releases and every other event give
// false.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TFDialog::TFDialog(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      context_(context),
      sound_(context.programFolder, context.settings, context.sound)
{
    setWindowTitle(QStringLiteral("Сообщение"));
    setModal(true);
    // The minimum height is only a starting size, because showEvent sets the real height from the
    // message lines.
    setFixedSize(DialogLayout::Width, DialogLayout::MinHeight);
    buildControls();
    placeControls();
}

void TFDialog::buildControls()
{
    caption_ = new DialogCaption(this);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("Icon"));
    icon_->setAlignment(Qt::AlignCenter);

    message_ = new QPlainTextEdit(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setReadOnly(true);
    // Selectable for copying, without a text caret: the text cannot be edited.
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setCursorWidth(0);
    message_->setFrameShape(QFrame::NoFrame);
    message_->installEventFilter(this);

    // The button number runs from 1 to 3 and is the value press reports; its array index is number
    // - 1. The buttons start without text, and showDialog labels them.
    for (int number = 1; number <= 3; ++number) {
        auto* button = new PictureButton(ButtonKinds[static_cast<std::size_t>(number - 1)], QString(), this);
        button->setObjectName(QStringLiteral("Button%1").arg(number));
        // Enter on a focused button presses that button.
        button->installEventFilter(this);
        // number is captured by value, so each button's handler reports its own number.
        connect(button, &PictureButton::clicked, this, [this, number] { press(number); });
        buttons_[static_cast<std::size_t>(number - 1)] = button;
    }
}

void TFDialog::placeControls()
{
    const int margin = DialogLayout::Margin;
    // buttonTop depends on the current height, so this layout has to be redone whenever the height
    // changes, as showEvent does.
    const int top = DialogLayout::buttonTop(height());
    // The caption strip stands where a framed window has its title bar, inside the height.
    caption_->setGeometry(1, 1, width() - 2, DialogCaption::StripHeight);
    const int contentTop = 1 + DialogCaption::StripHeight + margin;
    icon_->setGeometry(margin, contentTop, DialogLayout::IconSize, DialogLayout::IconSize);
    const int messageLeft = 2 * margin + DialogLayout::IconSize;
    // The message runs from the right of the icon to the right margin, and down to one margin
    // above the button row.
    message_->setGeometry(messageLeft, contentTop, width() - messageLeft - margin, top - contentTop - margin);
    for (int number = 1; number <= 3; ++number)
        buttons_[static_cast<std::size_t>(number - 1)]->setGeometry(
            DialogLayout::buttonLeft(number), top, DialogLayout::ButtonWidth, DialogLayout::ButtonHeight);
}

void TFDialog::clearMessage()
{
    message_->clear();
}

void TFDialog::addLine(const QString& line)
{
    message_->appendPlainText(line);
}

int TFDialog::messageLineCount() const
{
    // An empty document still holds one block, so it is counted as 0 lines: after clearMessage the
    // count is 0, and after one addLine it is 1.
    return message_->document()->isEmpty() ? 0 : message_->document()->blockCount();
}

// The captions arrive in the order 3, 2, 1, but they are applied from the left, caption1 first.
// The return value is the number stored by press just before exec ended.
int TFDialog::showDialog(const QString& caption, const QString& icon, const QString& caption3,
                         const QString& caption2, const QString& caption1)
{
    setWindowTitle(caption);
    // The process-wide current directory is set to the program folder before the sound and icon
    // are looked up, and it stays changed after the dialog closes.
    QDir::setCurrent(QString::fromStdString(context_.programFolder.string()));
    sound_.playFor(icon.toStdString());
    loadIcon(icon);
    buttons_[0]->setText(caption1);
    buttons_[1]->setText(caption2);
    buttons_[2]->setText(caption3);
    // DialogLayout decides from caption2 and caption3 whether buttons 2 and 3 are shown. Button 1
    // is never hidden here.
    const DialogButtons shown = DialogLayout::buttons(caption2.toStdString(), caption3.toStdString());
    buttons_[1]->setVisible(shown.button2);
    buttons_[2]->setVisible(shown.button3);
    exec();
    return buttonPressed_;
}

// A picture that cannot be read leaves the previous one in place.
void TFDialog::loadIcon(const QString& icon)
{
    const auto folder = SkinFile(context_.programFolder, context_.settings.skinDefault).pictureFolder();
    const QString path = PictureButton::findPicture(QString::fromStdString(folder.string()), icon);
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        return;
    // The picture is scaled to fit the icon square and keeps its proportions. A picture twice as
    // wide as it is high comes out IconSize wide and half as high.
    icon_->setPixmap(picture.scaled(DialogLayout::IconSize, DialogLayout::IconSize, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation));
}

void TFDialog::showEvent(QShowEvent* event)
{
    // The height follows the number of lines added before the call, and then the controls are
    // placed again for that height.
    setFixedSize(DialogLayout::Width, DialogLayout::height(messageLineCount()));
    placeControls();
    // When no screen is found, the position is left as it is. Otherwise the dialog's centre is put
    // on the centre of the available area.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // With the focus in the message, Enter there presses button 1 through eventFilter.
    message_->setFocus();
    QDialog::showEvent(event);
    // The skin is read at every showing, so a changed default skin takes effect the next time the
    // dialog appears.
    applySkin();
}

// The two edit colours are read as well, though the dialog has no edit to give them to.
// The dialog cannot report a colour file it cannot read through itself: only the log
// line is written.
void TFDialog::applySkin()
{
    using namespace SkinColourKey;
    const std::string& skin = context_.settings.skinDefault;
    const SkinFile file(context_.programFolder, skin, nullptr);
    const SkinColours colours =
        SkinColours::load(file, context_.mainLog, {DialogBackground, DialogText, EditBackground, EditText});
    SkinScheme scheme;
    // Only the colours that loaded are set in the scheme; any key that failed stays unset there.
    for (const auto& entry : colours.loaded())
        scheme.set(entry.index, QColor(entry.colour.red, entry.colour.green, entry.colour.blue));
    SkinApplier::applyDialogColours(this, message_, scheme);
    SkinApplier::applyPictures(this, QString::fromStdString(file.pictureFolder().string()),
                               QString::fromStdString(skin), &context_.mainLog);
}

// Without a frame of the window manager the dialog draws its own edge.
void TFDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The edge uses the palette's Dark colour.
    painter.setPen(palette().color(QPalette::Dark));
    // The rectangle is shrunk by one pixel on the right and bottom so that its 1-pixel outline is
    // drawn inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Only a button closes the dialog (done() does not pass through here).
void TFDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

bool TFDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter key presses are handled here; every other event goes to the base filter.
    if (!isEnter(event))
        return QDialog::eventFilter(watched, event);
    if (watched == message_) {
        press(1);
        // Returning true consumes the key, so the watched widget does not also act on it.
        return true;
    }
    for (int number = 1; number <= 3; ++number) {
        if (watched == buttons_[static_cast<std::size_t>(number - 1)]) {
            press(number);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFDialog::press(int button)
{
    // The number is stored before done(), so exec() returns it and buttonPressed() keeps it until
    // the next press.
    buttonPressed_ = button;
    done(button);
}

}  // namespace zt
