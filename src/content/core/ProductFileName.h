#pragma once
// Rules for the file names of products that come from lists and servers. Products are
// files of a folder, so a name must stay inside it: a name with a path separator or a
// ".." part is refused. Stored names come from Windows, so they are compared without
// regard to letter case.

#include <string>
#include <vector>

namespace zt {

class ProductFileName {
public:
    // True for a plain name of a file in a folder: not empty, no "/" or "\", not "." or
    // "..", no ".." part, no control characters, not a name the program keeps for its own
    // partial and temporary files.
    static bool isPlain(const std::string& name);
    // ASCII letters folded to lower case, for comparing names.
    static std::string folded(const std::string& name);
    static bool sameName(const std::string& a, const std::string& b) { return folded(a) == folded(b); }
    // A list line as the list shows it after editing: blanks around it trimmed and ".zip"
    // appended when it has no point.
    static std::string listLine(const std::string& line);
    // Every non-empty line of a list, through listLine.
    static std::vector<std::string> listLines(const std::vector<std::string>& lines);
};

}  // namespace zt
