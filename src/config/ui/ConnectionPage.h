#pragma once
// The tab "SQL подключение": the profile picker with "Загрузить" and "Сохранить", the
// connection edits of the branch databases on six inner tabs, each with its "Тест"
// button, and the option that echoes SQL statements into the module logs.

#include <QWidget>

#include <functional>

namespace zt {

class ControlBindings;
class SettingsService;

class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    // refreshAll shows the model in every control of the window after a profile load.
    ConnectionPage(SettingsService& service, ControlBindings& bindings, std::function<void()> refreshAll,
                   QWidget* parent = nullptr);

    // Runs the "Тест" of profile entry index off the UI thread and colours its label.
    bool testEntry(std::size_t index);

private:
    QWidget* buildProfileRow(ControlBindings& bindings);
    QWidget* buildDatabaseTabs(ControlBindings& bindings);
    QWidget* buildEntry(std::size_t index, ControlBindings& bindings);

    SettingsService& service_;
    std::function<void()> refreshAll_;
};

}  // namespace zt
