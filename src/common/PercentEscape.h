#pragma once
// "%XX" escapes of single bytes, as the server profiles' file names and the path map's lines
// in Settings.ini write the characters they cannot hold.

#include <string>

namespace zt {

class PercentEscape {
public:
    // "%" and two capital hexadecimal digits.
    static std::string byte(unsigned char value);
    // Every "%" followed by two hexadecimal digits (either case) becomes that byte; any other
    // text, a lone "%" too, stays as it is.
    static std::string decode(const std::string& text);
};

}  // namespace zt
