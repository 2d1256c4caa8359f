#pragma once
// Names of the pages the academic windows write. A page always lands in its own folder:
// a name made from database texts gets "_" in place of "/", "\", ":" and NUL; a name the
// user typed is refused when it is empty or holds one of them.

#include <stdexcept>
#include <string>

namespace zt {

// A typed file name that cannot be used; what() is the Russian message for the user.
class PageFileNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PageFileName {
public:
    static std::string fromTexts(const std::string& name);
    // The typed name as it is, or PageFileNameError.
    static std::string typed(const std::string& name);
    // A page's file: the name (typed or made from texts) in its safe form followed by
    // extension; PageFileNameError when the name is empty or only blanks.
    static std::string withExtension(const std::string& name, const std::string& extension);
};

}  // namespace zt
