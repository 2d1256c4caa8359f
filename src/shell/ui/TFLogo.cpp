/*
 * Builds the frameless splash window: a black window with a background picture, a progress strip
 * partly hidden by a black cover, a status line and a version label. The window is the display of
 * the StartupSequence member, which drives the status text, version, cover geometry and hide timer
 * through the overrides here. The start-up runs only through activate(), which consumes
 * activationPending_. showEvent and showAgain set that flag, and then either a WindowActivate
 * event or the first painting after the window is shown starts one sequence_.activate() for that
 * showing.
 */
#include "shell/ui/TFLogo.h"

#include <QCoreApplication>

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "config/core/AppContext.h"
#include "shell/core/ProgramVersion.h"
#include "shell/ui/SplashPictures.h"

namespace zt {

namespace {

// Creates a child label with the given object name, a DejaVu Sans font at the given pixel size and
// the given colour as its text colour; the caller sets its geometry and alignment.
QLabel* textLine(QWidget* parent, const char* name, const QString& text, int pixelSize, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

// The sequence is a member built in the initializer list. It gets the context's folders, launcher,
// sound, settings and events, this process's id, this window as its display, and the actions, so
// it lives exactly as long as the splash.
TFLogo::TFLogo(AppContext& context, StartupActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      sequence_(context.programFolder, ProgramVersion,
                {context.launcher, context.sound, context.settings, &context.events, &context.executableFolder,
                 static_cast<long>(QCoreApplication::applicationPid())},
                *this,
                actions)
{
    setWindowTitle(QStringLiteral("Загрузка..."));
    // The fixed size equals the splash pictures' size, so the background label that fills rect()
    // lines up with its picture.
    setFixedSize(SplashPictures::Width, SplashPictures::Height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    buildPictures();
    buildTexts();

    // The single-shot timer only hides the splash, HideDelayMs after startHideTimer starts it; the
    // window is not deleted.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer"));
    timer_->setSingleShot(true);
    timer_->setInterval(HideDelayMs);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFLogo::buildPictures()
{
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Background"));
    background->setGeometry(rect());
    background->setPixmap(SplashPictures::background(QStringLiteral("ЗАРВЕЛ-ИК"),
                                                     QStringLiteral("Информационный комплекс филиала")));

    // The strip starts at x 0 on row StripTop. The cover is created after it, so it stacks above
    // the strip and blacks out the part that progress has not reached.
    auto* strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("ProgressStrip"));
    strip->setGeometry(0, SplashPictures::StripTop, ProgressStrip::Width, ProgressStrip::Height);
    strip->setPixmap(SplashPictures::progressStrip());

    cover_ = new QWidget(this);
    cover_->setObjectName(QStringLiteral("ProgressCover"));
    QPalette black = cover_->palette();
    black.setColor(QPalette::Window, Qt::black);
    cover_->setPalette(black);
    cover_->setAutoFillBackground(true);
    setProgressCover(ProgressStrip::initialCover());
}

void TFLogo::buildTexts()
{
    log_ = textLine(this, "Log", QStringLiteral("Инициализация загрузки программы...."), 14, QColor(200, 225, 245));
    log_->setAlignment(Qt::AlignCenter);
    // The status line spans the full width and sits 20 px below the strip's bottom edge.
    log_->setGeometry(0, SplashPictures::StripTop + ProgressStrip::Height + 20, width(), 24);

    version_ = textLine(this, "Version", QStringLiteral("Версия:"), 12, QColor(120, 150, 180));
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The version label is right-aligned in a 240 px box at x = width() - 250, which leaves 10 px
    // to the right edge.
    version_->setGeometry(width() - 250, 10, 240, 20);
}

void TFLogo::setStatusLine(const std::string& text)
{
    log_->setText(QString::fromStdString(text));
    // repaint() paints at once instead of queueing an update, so the new text appears even while a
    // start-up stage keeps the event loop busy.
    log_->repaint();
}

void TFLogo::setVersion(const std::string& version)
{
    version_->setText(QStringLiteral("Версия: ") + QString::fromStdString(version));
}

void TFLogo::setProgressCover(CoverGeometry cover)
{
    cover_->setGeometry(cover.left, SplashPictures::StripTop, cover.width, ProgressStrip::Height);
    // A zero width hides the cover entirely, and only the strip's band is repainted.
    cover_->setVisible(cover.width > 0);
    repaint(QRect(0, SplashPictures::StripTop, ProgressStrip::Width, ProgressStrip::Height));
}

void TFLogo::startHideTimer()
{
    timer_->start();
}

void TFLogo::showAgain()
{
    // The flag is set before show(), so the activation or painting that follows runs the start-up
    // again from where the sequence stopped.
    activationPending_ = true;
    show();
    raise();
    activateWindow();
    update();
}

bool TFLogo::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QWidget::event(event);
}

void TFLogo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activationPending_ = true;
}

// Not every platform activates a window when it is shown (the offscreen one may not), so
// the start-up also begins once the splash has been painted, and so is seen from its
// first stage.
void TFLogo::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (activationPending_)
        QTimer::singleShot(0, this, &TFLogo::activate);
}

void TFLogo::activate()
{
    // WindowActivate and the deferred paint call can both arrive; whichever comes first runs the
    // sequence, and the other returns here.
    if (!activationPending_)
        return;
    activationPending_ = false;
    sequence_.activate();
}

}  // namespace zt
