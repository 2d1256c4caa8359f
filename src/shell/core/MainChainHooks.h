#pragma once
// The steps of the post-sign-in chain that belong to other modules. Each is a hook the
// module fills in when it is built; until then the hook does nothing, and the chain still
// writes its lines in order around it.

namespace zt {

class MainChainHooks {
public:
    virtual ~MainChainHooks() = default;
    // Above level 3: the DC++ tab of the settings window (DC++ hub account module).
    virtual void setUpDcHubAccount() {}
    // "Автоматически проверять версии баз при входе в систему" (version checks module).
    virtual void checkBaseVersions() {}
    // "Автоматически проверять версии ПО при входе в систему" (version checks module).
    virtual void checkProgramVersions() {}
    // The DC++ upload count: its window's activation and "Начать подсчет" (DC++ accounting).
    virtual void countDcUploads() {}
    // Refreshes the personal messages; true when the list is not empty (notifications).
    virtual bool refreshPersonalMessages() { return false; }
    // The help-desk news collection in its collection mode (notifications and news).
    virtual void collectHelpDeskNews() {}
};

}  // namespace zt
