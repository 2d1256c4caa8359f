/*
 * Answers dialogs from a queue of button numbers, then from a standing answer, and records every
 * request under one mutex so tests and worker threads see one consistent list. Only showDialog
 * consumes answers; shown, firstLines and only read the record.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace zt::test {

ScriptedDialogs& ScriptedDialogs::thenAnswer(int button)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(button);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerAlways(int button)
{
    std::lock_guard lock(mutex_);
    always_ = button;
    return *this;
}

int ScriptedDialogs::showDialog(const DialogRequest& request)
{
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    // Queued answers come before answerAlways: with the queue holding 2 and the standing answer 1,
    // the first dialog returns 2 and every later one returns 1.
    if (!answers_.empty()) {
        int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    if (always_)
        return *always_;
    std::string text;
    for (const auto& line : request.lines)
        text += "\n  " + line;
    // ADD_FAILURE reports without aborting, so the caller still gets button 1 and the test runs
    // on.
    ADD_FAILURE() << "Unexpected dialog \"" << request.caption << "\":" << text;
    return 1;
}

std::vector<DialogRequest> ScriptedDialogs::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<std::string> ScriptedDialogs::firstLines() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const auto& dialog : shown_)
        lines.push_back(dialog.lines.empty() ? std::string() : dialog.lines.front());
    return lines;
}

DialogRequest ScriptedDialogs::only() const
{
    std::lock_guard lock(mutex_);
    EXPECT_EQ(shown_.size(), 1u) << "expected exactly one dialog";
    return shown_.empty() ? DialogRequest{} : shown_.front();
}

}  // namespace zt::test
