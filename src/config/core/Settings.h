#pragma once
// Every setting of Settings.ini with its default. The settings window edits this object
// in place, so modules always read the current (possibly unsaved) values.

#include <array>
#include <string>
#include <vector>

#include "config/core/PathMapEntry.h"

namespace zt {

// Items of the radio group "Обновление программы".
enum class UpdateMode { Manual = 0, Notify = 1, Automatic = 2 };

struct SoundEvent {
    bool on = true;        // Sound01On … Sound09On
    std::string file;      // SoundFile01 … SoundFile09
};

struct Settings {
    static constexpr int SoundEventCount = 9;

    std::string profileDefault = "Default";            // ProfileDefault
    std::string skinDefault = "Default";               // SkinDefault
    bool saveLogAction = false;                        // SaveLogAction
    UpdateMode checkUpdate = UpdateMode::Automatic;    // CheckUpdate
    bool checkVersionBase = false;                     // CheckVersionBase
    bool checkVersionProg = false;                     // CheckVersionProg
    bool showSqlQuery = true;                          // ShowSQLQuery
    std::string pathCombatTemp;                        // PathCombatTemp: copy of the profile's PathTempRORUD
    std::string pathCombatSL;                          // PathCombatSL (hidden edit)
    std::vector<std::string> contentFolders;           // ContentRORUD00, 01, …
    bool deleteFromTemp = true;                        // DeleteFromTemp
    std::string pathDownLoadContent;                   // PathDownLoadContentRORUD; the settings service
                                                       // sets "<program folder>/Download/" when empty
    std::string serverFtpIsot;                         // ServerFTPISOT
    std::string loginFtpIsot = "BRANCH\\[ваш логин]";  // LoginFTPISOT
    std::string passwordFtpIsot = "123456";            // PasswordFTPISOT
    bool ftpPassive = false;                           // FTPPassive
    bool autoSyncContent = true;                       // AutoSyncContent
    bool autoRequestContent = true;                    // AutoRequestContent
    bool proxyUse = false;                             // ProxyUse
    bool proxyVovu = false;                            // ProxyVOVU
    std::string proxyServer;                           // ProxyServer
    std::string proxyPort = "8080";                    // ProxyPort
    std::string proxyLogin;                            // ProxyLogin
    std::string proxyPassword;                         // ProxyPassword
    std::string uprFolder;                             // UPRFolder
    std::string levelAccess;                           // LevelAccess (access-check code)
    bool soundOn = false;                              // SoundOn
    std::array<SoundEvent, SoundEventCount> sounds{};  // Sound0NOn / SoundFile0N
    std::string dontGetIp;                             // DontGetIP (read, never written)
    // The DC++ client's folders (DcClientFolders); empty means the client's usual folder
    // in the home folder.
    std::string dcInstallFolder;                       // DCInstallDir: the client's folder
    std::string dcUserFolder;                          // DCUserFolder: the user's data and logs
    // The Windows paths of the settings, profiles and databases as folders of this
    // computer (PathMap00 …; see PathMapSettings), and the unmapped paths the user has
    // been told about once (PathMapNotice).
    std::vector<PathMapEntry> pathMap;
    std::vector<std::string> pathMapNoticed;
    // OrderExchange=1: the branch exchanges products with others (the order windows are
    // reachable from the main window); written only when on.
    bool orderExchange = false;                        // OrderExchange

    // Options of the window that are not stored.
    bool countDcTrafficAtSignIn = true;
    bool automaticSignIn = true;

    // Sound event numbers (1-based as on the "Звуки" tab).
    const SoundEvent& sound(int event) const { return sounds.at(static_cast<std::size_t>(event - 1)); }
    SoundEvent& sound(int event) { return sounds.at(static_cast<std::size_t>(event - 1)); }
};

// Sound events.
namespace SoundEventId {
inline constexpr int ProgramStart = 1;
inline constexpr int ProgramEnd = 2;
inline constexpr int OperationDone = 3;
inline constexpr int Error = 4;
inline constexpr int PathChoice = 5;
inline constexpr int TransferDone = 6;
inline constexpr int OperationStart = 7;
inline constexpr int DialogInfo = 8;
inline constexpr int DialogWarning = 9;
}  // namespace SoundEventId

}  // namespace zt
