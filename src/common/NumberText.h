#pragma once
// Numbers as a Russian desktop shows them: digits in groups of three, parted by a
// non-breaking space ("1 234 567"), and byte counts with their unit.

#include <cstdint>
#include <string>

namespace zt {

class NumberText {
public:
    static std::string grouped(std::int64_t value);
    // "1 234 567 байт", "2 байта": the unit in the form the number asks for ("байта" after
    // 2, 3 or 4 that is not part of 12..14, else "байт").
    static std::string bytes(std::int64_t value);
};

}  // namespace zt
