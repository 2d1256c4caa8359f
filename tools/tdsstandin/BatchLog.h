#pragma once
// Records every batch the stand-in receives, on stderr and optionally in a file that tests
// read back. One entry per batch:
//   === batch <n> connection <c> database <db> length <bytes> ===\n<text>\n
// where <bytes> is the UTF-8 length of <text>, so texts with any content can be read back.
// A batch no script rule answered is followed by a line of its own that scripts can count:
//   !!! UNANSWERED batch <n> connection <c>\n
// A transaction manager request (begin, commit, rollback) is one line in the same order:
//   *** TRANSACTION <BEGIN|COMMIT|ROLLBACK|...> connection <c>\n

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace zt::tdsstandin {

class BatchLog {
public:
    // An empty path logs to stderr only. Throws std::runtime_error when the file cannot be created.
    explicit BatchLog(const std::filesystem::path& file);
    ~BatchLog();
    BatchLog(const BatchLog&) = delete;
    BatchLog& operator=(const BatchLog&) = delete;

    // Returns the batch's number.
    int batch(int connection, std::string_view database, std::string_view text);
    // Marks batch `number` as one the script had no answer for.
    void unanswered(int connection, int number);
    // A transaction manager request: kind is BEGIN, COMMIT, ROLLBACK or another request's name.
    void transaction(int connection, std::string_view kind);
    // Connection events and faults: stderr only.
    void event(int connection, std::string_view text);

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    int batches_ = 0;
};

}  // namespace zt::tdsstandin
