/*
 * Decides what becomes of a pending update marker. startPending asks UpdateMarker for a check,
 * then either finishes an already installed archive, drops a marker that cannot be honoured, or
 * notes the start and launches the updater with the list from arguments. start wraps this and
 * folds in any refusal the updater left in Update.report, so the caller sees one Dropped outcome
 * with every reason joined.
 */
#include "dbservice/core/UpdateHandOver.h"

#include <exception>

#include "dbservice/core/UpdateReport.h"
#include "platform/Launcher.h"

namespace zt {

std::vector<std::string> UpdateHandOver::arguments(const UpdateFiles& files, long processId, bool restart)
{
    // executables() is passed rather than executableFolder, so the updater gets a folder even when
    // executableFolder is empty.
    std::vector<std::string> list{"--program-folder", files.programFolder.string(), "--executable-folder",
                                  files.executables().string(), "--wait-pid", std::to_string(processId)};
    if (restart)
        list.emplace_back("--restart");
    return list;
}

std::string UpdateHandOver::droppedLine(const std::string& reason)
{
    return "Обновление не установлено: " + reason + ". Файл Update.now удалён, программа работает без обновления.";
}

UpdateHandOver::Outcome UpdateHandOver::start(const UpdateFiles& files, Launcher& launcher, long processId,
                                              bool restart)
{
    Outcome outcome = startPending(files, launcher, processId, restart);
    if (outcome.result == Result::Started)
        return outcome;  // the report waits for the start after this update
    // When nothing was started, a waiting report turns the outcome into Dropped. For example,
    // Dropped "X" with report "Y" gives the reason "X; Y", while NothingPending or Finished take
    // "Y" alone.
    if (auto report = UpdateReport::take(files)) {
        outcome.reason = outcome.result == Result::Dropped ? outcome.reason + "; " + *report : *report;
        outcome.result = Result::Dropped;
    }
    return outcome;
}

UpdateHandOver::Outcome UpdateHandOver::startPending(const UpdateFiles& files, Launcher& launcher, long processId,
                                                     bool restart)
{
    const UpdateMarker::Check check = UpdateMarker::check(files);
    if (!check.pending)
        return {};
    if (check.finished) {
        UpdateMarker::finishInstall(files);
        return {Result::Finished, {}};
    }
    // Every refusal goes through discard, which removes only the marker; Update.tried stays, so
    // the same archive is refused again at the next check.
    const auto drop = [&](const std::string& reason) {
        UpdateMarker::discard(files);
        return Outcome{Result::Dropped, reason};
    };
    if (!check.ready)
        return drop(check.reason);
    // The note is written before the launch: if writing it fails, the updater is never started,
    // and if the launch fails, the note already marks this archive as tried.
    try {
        UpdateMarker::noteStart(files);
    } catch (const std::exception& error) {
        return drop(std::string("не удалось записать ") + UpdateFiles::TriedName + ": " + error.what());
    }
    if (!launcher.startProgram(files.updater().string(), arguments(files, processId, restart),
                               files.programFolder.string()))
        return drop("не удалось запустить программу обновления " + files.updater().string());
    return {Result::Started, {}};
}

}  // namespace zt
