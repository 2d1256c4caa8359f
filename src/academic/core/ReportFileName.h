#pragma once
// Names of report files. A typed or composed name becomes one a file system of the branch
// (also a Windows share) can hold and that stays inside its folder: path separators,
// control characters (CR, LF, TAB among them) and the characters Windows refuses in names
// become "_", and so do letters Windows-1251 lacks, which the caller reports. The names of a group's reports are made safe first and
// only then told apart, so two contracts never share a file.

#include <string>
#include <vector>

namespace zt {

struct SafeFileName {
    std::string name;
    bool lostLetters = false;  // letters outside Windows-1251 were replaced
};

class ReportFileName {
public:
    static SafeFileName safe(const std::string& typed);
    // True when nothing but blanks is left to name a file by.
    static bool isBlank(const std::string& name);
    // Each base name made safe; equal ones (letter case ignored, as Windows compares) get
    // their suffix (the contract number) appended, and any name still taken a counter.
    struct Candidate {
        std::string base;
        std::string suffix;
    };
    static std::vector<std::string> distinct(const std::vector<Candidate>& candidates);
};

}  // namespace zt
