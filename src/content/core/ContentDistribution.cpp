/*
 * Copies every listed file of a source folder into every content folder named in the settings. It
 * works folder by folder, one file and folder pair at a time, and can stop and resume. The
 * position of the next pair, the folder list, the file list and a record of what was copied stay
 * in members between passes. freshPass clears them. resume keeps them, so the next pass starts at
 * the pair where the last one stopped or failed. After a completed pass, source files can be
 * deleted, but only those that have not changed since they were copied.
 */
#include "content/core/ContentDistribution.h"

#include <system_error>

#include "common/FileCopy.h"
#include "common/PathText.h"
#include "config/core/EventRecorder.h"
#include "config/core/FileNamePattern.h"
#include "config/core/SoundGate.h"
#include "config/core/TranslatedError.h"
#include "content/core/DistributionView.h"
#include "content/core/FolderIndex.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"

namespace zt {
namespace {

constexpr const char* CopyFailed =
    "Не удалось скопировать файл. Проверьте правильность пути, а так же отстутствия требования пароля.";
constexpr const char* CopyInterrupted =
    "Копирование прервано. Для вознобновления копирования, нажмите кнопку \"Вознобновить\".";

}  // namespace

// A file's size and last write time; empty when either cannot be read.
std::optional<ContentDistribution::Stamp> ContentDistribution::stampOf(const std::string& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return Stamp{size, time};
}

ContentDistribution::ContentDistribution(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::vector<std::string> ContentDistribution::settingsFolders() const
{
    std::vector<std::string> folders;
    for (const auto& folder : context_.settings.contentFolders) {
        // An entry made only of spaces and tabs is skipped without a log line.
        if (folder.find_first_not_of(" \t") == std::string::npos)
            continue;
        const PathMapping mapped = context_.localPath(folder);
        // A folder that cannot be mapped is logged and left out, and the others are still used.
        if (mapped.ok())
            folders.push_back(CheckPath(mapped.path));
        else
            log_.addLine(mapped.problem() + " Эта папка с контентом пропущена.");
    }
    return folders;
}

PassOutcome ContentDistribution::freshPass(const DistributionOptions& options, DistributionView& view)
{
    resumeFolder_ = 0;
    resumeFile_ = 0;
    folders_ = settingsFolders();
    copied_.clear();
    playSound(SoundEventId::OperationStart);
    return pass(options, view);
}

PassOutcome ContentDistribution::resume(const DistributionOptions& options, DistributionView& view)
{
    // The folders are listed only when none are kept, for example on a resume before any pass.
    if (folders_.empty())
        folders_ = settingsFolders();
    playSound(SoundEventId::OperationStart);
    return pass(options, view);
}

bool ContentDistribution::refuses(const std::string& source)
{
    if (source.find_first_not_of(" \t") == std::string::npos) {
        log_.addLine("Не указана папка, из которой распределять контент. Распределение не начато.");
        return true;
    }
    for (const auto& folder : folders_) {
        // A source that is one of the targets would copy files onto themselves, so the pass is
        // refused.
        if (FileCopy::sameFile(source, folder)) {
            log_.addLine("Папка с контентом " + folder + " - это сама папка " + source +
                         ". Распределение не начато.");
            return true;
        }
    }
    return false;
}

PassOutcome ContentDistribution::pass(const DistributionOptions& options, DistributionView& view)
{
    const PathMapping mapped = context_.localPath(options.source);
    if (!mapped.ok()) {
        log_.addLine(mapped.problem() + " Распределение не начато.");
        return PassOutcome::Refused;
    }
    if (refuses(mapped.path))
        return PassOutcome::Refused;
    const std::string source = CheckPath(mapped.path);
    // Position 0,0 also follows a completed pass, so a resume after completion lists the files
    // again.
    const bool fresh = resumeFolder_ == 0 && resumeFile_ == 0;
    if (fresh) {
        view.showPairs(0, 0);
        view.clearLog();
        files_.clear();
        // Without listSource the file list stays empty, and the pass copies nothing.
        if (options.listSource)
            files_ = FileNamePattern("", ".zip").list(source);
        view.showFiles(files_);
    }
    playSound(SoundEventId::OperationStart);
    const auto fileCount = static_cast<std::int64_t>(files_.size());
    // Pairs already done. For example, with 3 files and 2 folders, stopping at folder 1 file 2
    // gives 1*3+2 = 5 of 6.
    std::int64_t done = resumeFolder_ * fileCount + resumeFile_;
    view.showPairs(done, fileCount * static_cast<std::int64_t>(folders_.size()));
    log_.addLine("Найдено " + std::to_string(files_.size()) + " файлов");

    bool stopped = false;
    for (int f = resumeFolder_; f < static_cast<int>(folders_.size()) && !stopped; ++f) {
        FolderIndex index(folders_[f]);
        // Only the folder where the pass resumes starts at the saved file; every later folder
        // starts at file 0.
        for (int n = (f == resumeFolder_ ? resumeFile_ : 0); n < static_cast<int>(files_.size()); ++n) {
            // The position is saved before the stop check and the copy, so a stop or a thrown
            // error makes the next pass retry this same pair in full.
            resumeFolder_ = f;
            resumeFile_ = n;
            if (view.copyProgress().stopRequested()) {
                stopped = true;
                break;
            }
            view.select(f, n);
            try {
                if (!copyPair(source, folders_[f], files_[n], index, options, view)) {
                    stopped = true;
                    break;
                }
            } catch (const std::exception& error) {
                reportFailure(error.what());
                playSound(SoundEventId::OperationDone);
                log_.addLine("Готово!");
                return PassOutcome::Failed;
            }
            view.showPairs(++done, fileCount * static_cast<std::int64_t>(folders_.size()));
        }
    }
    if (stopped) {
        log_.addLine("Копирование остановлено. Для вознобновления копирования, нажмите кнопку \"Вознобновить\".");
    } else {
        // The position is reset so the next pass starts from the beginning.
        resumeFolder_ = 0;
        resumeFile_ = 0;
        log_.addLine("Копирование завершено!");
        context_.events.sendlog("Успешно синхронизировал продукты по серверам.");
        if (options.deleteAfterCopy)
            deleteSources(source, view);
    }
    playSound(SoundEventId::OperationDone);
    log_.addLine("Готово!");
    return stopped ? PassOutcome::Stopped : PassOutcome::Completed;
}

bool ContentDistribution::copyPair(const std::string& source, const std::string& folder, const std::string& file,
                                   FolderIndex& index, const DistributionOptions& options, DistributionView& view)
{
    const auto present = index.find(file);
    // A skipped file is never added to the copied record.
    if (options.skipExisting && present) {
        log_.addLine("   Пропускаем " + file);
        return true;
    }
    // A product stored under another letter case is replaced under its stored name.
    const std::string target = present ? *present : file;
    log_.addLine("Копирование " + source + file + " --> " + folder + target);
    // What was copied: a product that differs from it later is not deleted from the source.
    const auto stamp = stampOf(source + file);
    // A copy stopped partway through is not added to the index or to the record, and the pass
    // stops on this pair.
    if (CopyFileWithProgress(source + file, folder + target, view.copyProgress()) == CopyResult::Stopped)
        return false;
    index.add(target);
    // Copies of two versions, or of an unknown one, are never the same as the file now.
    const auto known = copied_.find(file);
    // For example, if the copy to the first folder records stamp S and a later copy sees a
    // different stamp, the entry becomes empty and the file is kept.
    if (known == copied_.end())
        copied_.emplace(file, stamp);
    else if (known->second != stamp)
        known->second.reset();
    return true;
}

void ContentDistribution::reportFailure(const std::string& reason)
{
    log_.addLine(CopyFailed);
    log_.addLine("   " + TranslatedError::shown(context_.events, reason));
    log_.addLine(CopyInterrupted);
    context_.events.sendlog("Не смог синхронизировать продукты по серверам.");
}

void ContentDistribution::deleteSources(const std::string& source, DistributionView& view)
{
    for (int n = 0; n < static_cast<int>(files_.size()); ++n) {
        view.select(-1, n);
        const auto known = copied_.find(files_[n]);
        // A changed or unknown copy keeps its source file. A file missing from the record, for
        // example one skipped as already present, is deleted.
        if (known != copied_.end() && (!known->second || stampOf(source + files_[n]) != known->second)) {
            log_.addLine("Файл " + source + files_[n] +
                         " изменился после копирования и не удален: он будет скопирован при следующем распределении.");
            continue;
        }
        log_.addLine("Удаляем " + source + files_[n]);
        std::error_code error;
        // A false result means nothing was removed, for example because the file is already gone,
        // and it is logged like an error.
        if (!std::filesystem::remove(source + files_[n], error) || error)
            log_.addLine("Не удалось удалить файл.");
    }
}

void ContentDistribution::playSound(int event)
{
    // The gate is built for each sound from the current settings, so a change made in the settings
    // window applies to the next sound.
    SoundGate(context_.programFolder, context_.settings, context_.sound).play(SoundUse::ContentDistribution, event);
}

}  // namespace zt
