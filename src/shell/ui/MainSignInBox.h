#pragma once
// The main window's sign-in box "Авторизация в программе": the user picker, the password
// field (at most 15 characters, shown as "X"), "Запомнить пароль до выхода из программы"
// and the skinned "OK" button. "OK" and Enter in the password field ask for the sign-in.

#include <QGroupBox>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zt {

class PictureButton;

class MainSignInBox : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int PasswordMaxLength = 15;

    explicit MainSignInBox(QWidget* parent = nullptr);

    QComboBox* userPicker() const { return userPicker_; }
    QLineEdit* password() const { return password_; }
    QCheckBox* remember() const { return remember_; }
    PictureButton* okButton() const { return ok_; }

    // The picker's entries; the first is selected.
    void setUsers(const std::vector<std::string>& users);
    // Shown by the access check: the password is emptied unless it is to be remembered.
    void showForSignIn();
    // Student mode keeps the box's place but shows none of its controls.
    void hideControls();

signals:
    void signInRequested();

private:
    QComboBox* userPicker_;
    QLineEdit* password_;
    QCheckBox* remember_;
    PictureButton* ok_;
};

}  // namespace zt
