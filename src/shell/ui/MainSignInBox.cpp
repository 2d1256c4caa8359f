/*
 * Builds the sign-in group box and lays it out in a three-column grid. The user list can be
 * replaced later through setUsers, and the box stays hidden until showForSignIn is called.
 */
#include "shell/ui/MainSignInBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "widgets/PictureButton.h"

namespace zt {

MainSignInBox::MainSignInBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Авторизация в программе"), parent),
      userPicker_(new QComboBox(this)),
      password_(new QLineEdit(this)),
      remember_(new QCheckBox(QStringLiteral("Запомнить пароль до выхода из программы"), this)),
      ok_(new PictureButton(PictureButton::Kind::Ok, QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("SignInBox"));
    userPicker_->setObjectName(QStringLiteral("UserPicker"));
    // A default entry that setUsers clears once the real user list is given.
    userPicker_->addItem(QStringLiteral("Администратор филиала"));
    password_->setObjectName(QStringLiteral("Password"));
    password_->setMaxLength(PasswordMaxLength);
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 88;"));  // "X"
    remember_->setObjectName(QStringLiteral("RememberPassword"));
    ok_->setObjectName(QStringLiteral("SignInButton"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Пользователь:"), this), 0, 0);
    layout->addWidget(userPicker_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Пароль:"), this), 1, 0);
    layout->addWidget(password_, 1, 1);
    layout->addWidget(ok_, 1, 2);
    layout->addWidget(remember_, 2, 0, 1, 3);

    connect(ok_, &QAbstractButton::clicked, this, &MainSignInBox::signInRequested);
    connect(password_, &QLineEdit::returnPressed, this, &MainSignInBox::signInRequested);
    // Starts hidden, so nothing of the box shows until showForSignIn.
    setVisible(false);  // the access check shows it
}

void MainSignInBox::setUsers(const std::vector<std::string>& users)
{
    userPicker_->clear();
    for (const auto& user : users)
        userPicker_->addItem(QString::fromStdString(user));
    // An empty list leaves the picker with no selection (index -1) rather than an empty current
    // entry.
    userPicker_->setCurrentIndex(users.empty() ? -1 : 0);
}

void MainSignInBox::showForSignIn()
{
    // A remembered password survives hiding and showing again; otherwise each sign-in starts with
    // an empty field.
    if (!remember_->isChecked())
        password_->clear();
    setVisible(true);
}

void MainSignInBox::hideControls()
{
    // Only the children are hidden; the group box itself stays visible, so its frame and title
    // keep their place in the layout.
    for (QWidget* control : std::initializer_list<QWidget*>{userPicker_, password_, remember_, ok_})
        control->setVisible(false);
}

}  // namespace zt
