#pragma once
// The parts the server-administration windows (backup, rights repair, installation) share:
// their frame, the server box filled from the profile files, the administrator's login
// fields, the read-only help panel, the buttons, the start/Stop swap while a job runs, and
// saving a profile with the window's success or failure line.

#include <QList>
#include <QString>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "widgets/PictureButton.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zt {

class LogSink;
class ServerProfileFile;

class AdminWindowParts {
public:
    static QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
    static std::string utf8(const QString& value) { return value.toStdString(); }

    static PictureButton* button(PictureButton::Kind kind, const QString& caption, const char* name, QWidget* parent);
    static QComboBox* serverBox(QWidget* parent);
    static QLineEdit* loginField(const char* name, QWidget* parent);
    static QLineEdit* passwordField(const char* name, QWidget* parent);
    // A box beside the left column, with its share of the width left over.
    struct Beside {
        QWidget* widget;
        int stretch;
    };
    // The frame: the left column's boxes stacked at the top (the height left over stays below
    // them), the other boxes beside the column, and under them the buttons, the gauge and the
    // log, which takes the height that is left.
    static void arrange(QWidget& window, std::initializer_list<QWidget*> leftColumn, int leftStretch,
                        std::initializer_list<Beside> beside, QWidget* buttons, QWidget* gauge, QWidget* log);
    static QPlainTextEdit* helpPanel(std::initializer_list<const char*> lines, QWidget* parent);

    // The servers of the profile files into the box, each announced in MainLog with the prefix.
    static void listServers(QComboBox& box, const ServerProfileFile& files, LogSink& mainLog,
                            const std::string& announcement);

    // Writes the file through `write` (creating Profiles when missing) and adds "Готово!" or
    // the failure line to the window's log.
    static bool saveProfile(const std::filesystem::path& file, const std::function<void()>& write, LogSink& log);
};

// The controls locked while a job runs, and the start button that Stop stands in for.
class RunningState {
public:
    void lock(std::initializer_list<QWidget*> widgets) { locked_.append(QList<QWidget*>(widgets)); }
    void setButtons(QWidget* start, QWidget* stop);
    void set(bool running);

private:
    QList<QWidget*> locked_;
    QWidget* start_ = nullptr;
    QWidget* stop_ = nullptr;
};

}  // namespace zt
