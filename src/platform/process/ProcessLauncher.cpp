#include "platform/process/ProcessLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace zt {

bool ProcessLauncher::openDocument(const std::string& pathOrUrl)
{
    if (pathOrUrl.empty())
        return false;
    // A relative name is taken from the current folder, which is the program folder.
    const QUrl url =
        QUrl::fromUserInput(QString::fromStdString(pathOrUrl), QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool ProcessLauncher::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::string& workingFolder)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(workingFolder));
}

}  // namespace zt
