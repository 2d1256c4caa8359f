#include "BatchLog.h"

#include <stdexcept>
#include <string>

namespace zt::tdsstandin {

BatchLog::BatchLog(const std::filesystem::path& file)
{
    // An empty path leaves file_ null, which every write loop skips.
    if (file.empty())
        return;
    file_ = std::fopen(file.c_str(), "wb");
    if (file_ == nullptr)
        throw std::runtime_error("cannot create the log file " + file.string());
}

BatchLog::~BatchLog()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

int BatchLog::batch(int connection, std::string_view database, std::string_view text)
{
    std::lock_guard lock(mutex_);
    // The counter is incremented under the lock, so batch numbers start at 1 and no two batches
    // share one.
    const std::string header = "=== batch " + std::to_string(++batches_) + " connection " + std::to_string(connection) +
                               " database " + std::string(database) + " length " + std::to_string(text.size()) +
                               " ===\n";
    for (std::FILE* out : {stderr, file_}) {
        if (out == nullptr)
            continue;
        std::fwrite(header.data(), 1, header.size(), out);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    return batches_;
}

void BatchLog::unanswered(int connection, int number)
{
    std::lock_guard lock(mutex_);
    const std::string line =
        "!!! UNANSWERED batch " + std::to_string(number) + " connection " + std::to_string(connection) + "\n";
    for (std::FILE* out : {stderr, file_}) {
        if (out == nullptr)
            continue;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
    }
}

void BatchLog::transaction(int connection, std::string_view kind)
{
    std::lock_guard lock(mutex_);
    const std::string line =
        "*** TRANSACTION " + std::string(kind) + " connection " + std::to_string(connection) + "\n";
    for (std::FILE* out : {stderr, file_}) {
        if (out == nullptr)
            continue;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
    }
}

void BatchLog::event(int connection, std::string_view text)
{
    std::lock_guard lock(mutex_);
    // Goes to stderr only, so the file holds just the batch, unanswered and transaction entries.
    std::fprintf(stderr, "--- connection %d: %.*s\n", connection, static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

}  // namespace zt::tdsstandin
