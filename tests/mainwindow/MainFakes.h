#pragma once
// The main window as the sign-in sees it, and chain hooks that write what they are asked
// into the same log as the chain's lines, so one list shows the order of both.

#include <set>
#include <string>

#include "platform/LogSink.h"
#include "shell/core/MainChainHooks.h"
#include "shell/core/MainView.h"

namespace zt::test {

class RecordingView : public MainView {
public:
    void hideSignInBox() override { boxHidden = true; }
    void enableActions(const std::set<int>& numbers) override { enabled.insert(numbers.begin(), numbers.end()); }
    void focusPassword() override { passwordFocused = true; }
    void showNews(const std::string& html) override { news = html; }

    bool boxHidden = false;
    bool passwordFocused = false;
    std::set<int> enabled;
    std::string news;
};

class RecordingHooks : public MainChainHooks {
public:
    explicit RecordingHooks(LogSink& log) : log_(log) {}
    void setUpDcHubAccount() override { log_.addLine("[hook] DC++ hub account"); }
    void checkBaseVersions() override { log_.addLine("[hook] base versions"); }
    void checkProgramVersions() override { log_.addLine("[hook] program versions"); }
    void countDcUploads() override { log_.addLine("[hook] DC++ uploads"); }
    bool refreshPersonalMessages() override
    {
        log_.addLine("[hook] personal messages");
        return unreadMessages;
    }
    void collectHelpDeskNews() override { log_.addLine("[hook] help-desk news"); }

    bool unreadMessages = false;

private:
    LogSink& log_;
};

}  // namespace zt::test
