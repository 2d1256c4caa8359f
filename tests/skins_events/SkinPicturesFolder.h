#pragma once
// A skin picture folder for widget tests: solid-colour JPEG pictures under chosen names.

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>

#include "support/TempFolder.h"

namespace zt::test {

struct SkinPicturesFolder {
    TempFolder folder;

    // <folder>/Skins/<skin>
    QString skinFolder(const std::string& skin) const
    {
        return QString::fromStdString((folder / "Skins" / skin).string());
    }
    void picture(const std::string& skin, const std::string& fileName, const QColor& colour,
                 QSize size = QSize(200, 25)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const auto path = folder.write("Skins/" + skin + "/" + fileName, "");
        image.save(QString::fromStdString(path.string()), "JPG", 100);
    }
};

// JPEG keeps flat colours within a step or two.
inline bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

}  // namespace zt::test
