#pragma once
// The 47 fixed stages in which the splash window creates the program's windows: the line
// the status shows, the window class created and that window's caption.

#include <array>
#include <string_view>

namespace zt {

struct StartupStage {
    int number = 0;
    std::string_view statusLine;   // empty: the status line keeps its text
    std::string_view windowClass;  // empty: the stage creates no window
    std::string_view caption;      // caption of the window created

    bool changesStatusLine() const { return !statusLine.empty(); }
    bool createsWindow() const { return !windowClass.empty(); }
};

class StartupStages {
public:
    static constexpr int Count = 47;
    // Creates the settings window; the only stage that may hold the start-up back.
    static constexpr int SettingsStage = 5;

    static const std::array<StartupStage, Count>& all();
    // Stage by its number, 1 to Count; throws std::out_of_range otherwise.
    static const StartupStage& at(int number);
};

}  // namespace zt
