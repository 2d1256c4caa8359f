#pragma once
// A skinned button: a picture from the skin folder with its caption drawn transparently on
// top. It shows the released picture when shown, the pressed picture while the mouse
// button is held on it, and the released one again on release. A picture that cannot be
// loaded leaves the previous picture and writes one line to the log. Without a skin (or
// before any picture could be loaded) it looks like a plain push button.
// Picture names are matched regardless of letter case, as the skins come from Windows.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <optional>

namespace zt {

class LogSink;

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    // The three button families of a skin: confirming, other and cancelling buttons.
    enum class Kind { Ok, Other, Cancel };

    explicit PictureButton(const QString& caption = {}, QWidget* parent = nullptr);
    PictureButton(Kind kind, const QString& caption, QWidget* parent = nullptr);

    void setKind(Kind kind);
    // File names inside the skin folder; reloads the released picture when visible.
    void setPictureNames(const QString& released, const QString& pressed);
    QString releasedName() const { return releasedName_; }
    QString pressedName() const { return pressedName_; }

    // skinFolder is <program folder>/Skins/<skin>; an empty skinName means no skin.
    // log receives the failure lines (none: not written).
    void setSkin(const QString& skinFolder, const QString& skinName, LogSink* log);
    bool isSkinned() const { return !skinName_.isEmpty(); }

    // The caption and file text the failure line names, for buttons without a caption of
    // their own (the header buttons); an empty fileText names the picture's file.
    void setFailureNames(const QString& caption, const QString& fileText = {});

    // Caption colour on a picture; without it the palette's button text colour is used.
    void setCaptionColour(const QColor& colour);
    std::optional<QColor> captionColour() const { return captionColour_; }

    // The file name of the picture shown now, as asked for (empty when none).
    QString shownPicture() const { return shownName_; }
    const QPixmap& picture() const { return picture_; }

    // The file of that name in folder in any letter case, or empty when there is none.
    static QString findPicture(const QString& folder, const QString& name);
    // "Не удалось применить скин к кнопке <caption>. Проверьте наличие файла: Skins\<skin>\<file>"
    static QString failureLine(const QString& caption, const QString& skin, const QString& file);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPicture(const QString& name);
    void paintPlain();
    void paintPicture();

    QString releasedName_;
    QString pressedName_;
    QString skinFolder_;
    QString skinName_;
    LogSink* log_ = nullptr;
    QString failureCaption_;
    QString failureFileText_;
    std::optional<QColor> captionColour_;
    QPixmap picture_;
    QString shownName_;
};

}  // namespace zt
