// The self-drawn header strip as a real widget: its geometry, the skin's header pictures,
// the maximise picture following the window state, dragging by the logo, and the closing.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

#include "SkinPicturesFolder.h"
#include "support/RecordingLogSink.h"
#include "widgets/HeaderStrip.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

using test::near;

// The colour painted into the logo's rightmost 20 columns; the tests expect the strip beyond the
// logo to be filled with it.
const QColor StripNavy(0x2B, 0x3A, 0x4F);

// A frameless top-level window whose zero-margin layout puts the header at its top-left corner, so
// header and window coordinates differ only by the window position.
struct HeaderFixture {
    test::SkinPicturesFolder skins;
    test::RecordingLogSink log;
    QWidget window{nullptr, Qt::Window | Qt::FramelessWindowHint};
    // Created with new because the layout reparents it into the window, which then owns and
    // deletes it.
    HeaderStrip* header = new HeaderStrip;

    HeaderFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(header);
        // The stretch keeps the header at its own height instead of letting it fill the window.
        layout->addStretch();
        window.setWindowTitle(QStringLiteral("Зарвел-Информационный комплекс"));
        // The 500-pixel width fixes the button positions: close at 500-32=468, maximize at 436,
        // minimize at 404.
        window.setGeometry(100, 100, 500, 300);
    }
    // Writes the eight button pictures at 32x32, each with a red part 20 higher than the last (60
    // to 200) so they differ, and a 120x33 logo whose right end is navy.
    void fullSkin(const std::string& skin)
    {
        int shade = 40;
        for (const char* name : {"PASCloseButton.jpg", "DISPASCloseButton.jpg", "PASMaximizeButton.jpg",
                                 "DISPASMaximizeButton.jpg", "PASWindowButton.jpg", "DISPASWindowButton.jpg",
                                 "PASMinimizeButton.jpg", "DISPASMinimizeButton.jpg"})
            skins.picture(skin, name, QColor(shade += 20, 0x40, 0x60), QSize(32, 32));
        QImage logo(120, 33, QImage::Format_RGB32);
        logo.fill(QColor(0x50, 0x90, 0xD0));
        for (int y = 0; y < 33; ++y)
            for (int x = 100; x < 120; ++x)
                logo.setPixelColor(x, y, StripNavy);
        // Written under the upper-case name LOGO3.jpg so the lookup must ignore letter case; the
        // empty file is then overwritten by save at quality 100 to keep JPEG colours close.
        const auto path = skins.folder.write("Skins/" + skin + "/LOGO3.jpg", "");
        logo.save(QString::fromStdString(path.string()), "JPG", 100);
    }
    // Sends a synthetic event straight to the header with its global position mapped from the
    // header, so a drag sees matching local and global coordinates; the button that changed is
    // always the left one.
    void mouse(QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(local), QPointF(header->mapToGlobal(local)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(header, &event);
    }
};

TEST(HeaderStrip, Is33PixelsHighWithThe32PixelButtonsAtItsRightEnd)
{
    HeaderFixture f;
    f.window.show();
    EXPECT_EQ(f.header->height(), 33);
    EXPECT_EQ(f.header->width(), 500);
    EXPECT_EQ(f.header->closeButton()->geometry(), QRect(468, 0, 32, 32));
    EXPECT_EQ(f.header->maximizeButton()->geometry(), QRect(436, 0, 32, 32));
    EXPECT_EQ(f.header->minimizeButton()->geometry(), QRect(404, 0, 32, 32));
}

TEST(HeaderStrip, ShowsTheSkinsHeaderPicturesAndBlendsIntoTheLogo)
{
    HeaderFixture f;
    f.fullSkin("Navy");
    f.header->setSkin(f.skins.skinFolder("Navy"), QStringLiteral("Navy"), &f.log);
    f.window.show();

    EXPECT_EQ(f.header->closeButton()->shownPicture(), QStringLiteral("PASCloseButton.jpg"));
    EXPECT_EQ(f.header->minimizeButton()->shownPicture(), QStringLiteral("PASMinimizeButton.jpg"));
    EXPECT_FALSE(f.header->logo().isNull()) << "Logo3.jpg is found whatever its letter case";
    EXPECT_TRUE(near(f.header->stripColour(), StripNavy));
    const QImage strip = f.header->grab().toImage();
    EXPECT_TRUE(near(strip.pixelColor(300, 2), StripNavy)) << "the strip continues the logo";
    EXPECT_TRUE(near(strip.pixelColor(10, 16), QColor(0x50, 0x90, 0xD0))) << "the logo at the left";
    EXPECT_TRUE(f.log.lines().empty());
}

TEST(HeaderStrip, MaximisePictureFollowsTheWindowState)
{
    HeaderFixture f;
    f.fullSkin("Navy");
    f.header->setSkin(f.skins.skinFolder("Navy"), QStringLiteral("Navy"), &f.log);
    f.window.show();
    PictureButton* maximize = f.header->maximizeButton();
    EXPECT_EQ(maximize->shownPicture(), QStringLiteral("PASMaximizeButton.jpg"));

    // Maximizing swaps in the restore picture, whose pressed form carries the DIS prefix;
    // showNormal swaps it back.
    QTest::mouseClick(maximize, Qt::LeftButton);
    EXPECT_TRUE(f.window.isMaximized());
    EXPECT_EQ(maximize->shownPicture(), QStringLiteral("PASWindowButton.jpg"));
    EXPECT_EQ(maximize->pressedName(), QStringLiteral("DISPASWindowButton.jpg"));

    f.window.showNormal();
    EXPECT_EQ(maximize->shownPicture(), QStringLiteral("PASMaximizeButton.jpg"));
}

TEST(HeaderStrip, TheWindowIsDraggedByTheLogoOnly)
{
    HeaderFixture f;
    f.window.show();
    const QPoint start = f.window.pos();

    // Press at (10,10) on the logo and move to (50,35): the window moves by the difference,
    // (40,25).
    f.mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    f.mouse(QEvent::MouseMove, {50, 35}, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, {50, 35}, Qt::NoButton);
    EXPECT_EQ(f.window.pos(), start + QPoint(40, 25));

    const QPoint moved = f.window.pos();
    // At x 250, past the 120-pixel logo, the same gesture leaves the window where it was.
    f.mouse(QEvent::MouseButtonPress, {250, 10}, Qt::LeftButton);
    f.mouse(QEvent::MouseMove, {300, 60}, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, {300, 60}, Qt::NoButton);
    EXPECT_EQ(f.window.pos(), moved);
}

TEST(HeaderStrip, CloseButtonClosesTheWindow)
{
    HeaderFixture f;
    f.window.show();
    QTest::mouseClick(f.header->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(f.window.isVisible());
}

TEST(HeaderStrip, MissingHeaderPicturesAreLoggedWithTheHeaderCaptions)
{
    HeaderFixture f;
    // The Bare skin folder has no pictures, so each of the three buttons logs one line naming its
    // caption and the missing file.
    f.header->setSkin(f.skins.skinFolder("Bare"), QStringLiteral("Bare"), &f.log);
    f.window.show();

    auto lines = f.log.lines();
    // Sorted so the comparison does not depend on the order the buttons log in; the maximize line
    // names both of its pictures.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Не удалось применить скин к кнопке Закрыть форму/программу. Проверьте наличие файла: "
                         "Skins\\Bare\\PASCloseButton.jpg",
                         "Не удалось применить скин к кнопке Изменение размера формы. Проверьте наличие файла: "
                         "Skins\\Bare\\PASMaximizeButton.jpg и PASWindowButton.jpg",
                         "Не удалось применить скин к кнопке Свернуть программу. Проверьте наличие файла: "
                         "Skins\\Bare\\PASMinimizeButton.jpg",
                     }));
}

}  // namespace
}  // namespace zt
