#pragma once
// The copy step of a backup: the server's file to the destination (written under a
// temporary name and renamed, refused onto the same file), its size compared with the
// original, and only then, when asked, the server's file deleted.

#include <filesystem>

namespace zt {

class LogSink;
class Progress;

class BackupCopy {
public:
    BackupCopy(LogSink& pane, Progress& progress) : pane_(pane), progress_(progress) {}

    // False when Stop ended the copy (nothing is deleted then); throws std::exception when
    // the copy failed or came out of another size.
    bool run(const std::filesystem::path& source, const std::filesystem::path& target, bool deleteSource);

private:
    LogSink& pane_;
    Progress& progress_;
};

}  // namespace zt
