/*
 * Builds the widgets and the layout shared by the administration windows: named buttons, server
 * and login fields, a read-only help panel, and one arrangement of boxes above a button row, a
 * gauge and a log. listServers fills the server box from the saved profiles. saveProfile wraps a
 * profile write with the creation of its folder and its log lines. RunningState toggles a start
 * and stop button pair and disables the locked widgets while running.
 */
#include "dbservice/ui/AdminWindowParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <exception>

#include "dbservice/core/ServerProfileFile.h"
#include "platform/LogSink.h"

namespace zt {

PictureButton* AdminWindowParts::button(PictureButton::Kind kind, const QString& caption, const char* name,
                                        QWidget* parent)
{
    auto* made = new PictureButton(kind, caption, parent);
    made->setObjectName(QString::fromUtf8(name));
    made->setMinimumHeight(25);
    return made;
}

QComboBox* AdminWindowParts::serverBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ServerName"));
    // The box is editable, so a server that is not in the saved list can be typed in.
    box->setEditable(true);
    return box;
}

QLineEdit* AdminWindowParts::loginField(const char* name, QWidget* parent)
{
    // The login starts as "sa"; the password field starts empty and masked.
    auto* edit = new QLineEdit(QStringLiteral("sa"), parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

QLineEdit* AdminWindowParts::passwordField(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void AdminWindowParts::arrange(QWidget& window, std::initializer_list<QWidget*> leftColumn, int leftStretch,
                               std::initializer_list<Beside> beside, QWidget* buttons, QWidget* gauge, QWidget* log)
{
    auto* left = new QVBoxLayout;
    for (QWidget* box : leftColumn)
        left->addWidget(box);
    // The stretch pushes the left boxes to the top. leftStretch weighs the left column against
    // each beside widget's stretch; for example, 1 against a single beside widget with 2 gives the
    // left column a third of the width.
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, leftStretch);
    for (const Beside& box : beside)
        top->addWidget(box.widget, box.stretch);

    // Passing the window as parent installs this layout on it; only the log gets stretch 1, so it
    // takes all the extra height.
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->addWidget(gauge);
    layout->addWidget(log, 1);
}

QPlainTextEdit* AdminWindowParts::helpPanel(std::initializer_list<const char*> lines, QWidget* parent)
{
    auto* help = new QPlainTextEdit(parent);
    help->setObjectName(QStringLiteral("Help"));
    help->setReadOnly(true);
    help->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList text;
    for (const char* line : lines)
        text << QString::fromUtf8(line);
    // Lines are joined with newlines and not wrapped, so long help lines scroll sideways.
    help->setPlainText(text.join(QLatin1Char('\n')));
    return help;
}

void AdminWindowParts::listServers(QComboBox& box, const ServerProfileFile& files, LogSink& mainLog,
                                   const std::string& announcement)
{
    // Signals are blocked while the list is rebuilt, so clear and addItem do not fire change
    // handlers; afterwards the previous blocking state is restored rather than simply unblocked.
    const bool blocked = box.blockSignals(true);
    box.clear();
    for (const auto& name : files.list()) {
        box.addItem(text(name));
        // Each profile name is also written to the main log, after the caller's prefix.
        mainLog.addLine(announcement + name);
    }
    // The edit text is cleared, so no server appears chosen after the refill.
    box.setEditText(QString());
    box.blockSignals(blocked);
}

bool AdminWindowParts::saveProfile(const std::filesystem::path& file, const std::function<void()>& write, LogSink& log)
{
    try {
        // The profile's folder is created first; a failure there or in write ends in the same log
        // line and a false result.
        std::filesystem::create_directories(file.parent_path());
        write();
        log.addLine("Готово!");
        return true;
    } catch (const std::exception&) {
        log.addLine("Не удалось сохранить профиль! Проверьте права на запись в папке где находится программа. "
                    "Возможно вы открыли её с компакт-диска.");
        return false;
    }
}

void RunningState::setButtons(QWidget* start, QWidget* stop)
{
    start_ = start;
    stop_ = stop;
    // The stop button starts hidden; setButtons must be called before set, which dereferences both
    // pointers.
    stop_->hide();
}

void RunningState::set(bool running)
{
    // The locked widgets are disabled while running and enabled again when stopped, and exactly
    // one of start and stop is visible.
    for (QWidget* widget : locked_)
        widget->setEnabled(!running);
    start_->setVisible(!running);
    stop_->setVisible(running);
}

}  // namespace zt
