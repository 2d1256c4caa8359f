/*
 * Decides, at the end of each answer's header, what that answer's body means for the partial file,
 * then writes or drops the body. header() feeds HttpAnswer and judges at the blank line of a 200
 * or 206. body() then appends only under an Append or Whole verdict. offset_ starts as the
 * partial's size and becomes 0 when a whole answer replaces the data. StartOver and Refused are
 * sticky and abort the transfer, through a false return or a short count.
 */
#include "platform/curl/HttpBodySink.h"

#include "platform/curl/PartialFile.h"

namespace zt {

HttpBodySink::HttpBodySink(PartialFile& part, RemoteFile known, std::int64_t headLength)
    : part_(part), known_(std::move(known)), headLength_(headLength), offset_(part.size())
{
}

bool HttpBodySink::header(const std::string& line)
{
    if (answer_.line(line)) {
        // A new status line, for example after a 301, sets the verdict back to Pending, but
        // StartOver and Refused are kept so a later answer cannot undo them.
        verdict_ = verdict_ == Verdict::StartOver || verdict_ == Verdict::Refused ? verdict_ : Verdict::Pending;
        return true;
    }
    // The blank line ends an answer's header: a 200 or 206 is judged now, before its body.
    if (answer_.status() == 200 || answer_.status() == 206)
        judge();
    return verdict_ != Verdict::StartOver && verdict_ != Verdict::Refused;
}

void HttpBodySink::judge()
{
    if (answer_.status() == 206)
        judgePartial();
    else
        judgeWhole();
}

void HttpBodySink::judgePartial()
{
    // A 206 only makes sense as a continuation; with no data present it is refused outright rather
    // than started over.
    if (offset_ == 0) {
        refuse("a partial answer (206) to a request for the whole file");
        return;
    }
    const std::int64_t total = answer_.rangeTotal();
    // With 400 bytes present of a 1000-byte file, only "bytes 400-999/1000" fits, with a
    // Content-Length of 600 or none and the version the data came from.
    const bool fits = answer_.validRange() && answer_.rangeFirst() == offset_ && answer_.rangeLast() == total - 1 &&
                      (known_.size < 0 || total == known_.size) && (headLength_ < 0 || total == headLength_) &&
                      (answer_.length() < 0 || answer_.length() == total - offset_) &&
                      answer_.version() == known_.version;
    if (!fits) {
        // A misfit is not an error: the caller retries the whole file without the partial data.
        verdict_ = Verdict::StartOver;
        return;
    }
    expectedTotal_ = total;
    verdict_ = Verdict::Append;
}

void HttpBodySink::judgeWhole()
{
    if (answer_.hasRange()) {
        // A range on a whole answer: its body may be a tail posing as the file.
        if (offset_ > 0)
            verdict_ = Verdict::StartOver;
        else
            refuse("a whole answer (200) with a Content-Range");
        return;
    }
    const std::int64_t length = answer_.length();
    // A conflict needs both lengths; when either is -1 the other is used.
    if (headLength_ >= 0 && length >= 0 && length != headLength_) {
        refuse("the server announced " + std::to_string(headLength_) + " bytes (HEAD), then " +
               std::to_string(length) + " bytes (GET)");
        return;
    }
    // A 200 carries the file from its first byte, so any old data is dropped before the body is
    // appended.
    if (offset_ > 0)
        part_.restart();
    offset_ = 0;
    expectedTotal_ = length >= 0 ? length : headLength_;
    // An unidentified file gets no identity, so its data is not kept for resuming.
    const RemoteFile now{known_.address, expectedTotal_, answer_.version()};
    if (now.identified())
        part_.setIdentity(now.text());
    verdict_ = Verdict::Whole;
}

void HttpBodySink::refuse(const std::string& why)
{
    verdict_ = Verdict::Refused;
    refusal_ = why;
}

std::size_t HttpBodySink::body(const char* data, std::size_t count)
{
    if (verdict_ == Verdict::Pending)
        return count;  // the body of an answer that is not the file: a redirect, an error page
    if (verdict_ != Verdict::Append && verdict_ != Verdict::Whole)
        return 0;
    // part_.size() already includes offset_, so the limit is the whole file: with 400 present and
    // a total of 1000, at most 600 more bytes are taken.
    if (expectedTotal_ >= 0 && part_.size() + static_cast<std::int64_t>(count) > expectedTotal_) {
        refuse("the server sent more than the " + std::to_string(expectedTotal_) + " bytes it announced");
        return 0;
    }
    // append takes fewer bytes on a write error, and that short count aborts the transfer.
    return part_.append(data, count);
}

}  // namespace zt
