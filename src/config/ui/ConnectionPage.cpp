/*
 * Builds the connection settings tab: a profile row whose picker edits settings.profileDefault and
 * whose buttons load or save a profile, a tab widget that groups the profile's connection entries
 * by the databaseTabs table, and a checkbox bound to settings.showSqlQuery. Each entry's line edit
 * reads and writes its ConnectionProfile slot through ControlBindings closures, so typing updates
 * the model at once. The entry's test button runs SettingsService::runTest through BackgroundJob
 * and colours the entry's label. testEntry finds that label by the object name buildEntry gave it,
 * so both must build the name the same way, from editName(index).
 */
#include "config/ui/ConnectionPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

#include "config/core/ConnectionProfile.h"
#include "config/core/SettingsService.h"
#include "config/ui/ControlBindings.h"
#include "platform/SqlClient.h"
#include "widgets/BackgroundJob.h"

namespace zt {
namespace {

// caption is a UTF-8 tab title. keys are profile keys that ConnectionProfile::indexOf resolves
// when the tabs are built, listed in the order they appear on the tab.
struct DatabaseTab {
    const char* caption;
    std::vector<const char*> keys;
};

// The inner tabs in the order the window shows them.
const std::array<DatabaseTab, 6>& databaseTabs()
{
    // A function-local static, built once on the first call. The array order sets the tab order,
    // and each keys list sets the row order inside its tab.
    static const std::array<DatabaseTab, 6> tabs{{
        {"Зарвел-Студент", {"ContingentF", "dbContingentDictionary", "dbStudentCase", "dbIplanningF"}},
        {"Справочники", {"dbCatalog", "dbFilialF", "dbReports", "dbExtraction", "dbDictionary", "dbCurriculum"}},
        {"Базы с оценками", {"dbProgress", "dbProgressRegister", "dbRORUDResult"}},
        {"Анкетирование", {"dbAnketaResult", "dbAnketaStorage"}},
        {"Транспорт", {"dbTransport", "dbMetaData"}},
        {"Прочее", {"Libary", "dbTPDistributionF"}},
    }};
    return tabs;
}

// Designer names of the connection edits, in profile order.
const char* editName(std::size_t index)
{
    // Indexed by profile index, not by tab position. Each name serves the edit itself and, with
    // the prefix "Label" or "Test", its label and button, which testEntry looks up again by name.
    static const char* const names[] = {
        "ConnContingentF",     "ConnDBContingentDictionary", "ConnDBStudentCase",  "ConnDBIplanningF",
        "ConndbAnketaResult",  "ConnDBAnketaStorage",        "ConnDBCatalog",      "ConnDBFilialF",
        "ConnDBReports",       "ConnDBExtraction",           "ConnDBDictionary",   "ConnDBCurriculum",
        "ConnDBProgress",      "ConnDBProgressRegister",     "ConndbRORUDResult",  "ConnLibary",
        "ConndbTPDistributionF", "ConndbTransport",          "ConndbMetaData",
    };
    return names[index];
}

}  // namespace

// refreshAll_ is kept so the load button can redisplay every control of the window after service_
// replaces the model.
ConnectionPage::ConnectionPage(SettingsService& service, ControlBindings& bindings, std::function<void()> refreshAll,
                               QWidget* parent)
    : QWidget(parent), service_(service), refreshAll_(std::move(refreshAll))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildProfileRow(bindings));
    layout->addWidget(buildDatabaseTabs(bindings), 1);
    auto* showSql = new QCheckBox(QStringLiteral("Выводить посылаемые SQL-запросы в логах модулей."), this);
    showSql->setObjectName(QStringLiteral("ShowSQLQuery"));
    // The checkbox writes settings.showSqlQuery directly on each toggle.
    bindings.check(showSql, service_.context().settings.showSqlQuery);
    layout->addWidget(showSql);
}

QWidget* ConnectionPage::buildProfileRow(ControlBindings& bindings)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picker = new QComboBox(row);
    picker->setObjectName(QStringLiteral("ProfilePicker"));
    // The item list is a lambda, so each refresh reads the current profile names again. A typed
    // name that is not in the list stays as the picker's text.
    bindings.picker(picker, service_.context().settings.profileDefault, [this] { return service_.profileNames(); });
    auto* load = new QPushButton(QStringLiteral("Загрузить"), row);
    auto* save = new QPushButton(QStringLiteral("Сохранить"), row);
    save->setObjectName(QStringLiteral("SaveProfileButton"));
    // loadProfile must run before refreshAll_. In the other order the controls would still show
    // the old profile.
    connect(load, &QPushButton::clicked, this, [this] {
        service_.loadProfile();
        refreshAll_();
    });
    connect(save, &QPushButton::clicked, this, [this] { service_.qSaveProfile(); });
    layout->addWidget(new QLabel(QStringLiteral("Профили баз:"), row));
    layout->addWidget(picker, 1);
    layout->addWidget(load);
    layout->addWidget(save);
    return row;
}

QWidget* ConnectionPage::buildDatabaseTabs(ControlBindings& bindings)
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("DatabaseTabs"));
    for (const auto& tab : databaseTabs()) {
        auto* page = new QWidget(tabs);
        auto* layout = new QVBoxLayout(page);
        for (const char* key : tab.keys)
            layout->addWidget(buildEntry(static_cast<std::size_t>(ConnectionProfile::indexOf(key)), bindings));
        layout->addStretch(1);
        tabs->addTab(page, QString::fromUtf8(tab.caption));
    }
    return tabs;
}

QWidget* ConnectionPage::buildEntry(std::size_t index, ControlBindings& bindings)
{
    // The lambdas below capture this reference, so they read and write the live profile inside the
    // service's context on every call.
    ConnectionProfile& profile = service_.context().profile;
    auto* entry = new QWidget(this);
    auto* layout = new QGridLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromUtf8(ConnectionProfile::entries()[index].key), entry);
    label->setObjectName(QStringLiteral("Label") + QString::fromUtf8(editName(index)));
    auto* edit = new QLineEdit(entry);
    edit->setObjectName(QString::fromUtf8(editName(index)));
    // Each keystroke calls setAt for this index. A refresh reads the value back through at.
    bindings.text(
        edit, [&profile, index] { return profile.at(index); },
        [&profile, index](const std::string& value) { profile.setAt(index, value); });
    auto* test = new QPushButton(QStringLiteral("Тест"), entry);
    test->setObjectName(QStringLiteral("Test") + QString::fromUtf8(editName(index)));
    connect(test, &QPushButton::clicked, this, [this, index] { testEntry(index); });
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(edit, 1, 0);
    layout->addWidget(test, 1, 1);
    return entry;
}

bool ConnectionPage::testEntry(std::size_t index)
{
    // The result may be null if no child has that name; the colouring below is then skipped, but
    // the test still runs.
    auto* label = findChild<QLabel*>(QStringLiteral("Label") + QString::fromUtf8(editName(index)));
    // The test description is built on the UI thread. The job captures it and sql by reference,
    // and run hands back the job's bool.
    ProfileTest test = service_.profileTest(index);
    SqlClient& sql = service_.context().sql;
    bool ok = BackgroundJob::run([&sql, &test] { return SettingsService::runTest(sql, test); });
    if (label)
        label->setStyleSheet(ok ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
    return ok;
}

}  // namespace zt
