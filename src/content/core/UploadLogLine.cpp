#include "content/core/UploadLogLine.h"

#include "common/Utf8.h"

namespace zt {
namespace {

UploadLine malformed() { return {UploadLineKind::Malformed, {}}; }

}  // namespace

UploadLine UploadLogLine::parse(std::string_view line)
{
    const std::string_view marker(Marker);
    const auto at = line.find(marker);
    if (at == std::string_view::npos)
        return {};
    if (!Utf8::isValid(line))
        return malformed();
    std::string_view rest = line.substr(at + marker.size());

    const auto bracket = rest.find('(');
    if (bracket == std::string_view::npos)
        return malformed();
    const std::string_view nick = rest.substr(0, bracket);

    // The byte count follows the bracket that closes the nick's part.
    const auto comma = rest.find(',', bracket);
    if (comma == std::string_view::npos || comma + 2 > rest.size())
        return malformed();
    rest = rest.substr(comma + 2);
    const auto end = rest.find(" (");
    if (end == std::string_view::npos)
        return malformed();

    UploadLine parsed{UploadLineKind::Upload, {std::string(nick), 0}};
    if (!acceptableNick(nick) || !parseBytes(rest.substr(0, end), parsed.entry.bytes))
        return malformed();
    return parsed;
}

// Plain decimal digits only: no sign, no blanks, no thousands separators, within 64 bits.
bool UploadLogLine::parseBytes(std::string_view digits, std::int64_t& bytes)
{
    if (digits.empty() || digits.size() > 19)
        return false;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
            return false;
    }
    bytes = value;
    return true;
}

// Not empty, not longer than a hub nick, and free of control characters.
bool UploadLogLine::acceptableNick(std::string_view nick)
{
    std::string_view name = nick;
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    if (name.empty() || Utf8::length(name) > MaxNickCharacters)
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace zt
