#pragma once
// Small helpers shared by the transfer adapter tests.

#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace zt::test {

// The text of the Error work fails with, or "no failure"; another exception goes through.
template <class Error = std::exception>
std::string failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        return error.what();
    }
    return "no failure";
}

// While it lives, files of this process cannot grow past bytes (writes fail with EFBIG):
// a full disk without filling one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

}  // namespace zt::test
