/*
 * Opens documents and web addresses with the opener program, starts detached programs through
 * QProcess and runs programs to their end through ChildProcess. Opening always takes place on the
 * thread of home_; a caller on another thread waits there until the opener has started or failed
 * to start. The opener's end is watched from that thread, and a failing end becomes three
 * user-facing lines handed to onOpenFailed_.
 */
#include "platform/process/ProcessLauncher.h"

#include <QDir>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include "platform/process/ChildProcess.h"

namespace zt {
namespace {

// Only http, https and ftp count as web addresses; any other scheme gets the file wording in
// failure messages.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
}

}  // namespace

ProcessLauncher::ProcessLauncher() = default;

// xdg-open ends with 2 when the file is missing, 3 when no program is known for the target
// and 4 when the programs it tried failed; the user is told that in words, never by number.
std::vector<std::string> ProcessLauncher::openFailure(const std::string& target, bool webAddress, int exitCode)
{
    // -1 is what openHere passes when the opener did not start or did not exit normally. The
    // result is three lines: the cause, the target, then what the user can do.
    const bool noProgram = exitCode == -1 || exitCode == NoHandlerExitCode;
    const bool allFailed = exitCode == HandlersFailedExitCode;
    if (webAddress) {
        return {noProgram   ? "Не удалось открыть веб-адрес: на компьютере не найден браузер."
                : allFailed ? "Не удалось открыть веб-адрес: ни одна программа на компьютере не смогла его открыть."
                            : "Не удалось открыть веб-адрес: браузер завершился с ошибкой.",
                "Адрес: " + target, "Откройте этот адрес в браузере вручную."};
    }
    return {exitCode == 2 ? "Не удалось открыть файл: файл не найден."
            : noProgram   ? "Не удалось открыть файл: не найдена программа для его открытия."
            : allFailed   ? "Не удалось открыть файл: ни одна программа на компьютере не смогла его открыть."
                          : "Не удалось открыть файл: программа открытия завершилась с ошибкой.",
            "Файл: " + target, "Откройте этот файл вручную."};
}

void ProcessLauncher::failed(const std::string& target, bool webAddress, int exitCode)
{
    // Without a handler set, a failure is not reported anywhere.
    if (onOpenFailed_)
        onOpenFailed_(openFailure(target, webAddress, exitCode));
}

bool ProcessLauncher::openDocument(const std::string& pathOrUrl)
{
    // An empty target starts nothing and returns false.
    if (pathOrUrl.empty())
        return false;
    if (QThread::currentThread() == home_.thread())
        return openHere(pathOrUrl);
    // The opener's answer is delivered by the event loop of the launcher's own thread.
    bool started = false;
    // The caller blocks until openHere has run on home_'s thread, which keeps the reference
    // captures valid; that thread's event loop must be running or this never returns.
    QMetaObject::invokeMethod(
        &home_, [&] { started = openHere(pathOrUrl); }, Qt::BlockingQueuedConnection);
    return started;
}

bool ProcessLauncher::openHere(const std::string& pathOrUrl)
{
    // A relative name is taken from the current folder, which is the program folder.
    const QUrl url =
        QUrl::fromUserInput(QString::fromStdString(pathOrUrl), QDir::currentPath(), QUrl::AssumeLocalFile);
    // An invalid address returns false without a failure message.
    if (!url.isValid())
        return false;
    const bool web = isWebAddress(url);
    // The target shown to the user: the full address for web, the local path for a file.
    const std::string target = web ? url.toString().toStdString() : url.toLocalFile().toStdString();
    // Not parented to the launcher: a browser still open when the program ends stays open.
    auto* opener = new QProcess;
    opener->setProgram(QString::fromStdString(opener_));
    opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    // The opener's input and output go to the null device, so no pipes need reading.
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // home_ as the context runs the lambda on its thread and drops the connection if home_ is
    // destroyed first.
    QObject::connect(opener, &QProcess::finished, &home_,
                     [this, opener, target, web](int exitCode, QProcess::ExitStatus status) {
                         // deleteLater because the opener is still inside its own signal; a crash
                         // is passed on as -1.
                         opener->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed(target, web, status == QProcess::NormalExit ? exitCode : -1);
                     });
    opener->start();
    // waitForStarted blocks for up to Qt's default of 30 seconds; on failure the opener is deleted
    // here and the user told.
    if (!opener->waitForStarted()) {
        delete opener;
        failed(target, web, -1);
        return false;
    }
    return true;
}

bool ProcessLauncher::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::string& workingFolder)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    // Detached: only the start is reported, never how the program ends; an empty working folder
    // leaves the current one.
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(workingFolder));
}

ProgramRunResult ProcessLauncher::runProgram(const ProgramRun& run)
{
    // Blocks until the program ends, stops or runs out of time.
    return ChildProcess::run(run);
}

}  // namespace zt
