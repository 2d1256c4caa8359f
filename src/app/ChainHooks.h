#pragma once
// The post-sign-in chain's steps that other module windows carry out. The chain runs on a
// worker thread; each window does its server work there and puts its results on screen
// on the UI thread.

#include <memory>

#include "shell/core/MainChainHooks.h"

namespace zt {

class Windows;

class ChainHooks : public MainChainHooks {
public:
    explicit ChainHooks(Windows& windows) : windows_(windows) {}

    void setUpDcHubAccount() override;
    void checkBaseVersions() override;
    void checkProgramVersions() override;
    void countDcUploads() override;
    bool refreshPersonalMessages() override;
    void collectHelpDeskNews() override;

private:
    template <class Window>
    Window* window(std::unique_ptr<Window>& slot);

    Windows& windows_;
};

}  // namespace zt
