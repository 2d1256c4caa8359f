/*
 * Draws a custom title bar and drives its window. The close, maximise/restore and minimise picture
 * buttons act on the window, pressing on the logo and moving drags the window, and a double click
 * elsewhere toggles maximised. The skin supplies the button pictures and the logo; without a skin,
 * the buttons show glyph captions and the strip uses a fixed colour. The maximise button follows
 * the window's state through an event filter, which is installed on the window when the strip is
 * shown.
 */
#include "widgets/HeaderStrip.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/PictureButton.h"

namespace zt {
namespace {

// The strip colour used when no logo is loaded.
const QColor PlainStripColour(0x2B, 0x3A, 0x4F);
constexpr int CaptionGap = 10;

}  // namespace

HeaderStrip::HeaderStrip(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(StripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    close_ = makeButton(QStringLiteral("Закрыть форму/программу"), QStringLiteral("✕"));
    maximize_ = makeButton(QStringLiteral("Изменение размера формы"), QStringLiteral("□"));
    minimize_ = makeButton(QStringLiteral("Свернуть программу"), QStringLiteral("–"));
    close_->setPictureNames(QStringLiteral("PASCloseButton.jpg"), QStringLiteral("DISPASCloseButton.jpg"));
    minimize_->setPictureNames(QStringLiteral("PASMinimizeButton.jpg"), QStringLiteral("DISPASMinimizeButton.jpg"));
    // The maximise button's failure line names both of its pictures, because which one it loads
    // depends on the window's state.
    maximize_->setFailureNames(maximize_->toolTip(), QStringLiteral("PASMaximizeButton.jpg и PASWindowButton.jpg"));
    // At construction, window() may not yet be the final window, so showEvent repeats this step.
    showWindowState();
    applyGlyphs();

    connect(close_, &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(maximize_, &QAbstractButton::clicked, this, [this] { toggleMaximized(); });
    connect(minimize_, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
}

// The strip may be put into its window after construction; the window is known at showing.
void HeaderStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    window()->installEventFilter(this);
    showWindowState();
}

PictureButton* HeaderStrip::makeButton(const QString& caption, const QString& glyph)
{
    auto* button = new PictureButton(QString(), this);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setToolTip(caption);
    button->setFailureNames(caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("glyph", glyph);
    return button;
}

void HeaderStrip::setSkin(const QString& skinFolder, const QString& skinName, LogSink* log)
{
    // An empty skin name means a plain header: the buttons get glyphs, no logo is loaded and the
    // strip is drawn in PlainStripColour.
    skinned_ = !skinName.isEmpty();
    for (PictureButton* button : {close_, maximize_, minimize_})
        button->setSkin(skinFolder, skinName, log);
    // The previous logo is dropped even when the new skin has no Logo3.jpg, so an old skin's logo
    // never remains.
    logo_ = QPixmap();
    if (skinned_) {
        const QString path = PictureButton::findPicture(skinFolder, QString::fromLatin1(LogoName));
        if (!path.isEmpty())
            logo_.load(path);
    }
    applyGlyphs();
    update();
}

// Without a skin the buttons carry a glyph as their caption.
void HeaderStrip::applyGlyphs()
{
    for (PictureButton* button : {close_, maximize_, minimize_})
        button->setText(skinned_ ? QString() : button->property("glyph").toString());
}

QRect HeaderStrip::logoRect() const
{
    if (logo_.isNull())
        return QRect(0, 0, StripHeight, StripHeight);
    // The logo is scaled to the strip's height with its aspect ratio kept: a 120 × 66 logo takes
    // 60 × 33. qMax guards against a zero-height image.
    const int width = logo_.width() * StripHeight / qMax(1, logo_.height());
    return QRect(0, 0, width, StripHeight);
}

QColor HeaderStrip::stripColour() const
{
    if (logo_.isNull())
        return PlainStripColour;
    const QImage image = logo_.toImage();
    // Takes the pixel at the middle of the logo's right edge, so the strip continues the logo's
    // background.
    return image.pixelColor(image.width() - 1, image.height() / 2);
}

QSize HeaderStrip::sizeHint() const
{
    // Leaves room for the logo, the three buttons and 200 pixels of caption.
    return QSize(logoRect().width() + 3 * ButtonSize + 200, StripHeight);
}

void HeaderStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor strip = stripColour();
    painter.fillRect(rect(), strip);
    const QRect logoArea = logoRect();
    if (!logo_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(logoArea, logo_);
    }
    // Without a logo, the caption starts 10 pixels from the left rather than after the empty logo
    // square.
    const int captionLeft = logo_.isNull() ? CaptionGap : logoArea.right() + CaptionGap;
    // The caption stops 10 pixels before the minimise button, which is the leftmost button; when
    // no gap is left, no caption is drawn.
    const int captionRight = minimize_->x() - CaptionGap;
    if (captionRight > captionLeft) {
        // Light text on a dark strip and dark text on a light one, decided by an HSL lightness
        // below one half.
        painter.setPen(strip.lightnessF() < 0.5 ? QColor(0xF2, 0xF5, 0xF8) : QColor(0x1F, 0x2A, 0x37));
        const QRect captionArea(captionLeft, 0, captionRight - captionLeft, StripHeight);
        const QString caption =
            painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, captionArea.width());
        painter.drawText(captionArea, Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
}

void HeaderStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// Close at the right end, maximise/restore and minimise before it.
void HeaderStrip::placeButtons()
{
    const int top = (StripHeight - ButtonSize) / 2;
    int left = width() - ButtonSize;
    for (PictureButton* button : {close_, maximize_, minimize_}) {
        button->move(left, top);
        left -= ButtonSize;
    }
}

void HeaderStrip::showWindowState()
{
    // A maximised window shows the restore pictures and any other window the maximise ones;
    // setPictureNames reloads only if the released name changed.
    if (window()->isMaximized())
        maximize_->setPictureNames(QStringLiteral("PASWindowButton.jpg"), QStringLiteral("DISPASWindowButton.jpg"));
    else
        maximize_->setPictureNames(QStringLiteral("PASMaximizeButton.jpg"),
                                   QStringLiteral("DISPASMaximizeButton.jpg"));
    maximize_->setProperty("glyph", window()->isMaximized() ? QStringLiteral("❐") : QStringLiteral("□"));
    // Skinned buttons keep an empty text, so only a plain header gets the new glyph.
    if (!skinned_)
        maximize_->setText(maximize_->property("glyph").toString());
}

void HeaderStrip::toggleMaximized()
{
    if (window()->isMaximized())
        window()->showNormal();
    else
        window()->showMaximized();
    showWindowState();
}

bool HeaderStrip::eventFilter(QObject* watched, QEvent* event)
{
    // State changes the strip did not make itself reach the maximise button through this filter.
    if (watched == window() && event->type() == QEvent::WindowStateChange)
        showWindowState();
    return QWidget::eventFilter(watched, event);
}

void HeaderStrip::mousePressEvent(QMouseEvent* event)
{
    // Only the logo area starts a drag, and never while the window is maximised.
    if (event->button() == Qt::LeftButton && logoRect().contains(event->position().toPoint()) &&
        !window()->isMaximized()) {
        dragging_ = true;
        // This is the offset between the pointer and the window's top-left corner in global
        // coordinates; keeping it constant makes the window follow the pointer.
        dragOffset_ = event->globalPosition().toPoint() - window()->pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void HeaderStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void HeaderStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void HeaderStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the logo is passed on instead of toggling maximised.
    if (event->button() == Qt::LeftButton && !logoRect().contains(event->position().toPoint())) {
        toggleMaximized();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace zt
