// zt-skingen <Skins folder> [--sheet <contact-sheet.png>]
// Writes the program's own Default skin: Skin_Default.ini (Windows-1251, CR LF) and the
// pictures of Default/ as JPEG files, each under a temporary name renamed when complete.
// With --sheet it also draws every picture on one PNG page for a quick look.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "SkinArtist.h"

namespace {

using zt::skingen::SkinArtist;
using Family = SkinArtist::ButtonFamily;
using Glyph = SkinArtist::HeaderGlyph;
using Icon = SkinArtist::Icon;

// A file name inside Default/ paired with the image to be saved under it.
struct Picture {
    QString file;
    QImage image;
};

// Every picture is rendered once, here, and the same list feeds both the JPEG files and the
// contact sheet. Button files ending in 2 are released and those ending in 1 are pressed. For
// header buttons, the DIS prefix marks the pressed image.
std::vector<Picture> pictures(const SkinArtist& artist)
{
    return {
        {"BtnOk2.jpg", artist.button(Family::Ok, false)},
        {"BtnOk1.jpg", artist.button(Family::Ok, true)},
        {"BtnOther2.jpg", artist.button(Family::Other, false)},
        {"BtnOther1.jpg", artist.button(Family::Other, true)},
        {"BtnCancel2.jpg", artist.button(Family::Cancel, false)},
        {"BtnCancel1.jpg", artist.button(Family::Cancel, true)},
        {"PASCloseButton.jpg", artist.headerButton(Glyph::Close, false)},
        {"DISPASCloseButton.jpg", artist.headerButton(Glyph::Close, true)},
        {"PASMaximizeButton.jpg", artist.headerButton(Glyph::Maximize, false)},
        {"DISPASMaximizeButton.jpg", artist.headerButton(Glyph::Maximize, true)},
        {"PASWindowButton.jpg", artist.headerButton(Glyph::Restore, false)},
        {"DISPASWindowButton.jpg", artist.headerButton(Glyph::Restore, true)},
        {"PASMinimizeButton.jpg", artist.headerButton(Glyph::Minimize, false)},
        {"DISPASMinimizeButton.jpg", artist.headerButton(Glyph::Minimize, true)},
        {"Logo3.jpg", artist.logo()},
        {"IconDialogError.jpg", artist.icon(Icon::Error)},
        {"IconDialogDanger.jpg", artist.icon(Icon::Danger)},
        {"IconDialogWarning.jpg", artist.icon(Icon::Warning)},
        {"IconDialogQuestion.jpg", artist.icon(Icon::Question)},
        {"IconDialogInfo1.jpg", artist.icon(Icon::Info)},
        {"IconDialogInfo2.jpg", artist.icon(Icon::Success)},
    };
}

// Windows-1251 for the Russian letters of the key names; ASCII passes unchanged.
QByteArray toCp1251(const QString& text)
{
    QByteArray bytes;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // U+0410..U+044F map in order to 0xC0..0xFF, so U+0426 becomes 0xD6. Ё and ё are mapped
        // separately. Any other non-ASCII character throws, which stops the run before the file is
        // replaced.
        if (u < 0x80)
            bytes += static_cast<char>(u);
        else if (u >= 0x0410 && u <= 0x044F)
            bytes += static_cast<char>(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            bytes += static_cast<char>(0xA8);
        else if (u == 0x0451)
            bytes += static_cast<char>(0xB8);
        else
            throw std::runtime_error("no Windows-1251 code for U+" + std::to_string(u));
    }
    return bytes;
}

// Writes to path + ".part" and then renames it over path, so path is replaced only after its
// writer reports success. A stale .part is removed first. Between the remove and the rename, path
// does not exist, and a failed rename throws and leaves the .part.
void replaceFile(const QString& path, const std::function<bool(const QString&)>& write)
{
    const QString temporary = path + QStringLiteral(".part");
    QFile::remove(temporary);
    if (!write(temporary))
        throw std::runtime_error("cannot write " + temporary.toStdString());
    QFile::remove(path);
    if (!QFile::rename(temporary, path))
        throw std::runtime_error("cannot rename " + temporary.toStdString());
}

void writeColourFile(const QString& path, const zt::skingen::SkinPalette& palette)
{
    QByteArray text;
    for (const auto& [key, colour] : palette.colourKeys())
        text += toCp1251(QString::fromUtf8(key) + QStringLiteral("=clr") + colour.name().mid(1).toUpper()) + "\r\n";
    replaceFile(path, [&](const QString& temporary) {
        QFile file(temporary);
        // Success requires every byte written and a successful flush. The QFile is closed when it
        // goes out of scope.
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
    });
}

QImage contactSheet(const std::vector<Picture>& all, const SkinArtist& artist)
{
    const auto& palette = artist.palette();
    QImage sheet(720, 470, QImage::Format_RGB32);
    sheet.fill(palette.formBackground);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    // Looks up a picture by file name. An unknown name yields a null QImage.
    auto find = [&](const char* name) {
        for (const auto& p : all)
            if (p.file == QLatin1String(name))
                return p.image;
        return QImage();
    };

    // A header strip as a window draws it.
    painter.fillRect(0, 0, sheet.width(), 33, palette.header);
    // The 176-pixel logo is followed by the title from x 190. The three header buttons sit at
    // width − 96, − 64 and − 32, so the 32-pixel buttons run up to the right edge.
    painter.drawImage(0, 0, find("Logo3.jpg"));
    painter.setPen(QColor(0xF2, 0xF5, 0xF8));
    painter.drawText(QRect(190, 0, 300, 33), Qt::AlignVCenter, QStringLiteral("Зарвел-Информационный комплекс"));
    painter.drawImage(sheet.width() - 96, 0, find("PASMinimizeButton.jpg"));
    painter.drawImage(sheet.width() - 64, 0, find("PASMaximizeButton.jpg"));
    painter.drawImage(sheet.width() - 32, 0, find("PASCloseButton.jpg"));

    // Header buttons, released over pressed.
    const char* header[][2] = {{"PASMinimizeButton.jpg", "DISPASMinimizeButton.jpg"},
                               {"PASMaximizeButton.jpg", "DISPASMaximizeButton.jpg"},
                               {"PASWindowButton.jpg", "DISPASWindowButton.jpg"},
                               {"PASCloseButton.jpg", "DISPASCloseButton.jpg"}};
    // Columns are 40 apart, and the rows at 50 and 86 leave a 4-pixel gap under the 32-pixel
    // buttons.
    for (int i = 0; i < 4; ++i) {
        painter.drawImage(20 + i * 40, 50, find(header[i][0]));
        painter.drawImage(20 + i * 40, 86, find(header[i][1]));
    }

    // Buttons with captions as the program draws them.
    const char* buttons[][3] = {{"BtnOk2.jpg", "BtnOk1.jpg", "ОК"},
                                {"BtnOther2.jpg", "BtnOther1.jpg", "Другое действие"},
                                {"BtnCancel2.jpg", "BtnCancel1.jpg", "Отмена"}};
    for (int i = 0; i < 3; ++i) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            // Released buttons are at x 190 and pressed ones at 450, with rows 36 apart. The
            // pressed caption is drawn 1 pixel lower, and only the released OK button uses
            // okButtonCaption.
            const QRect target(190 + pressed * 260, 50 + i * 36, 200, 25);
            painter.drawImage(target.topLeft(), find(buttons[i][pressed]));
            painter.setPen(i == 0 && pressed == 0 ? palette.okButtonCaption : palette.formText);
            painter.drawText(target.translated(0, pressed), Qt::AlignCenter, QString::fromUtf8(buttons[i][2]));
        }
    }

    // The dialog icons on the dialog colour.
    painter.fillRect(0, 170, sheet.width(), 300, palette.dialogBackground);
    const char* icons[] = {"IconDialogError.jpg",    "IconDialogDanger.jpg", "IconDialogWarning.jpg",
                           "IconDialogQuestion.jpg", "IconDialogInfo1.jpg",  "IconDialogInfo2.jpg"};
    for (int i = 0; i < 6; ++i)
        painter.drawImage(10 + i * 117, 190, find(icons[i]));
    painter.setPen(palette.dialogText);
    for (int i = 0; i < 6; ++i)
        painter.drawText(QRect(10 + i * 117, 300, 105, 20), Qt::AlignCenter,
                         QString::fromLatin1(icons[i]).mid(10).chopped(4));

    // A few colour swatches of the colour file.
    int x = 10;
    // Each swatch is 34 wide on a 37-pixel step. The 19 keys end at 10 + 18 × 37 + 34 = 710,
    // inside the 720-pixel sheet.
    for (const auto& [key, colour] : palette.colourKeys()) {
        painter.fillRect(QRect(x, 340, 34, 34), colour);
        painter.setPen(QColor(0xB8, 0xC2, 0xCE));
        painter.drawRect(QRect(x, 340, 34, 34));
        x += 37;
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run without a display unless the caller chose another
    // platform. It must be set before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    // Accepts either just the folder, or the folder followed by --sheet and a file.
    if (arguments.size() != 2 && !(arguments.size() == 4 && arguments[2] == QLatin1String("--sheet"))) {
        std::fprintf(stderr, "usage: zt-skingen <Skins folder> [--sheet <contact-sheet.png>]\n");
        return 2;
    }
    try {
        const QDir skins(arguments[1]);
        if (!skins.mkpath(QStringLiteral("Default")))
            throw std::runtime_error("cannot create " + skins.filePath(QStringLiteral("Default")).toStdString());
        const SkinArtist artist;
        const auto all = pictures(artist);
        // Pictures are saved as JPEG at quality 95, each through its own temporary file. The first
        // failure throws, leaving the pictures already written replaced and the colour file
        // untouched.
        for (const auto& picture : all)
            replaceFile(skins.filePath(QStringLiteral("Default/") + picture.file),
                        [&](const QString& temporary) { return picture.image.save(temporary, "JPG", 95); });
        writeColourFile(skins.filePath(QStringLiteral("Skin_Default.ini")), artist.palette());
        if (arguments.size() == 4)
            replaceFile(arguments[3], [&](const QString& temporary) {
                return contactSheet(all, artist).save(temporary, "PNG");
            });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zt-skingen: %s\n", error.what());
        return 1;
    }
    return 0;
}
