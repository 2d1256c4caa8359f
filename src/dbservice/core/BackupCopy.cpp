/*
 * Copies a verified backup to the destination, compares the two file sizes, and only then deletes
 * the server's file when asked. A Stop returns false before the size check and before any
 * deletion. Every other failure reaches the caller as an exception.
 */
#include "dbservice/core/BackupCopy.h"

#include <stdexcept>
#include <system_error>

#include "common/FileCopy.h"
#include "platform/LogSink.h"

namespace zt {

bool BackupCopy::run(const std::filesystem::path& source, const std::filesystem::path& target, bool deleteSource)
{
    pane_.addLine("Копирование бэкапа на другой источник.");
    if (CopyFileWithProgress(source, target, progress_) == CopyResult::Stopped) {
        pane_.addLine("Копирование остановлено: проверенный бэкап оставлен на сервере, копии нет.");
        return false;
    }
    // The size comparison guards the deletion below, because a copy of another size throws first.
    // file_size also throws filesystem_error when either file is missing.
    if (std::filesystem::file_size(target) != std::filesystem::file_size(source))
        throw std::runtime_error("Размер копии " + target.string() + " не совпадает с размером бэкапа");
    pane_.addLine("Копирование бэкапа успешно завершено.");
    if (deleteSource) {
        pane_.addLine("Удаляем бэкап с сервера...");
        std::error_code error;
        // remove returns false with no error when the file is already gone. Both that case and a
        // real error are only logged, so the step still counts as copied.
        if (!std::filesystem::remove(source, error) || error)
            pane_.addLine("   Бэкап с сервера не удален: " + (error ? error.message() : std::string("файла нет")));
    }
    return true;
}

}  // namespace zt
