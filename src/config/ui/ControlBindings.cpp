/*
 * Each bind method does two things. It connects the control's change signal so that a user edit
 * writes the model, and it appends a refresher closure to refreshers_ that writes the model back
 * into the control. Every refresher that writes into a control that has a change handler does so
 * under a QSignalBlocker, so refresh() can redisplay all controls in bind order without the
 * handlers writing the values back. The captured field references and control pointers are used on
 * every later refresh and edit.
 */
#include "config/ui/ControlBindings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace zt {

void ControlBindings::text(QLineEdit* edit, Getter get, Setter set)
{
    // This runs on every unblocked textChanged, so each keystroke reaches set right away.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [set](const QString& value) { set(toStd(value)); });
    refreshers_.push_back([edit, get] {
        // Without the blocker, setText would emit textChanged and pass the displayed value back
        // through set.
        QSignalBlocker blocker(edit);
        edit->setText(toQt(get()));
    });
}

// This overload wraps a plain string field in a getter and setter that copy the string.
void ControlBindings::text(QLineEdit* edit, std::string& field)
{
    text(edit, [&field] { return field; }, [&field](const std::string& value) { field = value; });
}

void ControlBindings::display(QLineEdit* edit, Getter get)
{
    edit->setReadOnly(true);
    // No change handler is connected, so this refresher needs no blocker.
    refreshers_.push_back([edit, get] { edit->setText(toQt(get())); });
}

void ControlBindings::check(QCheckBox* box, bool& field)
{
    QObject::connect(box, &QCheckBox::toggled, box, [&field](bool on) { field = on; });
    refreshers_.push_back([box, &field] {
        QSignalBlocker blocker(box);
        box->setChecked(field);
    });
}

void ControlBindings::picker(QComboBox* box, std::string& field, std::function<std::vector<std::string>()> items)
{
    // The picker is editable with NoInsert, so typed text becomes the value but is never added to
    // the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(box, &QComboBox::currentTextChanged, box, [&field](const QString& value) { field = toStd(value); });
    refreshers_.push_back([box, &field, items] {
        QSignalBlocker blocker(box);
        // The list is cleared and refilled from items() on every refresh, so it follows the
        // current names.
        box->clear();
        for (const auto& item : items())
            box->addItem(toQt(item));
        // findText returns -1 for a value that is not listed, so nothing is selected, and
        // setEditText still shows it. For example, with items {"A","B"} and field "C", the index
        // is -1 and the text is "C".
        box->setCurrentIndex(box->findText(toQt(field)));
        box->setEditText(toQt(field));
    });
}

void ControlBindings::lines(QPlainTextEdit* memo, std::vector<std::string>& field)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, &field] {
        // For example, "a\nb\n" splits into {"a","b",""}, and the trailing empty part is dropped
        // to give {"a","b"}. An empty memo gives {""}, which becomes an empty vector.
        QStringList parts = memo->toPlainText().split(QLatin1Char('\n'));
        if (!parts.isEmpty() && parts.back().isEmpty())
            parts.removeLast();
        field.clear();
        for (const QString& part : parts)
            field.push_back(toStd(part));
    });
    refreshers_.push_back([memo, &field] {
        QSignalBlocker blocker(memo);
        QStringList parts;
        for (const auto& line : field)
            parts << toQt(line);
        memo->setPlainText(parts.join(QLatin1Char('\n')));
    });
}

void ControlBindings::radio(QButtonGroup* group, std::function<int()> get, std::function<void(int)> set)
{
    QObject::connect(group, &QButtonGroup::idClicked, group, [set](int id) { set(id); });
    refreshers_.push_back([group, get] {
        int id = get();
        // Checking a matching button in an exclusive group unchecks the others.
        if (QAbstractButton* button = group->button(id)) {
            button->setChecked(true);
            return;
        }
        // No item shows the value: none is checked.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    });
}

// Refreshers run in the order their controls were bound.
void ControlBindings::refresh() const
{
    for (const auto& refresher : refreshers_)
        refresher();
}

}  // namespace zt
