/*
 * Builds the role-map page: an editable user-name box, a password note, a tab widget of rights and
 * a row of three buttons. The constructor creates rights_ before calling the tab builders, because
 * each builder parents its page to rights_. The general tab holds check boxes and one choice box;
 * the next two tabs hold rows of choice boxes; four more tabs are blank pages. Nothing in this
 * file reads the values of these controls or connects the buttons, so the page only builds
 * widgets.
 */
#include "dbservice/ui/LocalUsersPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/PictureButton.h"

namespace zt {
namespace {

// Two choices for a right that is either forbidden (index 0) or allowed (index 1). The eight
// yes/no rights of the testing-system tab share this list.
const QStringList Forbid{QStringLiteral("Запретить"), QStringLiteral("Разрешить")};

// Returns a new combo box owned by parent through Qt parentage. Adding items to the empty box
// makes the first one current, so each right starts at its first entry, for example "Запретить".
QComboBox* choices(const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    return box;
}

}  // namespace

LocalUsersPage::LocalUsersPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* user = new QComboBox(this);
    user->setObjectName(QStringLiteral("LocalUserName"));
    // Editable, so a name can be typed that is not in the list; no items are added here, so the
    // box starts empty.
    user->setEditable(true);
    form->addRow(QStringLiteral("Имя пользователя:"), user);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("Пароль генерируется автоматически и не меняется вручную. При смене прав "
                                           "доступа пароль автоматически меняется!!!"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    // Must exist before the buildX calls below, which parent their pages to it.
    rights_ = new QTabWidget(this);
    rights_->setObjectName(QStringLiteral("RoleRights"));
    rights_->addTab(buildGeneral(), QStringLiteral("Общее"));
    rights_->addTab(buildStudentApp(), QStringLiteral("Зарвел-Студент"));
    rights_->addTab(buildTestingSystem(), QStringLiteral("Zaduzu"));
    // Four tabs with empty pages. The captions are UTF-8 literals, so they are converted with
    // fromUtf8.
    for (const char* empty : {"Анкетирование", "Индплан", "Транспорт", "Справочная"})
        rights_->addTab(new QWidget(rights_), QString::fromUtf8(empty));
    // Stretch 1 gives the tabs all the spare height, which keeps the button row at the bottom.
    layout->addWidget(rights_, 1);
    layout->addWidget(buildButtons());
}

QWidget* LocalUsersPage::buildGeneral()
{
    auto* page = new QWidget(rights_);
    auto* layout = new QVBoxLayout(page);
    auto* signIn = new QCheckBox(QStringLiteral("Пользователь может авторизироваться в Зарвел-ИК"), page);
    // Only sign-in starts ticked; the two boxes below start unticked.
    signIn->setChecked(true);
    layout->addWidget(signIn);
    layout->addWidget(new QCheckBox(QStringLiteral("Возможность настроек программы"), page));
    layout->addWidget(new QCheckBox(QStringLiteral("Обслуживание локальной базы"), page));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Интерфейс пользователя:"),
                 choices({QStringLiteral("Стандартный"), QStringLiteral("Студент")}, page));
    layout->addLayout(form);
    // The stretch keeps the check boxes and form at the top of the tab instead of spreading them
    // out.
    layout->addStretch(1);
    return page;
}

QWidget* LocalUsersPage::buildStudentApp()
{
    auto* page = new QWidget(rights_);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Просмотр ошибок:"),
                 choices({QStringLiteral("Запретить"), QStringLiteral("Только просмотр"),
                          QStringLiteral("Просмотр и очистка лога")},
                         page));
    form->addRow(QStringLiteral("Просмотр платежек:"),
                 choices({QStringLiteral("Запретить"), QStringLiteral("Просмотр"),
                          QStringLiteral("Просмотр и экспорт в файл")},
                         page));
    return page;
}

QWidget* LocalUsersPage::buildTestingSystem()
{
    auto* page = new QWidget(rights_);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Просмотр оценок:"),
                 choices({QStringLiteral("Запретить"), QStringLiteral("Просмотр"), QStringLiteral("Просмотр и удаление")},
                         page));
    form->addRow(QStringLiteral("Мониторинг запущенных занятий в ZADUZU:"),
                 choices({QStringLiteral("Запретить"), QStringLiteral("Просмотр"),
                          QStringLiteral("Просмотр и отмена сессии")},
                         page));
    // Eight rows, each with its own combo box built from the shared two-item Forbid list.
    for (const char* right :
         {"Создание протоколов:", "Удаление листа ожидания:", "Управление доступом в ZADUZU:",
          "Загрузка учебных продуктов", "Формирование и получение учебных продуктов", "Обмен учебными продуктами",
          "Распределение учебных продуктов", "Статистика заполнения контента"})
        form->addRow(QString::fromUtf8(right), choices(Forbid, page));
    return page;
}

QWidget* LocalUsersPage::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // The leading stretch pushes the three buttons to the right edge.
    layout->addStretch(1);
    layout->addWidget(new PictureButton(PictureButton::Kind::Other, QStringLiteral("Загрузить"), row));
    layout->addWidget(new PictureButton(PictureButton::Kind::Other, QStringLiteral("Удалить"), row));
    layout->addWidget(new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Сохранить"), row));
    return row;
}

}  // namespace zt
