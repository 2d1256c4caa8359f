#include "shell/ui/TFDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "config/core/AppContext.h"
#include "shell/core/DialogLayout.h"

namespace zt {

TFDialog::TFDialog(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      sound_(context.programFolder, context.settings, context.sound)
{
    setWindowTitle(QStringLiteral("Сообщение"));
    setModal(true);
    setFixedSize(DialogLayout::Width, DialogLayout::MinHeight);
    buildControls();
    placeControls();
}

void TFDialog::buildControls()
{
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("Icon"));
    icon_->setAlignment(Qt::AlignCenter);

    message_ = new QPlainTextEdit(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setReadOnly(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message_->setFrameShape(QFrame::NoFrame);
    message_->installEventFilter(this);

    for (int number = 1; number <= 3; ++number) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Button%1").arg(number));
        // Enter on a focused button presses that button.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, number] { press(number); });
        buttons_[static_cast<std::size_t>(number - 1)] = button;
    }
}

void TFDialog::placeControls()
{
    const int margin = DialogLayout::Margin;
    const int top = DialogLayout::buttonTop(height());
    icon_->setGeometry(margin, margin, DialogLayout::IconSize, DialogLayout::IconSize);
    const int messageLeft = 2 * margin + DialogLayout::IconSize;
    message_->setGeometry(messageLeft, margin, width() - messageLeft - margin, top - 2 * margin);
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
    return message_->document()->isEmpty() ? 0 : message_->document()->blockCount();
}

int TFDialog::showDialog(const QString& caption, const QString& icon, const QString& caption3,
                         const QString& caption2, const QString& caption1)
{
    setWindowTitle(caption);
    QDir::setCurrent(QString::fromStdString(context_.programFolder.string()));
    sound_.playFor(icon.toStdString());
    loadIcon(icon);
    buttons_[0]->setText(caption1);
    buttons_[1]->setText(caption2);
    buttons_[2]->setText(caption3);
    const DialogButtons shown = DialogLayout::buttons(caption2.toStdString(), caption3.toStdString());
    buttons_[1]->setVisible(shown.button2);
    buttons_[2]->setVisible(shown.button3);
    exec();
    return buttonPressed_;
}

// A picture that cannot be read leaves the previous one in place.
void TFDialog::loadIcon(const QString& icon)
{
    const auto path = context_.programFolder / "Skins" / context_.settings.skinDefault / icon.toStdString();
    QPixmap picture;
    if (!picture.load(QString::fromStdString(path.string())))
        return;
    icon_->setPixmap(picture.scaled(DialogLayout::IconSize, DialogLayout::IconSize, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation));
}

void TFDialog::showEvent(QShowEvent* event)
{
    setFixedSize(DialogLayout::Width, DialogLayout::height(messageLineCount()));
    placeControls();
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    message_->setFocus();
    QDialog::showEvent(event);
}

// Only a button closes the dialog (done() does not pass through here).
void TFDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

bool TFDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == message_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            press(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFDialog::press(int button)
{
    buttonPressed_ = button;
    done(button);
}

}  // namespace zt
