#pragma once
// The page of a change list: a version heading whenever the version changes, a type
// heading whenever the type changes (the type is not forgotten at a new version, so a
// version that begins with the previous version's last type gets no heading for it), and
// one line per change. Texts from the server are escaped, so a change text with "<" or "&"
// shows as itself.

#include <string>
#include <vector>

namespace zt {

struct ChangeRecord {
    std::string type;
    std::string text;
    std::string version;
};

class ChangeListPage {
public:
    // The black page shown before any list is loaded.
    static constexpr const char* EmptyPage = "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0> </body></html>";

    static std::string compose(const std::vector<ChangeRecord>& records);
};

}  // namespace zt
