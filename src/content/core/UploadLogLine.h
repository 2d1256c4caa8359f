#pragma once
// One line of the DC++ client's upload log. The client writes lines such as
//   2015-10-20 10:15: /srv/content/5101.zip передано Ozersk218 (10.0.0.5), 52428800 (50,00 МБ), ...
// The nick is the text after "передано " up to the first "(" (a trailing blank kept, as the
// central table has always received it); the bytes are the text after the next "," and
// the character after it, up to the first " (". The file is written by another program
// from what other peers send, so a line that does not fit is refused, never half-read.

#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

struct UploadEntry {
    std::string nick;
    std::int64_t bytes = 0;
    bool operator==(const UploadEntry&) const = default;
};

enum class UploadLineKind {
    Other,      // not an upload line
    Upload,     // entry holds the nick and the bytes
    Malformed,  // has the marker but no nick, no byte count, a broken number or broken UTF-8
};

struct UploadLine {
    UploadLineKind kind = UploadLineKind::Other;
    UploadEntry entry;
};

class UploadLogLine {
public:
    static constexpr const char* Marker = "передано ";
    // A hub nick has at most this many characters (the trailing blank not counted).
    static constexpr std::size_t MaxNickCharacters = 30;

    static UploadLine parse(std::string_view line);

private:
    static bool parseBytes(std::string_view digits, std::int64_t& bytes);
    static bool acceptableNick(std::string_view nick);
};

}  // namespace zt
