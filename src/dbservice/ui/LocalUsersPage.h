#pragma once
// The page "Карта ролей локальных пользователей Зарвел-ИК" of the local-database window:
// the user name, the note on passwords and the sub-pages of rights. What a role map
// should store and enforce is not decided yet, so its buttons do nothing and the table
// LocalUsers is never written.

#include <QWidget>

class QTabWidget;

namespace zt {

class LocalUsersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Карта ролей локальных пользователей Зарвел-ИК";

    explicit LocalUsersPage(QWidget* parent = nullptr);

    QTabWidget& rights() { return *rights_; }

private:
    QWidget* buildGeneral();
    QWidget* buildStudentApp();
    QWidget* buildTestingSystem();
    QWidget* buildButtons();

    QTabWidget* rights_ = nullptr;
};

}  // namespace zt
