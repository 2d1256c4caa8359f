#pragma once
// Port to a progress bar with a Stop button, shared between a job and its window.

#include <cstdint>

namespace zt {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setMaximum(std::int64_t maximum) = 0;
    virtual void setPosition(std::int64_t position) = 0;
    // True once the user has pressed Stop; long loops test it between steps.
    virtual bool stopRequested() const = 0;
};

// Progress that nobody watches and that is never stopped.
class NullProgress : public Progress {
public:
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return false; }
};

// Progress of one of several jobs that run at once: their positions would fight over one
// bar, so only the Stop of the shared progress is passed through.
class StopOnlyProgress : public Progress {
public:
    explicit StopOnlyProgress(const Progress& shared) : shared_(shared) {}
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return shared_.stopRequested(); }

private:
    const Progress& shared_;
};

}  // namespace zt
