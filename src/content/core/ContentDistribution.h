#pragma once
// Copies every product (*.zip, any letter case) of a source folder into every content
// folder of the branch, skipping or replacing what is there, and optionally deletes the
// sources after a complete pass. A stopped or failed pass keeps its position (folder and
// file index) so that resume continues at the pair where it stood.
//
// Safety beyond the copy itself (which never leaves a partial file under a final name):
// an empty source folder setting is refused instead of being taken as "/", and a content
// folder that is the source folder itself (under any spelling) stops the pass before
// anything is copied, because "skip existing" plus "delete after copying" would otherwise
// delete the only copy of every product. A product that changes while it is copied is
// not committed (the pass fails at it and resume retries it); one that differs after the
// pass from what was copied (size, modification time) is not deleted from the source.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/core/AppContext.h"

namespace zt {

class DistributionView;
class FolderIndex;
class LogSink;

struct DistributionOptions {
    std::string source;            // the source folder ("Path")
    bool skipExisting = false;     // "Пропускать"; otherwise "Заменить"
    bool listSource = true;        // "Обновить из папки для скачки"
    bool deleteAfterCopy = false;  // "Удалять после копирования"
};

enum class PassOutcome { Completed, Stopped, Failed, Refused };

class ContentDistribution {
public:
    ContentDistribution(AppContext& context, LogSink& log);

    // The content folders of the settings, each ending with "/"; empty entries are left out.
    std::vector<std::string> settingsFolders() const;

    // "Начать синхронизацию": from the first pair, with a fresh file list.
    PassOutcome freshPass(const DistributionOptions& options, DistributionView& view);
    // "Вознобновить": from the pair where the last pass stood, with its file list.
    PassOutcome resume(const DistributionOptions& options, DistributionView& view);

    int resumeFolder() const { return resumeFolder_; }
    int resumeFile() const { return resumeFile_; }
    const std::vector<std::string>& files() const { return files_; }
    const std::vector<std::string>& folders() const { return folders_; }

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const std::string& file);

    PassOutcome pass(const DistributionOptions& options, DistributionView& view);
    bool refuses(const std::string& source);
    // Copies (or skips) one pair; false when the copy was stopped.
    bool copyPair(const std::string& source, const std::string& folder, const std::string& file,
                  FolderIndex& index, const DistributionOptions& options, DistributionView& view);
    void reportFailure(const std::string& reason);
    void deleteSources(const std::string& source, DistributionView& view);
    void playSound(int event);

    AppContext& context_;
    LogSink& log_;
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
    int resumeFolder_ = 0;
    int resumeFile_ = 0;
    // The source files copied in this pass, as they were when copied.
    std::map<std::string, std::optional<Stamp>> copied_;
};

}  // namespace zt
