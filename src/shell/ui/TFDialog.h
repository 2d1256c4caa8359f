#pragma once
// The message dialog through which the program tells and asks: a message, an icon of
// the active skin, one to three skinned buttons. It is a frameless tool window with a
// caption strip of its own (no system buttons); it can only be closed by its buttons, and
// it remembers which one closed it. At each showing it takes the dialog colours of the
// skin and its buttons' pictures; failures are written to the main window's log.

#include <QDialog>
#include <array>

#include "shell/core/DialogSound.h"

class QLabel;
class QPlainTextEdit;

namespace zt {

struct AppContext;
class DialogCaption;
class PictureButton;

class TFDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFDialog(AppContext& context, QWidget* parent = nullptr);

    // The message is filled by the caller before the call: cleared, then line by line.
    void clearMessage();
    void addLine(const QString& line);
    int messageLineCount() const;

    // Shows the dialog modally; returns the button pressed, 1 to 3 from the left.
    // caption2 and caption3 hide their buttons when empty.
    int showDialog(const QString& caption, const QString& icon, const QString& caption3, const QString& caption2,
                   const QString& caption1);

    // The button that closed the dialog last; kept until the next press.
    int buttonPressed() const { return buttonPressed_; }

public slots:
    // Escape does nothing: only the buttons close the dialog.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void loadIcon(const QString& icon);
    void applySkin();
    void press(int button);

    AppContext& context_;
    DialogSound sound_;
    DialogCaption* caption_ = nullptr;
    QLabel* icon_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    std::array<PictureButton*, 3> buttons_{};
    int buttonPressed_ = 0;
};

}  // namespace zt
