#pragma once
// Dialogs answered in advance. Every dialog shown is recorded; a dialog for which no
// answer was queued fails the test (answers 1, as an "ОК" would) so nothing passes unseen
// unless the test allows it with answerAlways().

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace zt::test {

class ScriptedDialogs : public Dialogs {
public:
    // Queue the button number the next dialog returns.
    ScriptedDialogs& thenAnswer(int button);
    // Answer every dialog not otherwise queued with this button.
    ScriptedDialogs& answerAlways(int button);

    int showDialog(const DialogRequest& request) override;

    std::vector<DialogRequest> shown() const;
    // The first line of every dialog shown, in order.
    std::vector<std::string> firstLines() const;
    // The one dialog shown; fails the test when there were none or several.
    DialogRequest only() const;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::optional<int> always_;
    std::vector<DialogRequest> shown_;
};

}  // namespace zt::test
