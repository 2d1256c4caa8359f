/*
 * Collects the path settings written in Windows form and finds those the path map cannot turn into
 * local paths. At start-up it warns the user when any of them was not shown before. windowsPaths
 * feeds unmapped, and unmapped feeds untold. noticeOnce uses untold only to decide whether to
 * speak; it then lists every unmapped path and stores all of them as noticed, in the settings and
 * in Settings.ini. A failed write does not undo the notice in memory; it is reported in the main
 * log.
 */
#include "config/core/WindowsPathReview.h"

#include <algorithm>

#include "common/PathText.h"
#include "config/core/PathMapSettings.h"
#include "config/core/SettingsFile.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<SettingPath> WindowsPathReview::windowsPaths() const
{
    const Settings& s = context_.settings;
    // The download folder comes first, then each content folder, the УПР storage, the profile's
    // PathTempRORUD and the slide-lecture folder; non-Windows paths are then dropped.
    std::vector<SettingPath> all{
        {"Временная папка для скачки контента", s.pathDownLoadContent},
    };
    for (const auto& folder : s.contentFolders)
        all.push_back({"Папка с контентом", folder});
    all.push_back({"Хранилище УПР", s.uprFolder});
    all.push_back({"Путь к папке TEMP RORUD", context_.profile.value("PathTempRORUD")});
    all.push_back({"Путь к папке распаковки слайд-лекции", s.pathCombatSL});
    std::vector<SettingPath> windows;
    for (auto& item : all)
        if (IsWindowsPath(item.path))
            windows.push_back(std::move(item));
    return windows;
}

std::vector<SettingPath> WindowsPathReview::unmapped() const
{
    std::vector<SettingPath> out;
    for (auto& item : windowsPaths())
        if (!context_.localPath(item.path).ok())
            out.push_back(std::move(item));
    return out;
}

std::vector<std::string> WindowsPathReview::untold() const
{
    std::vector<std::string> out;
    // Duplicates are dropped here, so a path held by two settings is counted once.
    for (const auto& item : unmapped())
        if (!contains(context_.settings.pathMapNoticed, item.path) && !contains(out, item.path))
            out.push_back(item.path);
    return out;
}

std::vector<std::string> WindowsPathReview::noticeLines(const std::vector<SettingPath>& unmapped)
{
    std::vector<std::string> lines{
        "Программа перенесена из Windows: в настройках есть пути Windows, для которых не указаны папки этого "
        "компьютера:"};
    // Example: with 15 unmapped paths the first 12 are listed, followed by "и ещё 3".
    for (std::size_t i = 0; i < unmapped.size() && i < MaxListedPaths; ++i)
        lines.push_back("   " + unmapped[i].path + " (" + unmapped[i].setting + ")");
    if (unmapped.size() > MaxListedPaths)
        lines.push_back("   и ещё " + std::to_string(unmapped.size() - MaxListedPaths));
    lines.push_back(
        "Укажите папки на вкладке \"Пути Windows\" окна настроек, которое сейчас откроется. Подключённые общие "
        "папки (cifs) находятся сами.");
    return lines;
}

bool WindowsPathReview::noticeOnce()
{
    // When every unmapped path was noticed before, nothing is shown or written, even if some paths
    // noticed earlier are now mapped.
    if (untold().empty())
        return false;
    const auto paths = unmapped();
    context_.dialogs.tell("Внимание", DialogIcon::Warning, noticeLines(paths));
    // Duplicates are removed so each path is stored once.
    std::vector<std::string> noticed;
    for (const auto& item : paths)
        if (!contains(noticed, item.path))
            noticed.push_back(item.path);
    // The noticed list is replaced, not extended: paths noticed earlier that are now mapped drop
    // out of it.
    context_.settings.pathMapNoticed = noticed;
    try {
        PathMapSettings::writeNotice(context_.file(SettingsFile::FileName), noticed);
    } catch (const std::exception& error) {
        context_.mainLog.addLine("Не удалось запомнить в Settings.ini, что пути Windows показаны: " +
                                 std::string(error.what()));
    }
    return true;
}

}  // namespace zt
