#pragma once
// Reloads the main window's news pane from the central table News. Run off the UI thread.

namespace zt {

struct AppContext;
class MainView;

class MainNews {
public:
    MainNews(AppContext& context, MainView& view);
    // False (after an error dialog) when the news could not be read.
    bool reload();

private:
    AppContext& context_;
    MainView& view_;
};

}  // namespace zt
