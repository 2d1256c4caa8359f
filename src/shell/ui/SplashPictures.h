#pragma once
// The pictures of the splash window, painted at start-up so the program ships no image
// files for them: the background and the progress strip revealed stage by stage.

#include <QPixmap>
#include <QString>

namespace zt {

class SplashPictures {
public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    // Top edge of the progress strip inside the window.
    static constexpr int StripTop = 318;

    static QPixmap background(const QString& title, const QString& subtitle);
    static QPixmap progressStrip();
};

}  // namespace zt
