#pragma once
// Two-way binding of the settings window's controls to the model objects: a user edit
// updates the model at once (modules read the model), and refresh() shows the model's
// current values in every bound control without firing the edit handlers.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zt {

class ControlBindings {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    void text(QLineEdit* edit, Getter get, Setter set);
    void text(QLineEdit* edit, std::string& field);
    // A read-only view of a value the window does not edit.
    void display(QLineEdit* edit, Getter get);
    void check(QCheckBox* box, bool& field);
    // An editable picker: its text is the value, its list comes from items.
    void picker(QComboBox* box, std::string& field, std::function<std::vector<std::string>()> items);
    // One line of the memo per entry; a final line break adds no empty entry.
    void lines(QPlainTextEdit* memo, std::vector<std::string>& field);
    // A radio group: get gives the checked id (-1 for none), set is called on a user click.
    void radio(QButtonGroup* group, std::function<int()> get, std::function<void(int)> set);

    void refresh() const;

    static QString toQt(const std::string& text) { return QString::fromStdString(text); }
    static std::string toStd(const QString& text) { return text.toStdString(); }

private:
    std::vector<std::function<void()>> refreshers_;
};

}  // namespace zt
