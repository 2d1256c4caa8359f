/*
 * A button that draws a skin picture when one loads and otherwise falls back to the style's push
 * button. Each state has a file name, released and pressed, and pressing and releasing switch
 * between them. setSkin chooses the folder. A picture that cannot be found or loaded leaves the
 * last one drawn and writes a failure line to the log sink.
 */
#include "widgets/PictureButton.h"

#include <QDir>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/LogSink.h"

namespace zt {

PictureButton::PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    // Gives the button the Other pictures by default; the Kind constructor then replaces them.
    setKind(Kind::Other);
    setFocusPolicy(Qt::StrongFocus);
    // Each press and release loads the picture from disk again, so a file missing from the skin is
    // reported at every press.
    connect(this, &QAbstractButton::pressed, this, [this] { showPicture(pressedName_); });
    connect(this, &QAbstractButton::released, this, [this] { showPicture(releasedName_); });
}

PictureButton::PictureButton(Kind kind, const QString& caption, QWidget* parent) : PictureButton(caption, parent)
{
    setKind(kind);
}

void PictureButton::setKind(Kind kind)
{
    switch (kind) {
    case Kind::Ok: setPictureNames(QStringLiteral("BtnOk2.jpg"), QStringLiteral("BtnOk1.jpg")); break;
    case Kind::Other: setPictureNames(QStringLiteral("BtnOther2.jpg"), QStringLiteral("BtnOther1.jpg")); break;
    case Kind::Cancel: setPictureNames(QStringLiteral("BtnCancel2.jpg"), QStringLiteral("BtnCancel1.jpg")); break;
    }
}

void PictureButton::setPictureNames(const QString& released, const QString& pressed)
{
    // Only a change of the released name reloads at once; a new pressed name waits for the next
    // press, and a button held down keeps its pressed picture.
    const bool changed = released != releasedName_;
    releasedName_ = released;
    pressedName_ = pressed;
    if (changed && isVisible() && !isDown())
        showPicture(releasedName_);
}

void PictureButton::setSkin(const QString& skinFolder, const QString& skinName, LogSink* log)
{
    log_ = log;
    // With the same folder and skin name nothing reloads, but the log sink is still replaced.
    if (skinFolder == skinFolder_ && skinName == skinName_)
        return;
    skinFolder_ = skinFolder;
    skinName_ = skinName;
    // The old picture is dropped, so the button paints plainly until a picture from the new skin
    // loads.
    picture_ = QPixmap();
    shownName_.clear();
    if (isVisible())
        showPicture(releasedName_);
    update();
}

void PictureButton::setFailureNames(const QString& caption, const QString& fileText)
{
    failureCaption_ = caption;
    failureFileText_ = fileText;
}

void PictureButton::setCaptionColour(const QColor& colour)
{
    captionColour_ = colour;
    update();
}

QString PictureButton::findPicture(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    // Tries the exact name first, then scans the folder's files, hidden ones included, without
    // regard to case, so BTNOK1.JPG matches BtnOk1.jpg on a case-sensitive file system.
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    return {};
}

QString PictureButton::failureLine(const QString& caption, const QString& skin, const QString& file)
{
    return QStringLiteral("Не удалось применить скин к кнопке ") + caption +
           QStringLiteral(". Проверьте наличие файла: Skins\\") + skin + QLatin1Char('\\') + file;
}

void PictureButton::showPicture(const QString& name)
{
    if (!isSkinned())
        return;
    QPixmap loaded;
    const QString path = findPicture(skinFolder_, name);
    // On failure picture_ is kept as it was, so a missing pressed picture leaves the released one
    // drawn.
    if (path.isEmpty() || !loaded.load(path)) {
        if (log_) {
            // Failure names that were set replace the caption and the file in the line; the
            // header's maximise button, for example, names both of its pictures.
            const QString caption = failureCaption_.isEmpty() ? text() : failureCaption_;
            const QString file = failureFileText_.isEmpty() ? name : failureFileText_;
            log_->addLine(failureLine(caption, skinName_, file).toStdString());
        }
        return;
    }
    picture_ = loaded;
    shownName_ = name;
    update();
}

void PictureButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    showPicture(releasedName_);
}

QSize PictureButton::sizeHint() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    // The size is never smaller than 75 × 25: the style's size for the caption is widened to that.
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, textSize, this).expandedTo(QSize(75, 25));
}

void PictureButton::paintEvent(QPaintEvent*)
{
    if (isSkinned() && !picture_.isNull())
        paintPicture();
    else
        paintPlain();
}

void PictureButton::paintPlain()
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (captionColour_)
        option.palette.setColor(QPalette::ButtonText, *captionColour_);
    painter.drawControl(QStyle::CE_PushButton, option);
}

void PictureButton::paintPicture()
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
    QColor caption = captionColour_.value_or(palette().color(QPalette::ButtonText));
    // A disabled button dims only its caption, to 45 % opacity; the picture is drawn unchanged.
    if (!isEnabled())
        caption.setAlphaF(0.45f);
    painter.setPen(caption);
    painter.setFont(font());
    // A pressed caption moves with the picture.
    const QRect textRect = isDown() ? rect().translated(0, 1) : rect();
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is inset 3 pixels from each edge, inside the picture.
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace zt
