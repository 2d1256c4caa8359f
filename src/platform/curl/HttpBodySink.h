#pragma once
// Judges the answer to one download request before any byte of it reaches the partial
// file, then writes its body there. Only a 200, or a 206 that continues the partial data
// exactly (its range starts at the data's end, runs to the end of the file, the total is
// the size known for the file and the version is the one the data came from), is data:
//   - a 206 that does not fit asks the caller to start over without the partial data;
//   - a 200 replaces the partial data; a Content-Range on it, or a length that differs
//     from the one HEAD announced, refuses the answer;
//   - any other answer writes nothing (a redirect's body, an error page).
// A body that grows past the size announced is refused at once.

#include <cstdint>
#include <string>

#include "platform/curl/HttpAnswer.h"
#include "platform/curl/RemoteFile.h"

namespace zt {

class PartialFile;

class HttpBodySink {
public:
    // known: the file as the partial data's identity or HEAD told it (address, size,
    // version, each possibly unknown); headLength: the size HEAD announced, or -1.
    HttpBodySink(PartialFile& part, RemoteFile known, std::int64_t headLength);

    // One header line; false aborts the transfer (the answer was judged unfit).
    bool header(const std::string& line);
    // A piece of the body; returns the bytes taken, fewer aborts the transfer.
    std::size_t body(const char* data, std::size_t count);

    // The answer asks for the download to start over without the partial data.
    bool startOver() const { return verdict_ == Verdict::StartOver; }
    // Why the answer was refused; empty when it was not.
    const std::string& refusal() const { return refusal_; }
    // The size of the whole file as the answers told it, or -1.
    std::int64_t expectedTotal() const { return expectedTotal_; }
    // Bytes of the file present before this answer's body (the partial data continued).
    const std::int64_t& offset() const { return offset_; }
    const HttpAnswer& answer() const { return answer_; }

private:
    enum class Verdict { Pending, Append, Whole, StartOver, Refused };

    void judge();
    void judgePartial();
    void judgeWhole();
    void refuse(const std::string& why);

    PartialFile& part_;
    RemoteFile known_;
    std::int64_t headLength_;
    std::int64_t offset_;
    std::int64_t expectedTotal_ = -1;
    HttpAnswer answer_;
    Verdict verdict_ = Verdict::Pending;
    std::string refusal_;
};

}  // namespace zt
