/*
 * Parses an HTTP answer header one line at a time into its status, length, Content-Range,
 * validators and redirect target, using small helpers that trim, lower-case and read bounded
 * decimal numbers. line() resets all state at each status line but carries the redirect target
 * across. After a chain of redirects, only the final answer's fields remain. Header names are
 * matched without regard to case; values keep theirs.
 */
#include "platform/curl/HttpAnswer.h"

#include <cctype>
#include <charconv>

namespace zt {
namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // find_last_not_of always finds a character here, because first did: for "  ab " first is 2
    // and last is 3, giving "ab".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A whole decimal number of at most 18 digits, or -1.
std::int64_t number(const std::string& text)
{
    std::int64_t value = -1;
    // The 18-digit cap keeps any accepted value below 10^18, so from_chars cannot overflow
    // std::int64_t. A leading minus parses but fails value >= 0, and any other stray character
    // leaves stop short of end.
    if (text.empty() || text.size() > 18)
        return -1;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value >= 0 ? value : -1;
}

}  // namespace

bool HttpAnswer::line(const std::string& text)
{
    const std::string content = trimmed(text);
    if (content.empty())
        return false;
    if (content.rfind("HTTP/", 0) == 0) {
        // Only the redirect target survives the reset, so the final answer's status, length and
        // range are never mixed with a redirect's.
        const std::string keep = redirectTarget_;
        *this = HttpAnswer();
        redirectTarget_ = keep;
        const auto blank = content.find(' ');
        if (blank != std::string::npos)
            status_ = static_cast<long>(number(content.substr(blank + 1, 3)));
        return true;
    }
    const auto colon = content.find(':');
    // A non-blank line without a colon is ignored but still returns true, so only the blank line
    // ends the header.
    if (colon != std::string::npos)
        field(lowered(trimmed(content.substr(0, colon))), trimmed(content.substr(colon + 1)));
    return true;
}

void HttpAnswer::field(const std::string& name, const std::string& value)
{
    // status_ is already set by the status line when fields arrive, which is what limits Location
    // to 3xx answers. A repeated field overwrites the earlier one.
    if (name == "content-length")
        length_ = number(value);
    else if (name == "content-range")
        readRange(value);
    else if (name == "etag")
        etag_ = value;
    else if (name == "last-modified")
        lastModified_ = value;
    else if (name == "location" && status_ >= 300 && status_ < 400)
        redirectTarget_ = value;
}

void HttpAnswer::readRange(const std::string& value)
{
    hasRange_ = true;
    const std::string unit = "bytes ";
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (value.compare(0, unit.size(), unit) != 0 || dash == std::string::npos || slash == std::string::npos ||
        dash > slash)
        return;
    // For "bytes 100-999/1000" this gives first 100, last 999 and total 1000, which pass because
    // 100 <= 999 < 1000.
    const std::int64_t first = number(value.substr(unit.size(), dash - unit.size()));
    const std::int64_t last = number(value.substr(dash + 1, slash - dash - 1));
    const std::int64_t total = number(value.substr(slash + 1));
    if (first < 0 || last < first || total <= last)
        return;
    rangeFirst_ = first;
    rangeLast_ = last;
    rangeTotal_ = total;
}

std::string HttpAnswer::version() const
{
    // A weak ETag (W/ prefix) does not promise identical bytes, so Last-Modified is used instead.
    if (!etag_.empty() && etag_.rfind("W/", 0) != 0)
        return etag_;
    return lastModified_;
}

}  // namespace zt
