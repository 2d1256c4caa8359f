#pragma once
// The header of one HTTP answer, read line by line as the client receives it: status,
// length, range, validators and where a redirect points. A status line starts a new
// answer (a redirect's answer is followed by the next one), except that the last
// redirect target stays known for failure texts.

#include <cstdint>
#include <string>

namespace zt {

class HttpAnswer {
public:
    // One header line with or without its line end. A status line starts a new answer;
    // false when the line ends the header (the blank line).
    bool line(const std::string& text);

    long status() const { return status_; }
    // Content-Length, or -1.
    std::int64_t length() const { return length_; }
    // A Content-Range header came with the answer.
    bool hasRange() const { return hasRange_; }
    // "bytes first-last/total" read whole and consistent (first <= last < total); an
    // unsatisfied range ("bytes */total") or any other form is not a valid range.
    bool validRange() const { return rangeFirst_ >= 0; }
    std::int64_t rangeFirst() const { return rangeFirst_; }
    std::int64_t rangeLast() const { return rangeLast_; }
    std::int64_t rangeTotal() const { return rangeTotal_; }
    // What identifies this version of the file: a strong ETag, else Last-Modified; empty
    // when the server gave neither.
    std::string version() const;
    // The Location of the last redirect answer seen, kept across answers.
    const std::string& redirectTarget() const { return redirectTarget_; }

private:
    void field(const std::string& name, const std::string& value);
    void readRange(const std::string& value);

    long status_ = 0;
    std::int64_t length_ = -1;
    bool hasRange_ = false;
    std::int64_t rangeFirst_ = -1, rangeLast_ = -1, rangeTotal_ = -1;
    std::string etag_;
    std::string lastModified_;
    std::string redirectTarget_;
};

}  // namespace zt
