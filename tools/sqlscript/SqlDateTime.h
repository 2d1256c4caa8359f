#pragma once
// A value of the SQL Server datetime type: a calendar date from 1753 to 9999 and a time of
// day stored on the server in ticks of 1/300 second.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zt::sqlscript {

struct SqlDateTime {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // Parses "YYYY-MM-DD HH:MM:SS" with an optional fraction of one to three digits
    // (".5" is 500 ms); none when the text or the date is not valid.
    static std::optional<SqlDateTime> parse(std::string_view text);

    // The wire form: days since 1900-01-01 (negative before it) and ticks since midnight.
    struct Ticks {
        std::int32_t days = 0;
        std::uint32_t ticks = 0;
    };
    // Rounds the milliseconds to the nearest tick, carrying into the next second or day.
    Ticks toTicks() const;
    // Milliseconds as the client library derives them from ticks (0, 3, 7, 10, ...).
    static SqlDateTime fromTicks(Ticks ticks);

    // The same instant as the server stores it: milliseconds on the 1/300 s grid.
    SqlDateTime roundedToTicks() const { return fromTicks(toTicks()); }

    bool operator==(const SqlDateTime&) const = default;
};

}  // namespace zt::sqlscript
