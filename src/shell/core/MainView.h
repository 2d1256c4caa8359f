#pragma once
// What the sign-in and the news reload change on the main window. The window implements
// it; the calls may come from a worker thread, and the window carries them out on its own
// thread.

#include <set>
#include <string>

namespace zt {

class MainView {
public:
    virtual ~MainView() = default;
    virtual void hideSignInBox() = 0;
    // Enables these actions; actions already enabled stay enabled.
    virtual void enableActions(const std::set<int>& numbers) = 0;
    virtual void focusPassword() = 0;
    // Shows the page in the news pane and hides the introductory text.
    virtual void showNews(const std::string& html) = 0;
};

}  // namespace zt
