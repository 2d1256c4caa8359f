#pragma once
// The program's version split as the update window shows it: the current version is
// everything before the third dot, the build everything after it ("7.5.41.295" gives
// "7.5.41" and "295"). A version with fewer than three dots is all current version, with
// build "0", so every change record counts as newer.

#include <string>

namespace zt {

struct ProgramVersionText {
    std::string current;
    std::string build;

    static ProgramVersionText split(const std::string& version);
};

}  // namespace zt
