#pragma once

#include <stdexcept>

namespace zt::sqlscript {

// A script file that cannot be read or does not follow the format; what() names the file
// and, where it applies, the rule and the field.
class ScriptLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zt::sqlscript
