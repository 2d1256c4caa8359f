/*
 * Reads Settings.ini into the Settings model and writes the model back as the whole file. Reading
 * goes through a key reader, either any lookup function or the file's lines via KeyLookup, and
 * ModelReader applies each key's rule. Writing builds one KeyValueWriter in a fixed key order,
 * shared by lines() and write(), so both give the same content. Keys written by flag() are read
 * back by checked(), and CheckUpdate is written as the number that updateMode accepts.
 */
#include "config/core/SettingsFile.h"

#include "common/KeyLookup.h"
#include "common/KeyValueWriter.h"
#include "common/PathText.h"
#include "config/core/PathMapSettings.h"

namespace zt {
namespace {

// Pads one digit with a leading zero: 3 gives "03", 12 stays "12", so soundOnKey(3) is
// "Sound03On".
std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }
std::string soundOnKey(int event) { return "Sound" + twoDigits(event) + "On"; }
std::string soundFileKey(int event) { return "SoundFile" + twoDigits(event); }
// "1" or "0": the only forms checked() reads back, and only "1" counts as on.
std::string flag(bool on) { return on ? "1" : "0"; }

// Holds the key reader by reference, so it must not outlive the KeyReader it was built from; apply
// uses it only within the call.
class ModelReader {
public:
    ModelReader(const SettingsFile::KeyReader& read) : read_(read) {}

    std::string text(const std::string& key) const { return read_(key); }
    // Windows paths keep their own closing "\\": the file is saved as it was written.
    std::string path(const std::string& key) const { return CheckStoredPath(read_(key)); }
    bool checked(const std::string& key) const { return read_(key) == "1"; }
    // A folder that may be left empty (its default then applies).
    std::string pathOrEmpty(const std::string& key) const
    {
        // An empty value is returned as it is, so the folder stays empty and its default applies
        // instead of a checked empty path.
        std::string value = read_(key);
        return value.empty() ? value : CheckStoredPath(value);
    }

    void updateMode(Settings& settings) const
    {
        std::string value = read_("CheckUpdate");
        // Only the exact texts "0", "1" and "2" are accepted; "3", "" or " 1" keep the current
        // mode. For "2", value[0] - '0' is 2, which is UpdateMode::Automatic.
        if (value == "0" || value == "1" || value == "2")
            settings.checkUpdate = static_cast<UpdateMode>(value[0] - '0');
    }
    void levelAccess(Settings& settings) const
    {
        // The whole code is kept; which item shows it is the radio group's business.
        std::string value = read_("LevelAccess");
        // A missing or empty key keeps the code already in the model.
        if (!value.empty())
            settings.levelAccess = value;
    }
    void contentFolders(Settings& settings) const
    {
        // Cleared first so an earlier load's folders never remain. Example: ContentRORUD00="a",
        // 01="", 02="c" loads only "a".
        settings.contentFolders.clear();
        for (std::size_t i = 0; i < SettingsFile::MaxContentFolders; ++i) {
            std::string value = read_(SettingsFile::contentKey(i));
            if (value.empty())
                break;
            settings.contentFolders.push_back(CheckStoredPath(value));
        }
    }
    // Every entry that decodes, gaps and faulty lines left out.
    void pathMap(Settings& settings) const
    {
        settings.pathMap.clear();
        // Unlike content folders, a gap does not stop the scan: every index below MaxEntries is
        // tried.
        for (std::size_t i = 0; i < PathMapSettings::MaxEntries; ++i)
            if (auto entry = PathMapSettings::decode(read_(PathMapSettings::key(i))))
                settings.pathMap.push_back(*entry);
        settings.pathMapNoticed = PathMapSettings::noticedPaths(read_(PathMapSettings::NoticeKey));
    }

private:
    const SettingsFile::KeyReader& read_;
};

}  // namespace

std::string SettingsFile::contentKey(std::size_t index)
{
    // 7 gives "ContentRORUD07", 10 gives "ContentRORUD10", 100 gives "ContentRORUD100".
    return (index < 10 ? "ContentRORUD0" : "ContentRORUD") + std::to_string(index);
}

void SettingsFile::apply(const KeyReader& read, Settings& s)
{
    ModelReader r(read);
    s.pathDownLoadContent = r.path("PathDownLoadContentRORUD");
    s.pathCombatSL = r.path("PathCombatSL");
    s.profileDefault = r.text("ProfileDefault");
    s.skinDefault = r.text("SkinDefault");
    // An empty ProfileDefault falls back to "Default", so a profile name always exists;
    // SkinDefault has no fallback and may become empty.
    if (s.profileDefault.empty())
        s.profileDefault = "Default";
    // A missing key clears the box even where the model's default is on, as with deleteFromTemp.
    s.deleteFromTemp = r.checked("DeleteFromTemp");
    s.autoSyncContent = r.checked("AutoSyncContent");
    s.autoRequestContent = r.checked("AutoRequestContent");
    s.showSqlQuery = r.checked("ShowSQLQuery");
    s.saveLogAction = r.checked("SaveLogAction");
    r.updateMode(s);
    s.checkVersionBase = r.checked("CheckVersionBase");
    s.checkVersionProg = r.checked("CheckVersionProg");
    s.ftpPassive = r.checked("FTPPassive");
    r.levelAccess(s);
    r.contentFolders(s);
    // Text fields take the file's value even when it is empty, which replaces defaults such as
    // ProxyPort "8080".
    s.serverFtpIsot = r.text("ServerFTPISOT");
    s.loginFtpIsot = r.text("LoginFTPISOT");
    s.passwordFtpIsot = r.text("PasswordFTPISOT");
    s.proxyUse = r.checked("ProxyUse");
    s.proxyVovu = r.checked("ProxyVOVU");
    s.proxyServer = r.text("ProxyServer");
    s.proxyPort = r.text("ProxyPort");
    s.proxyLogin = r.text("ProxyLogin");
    s.proxyPassword = r.text("ProxyPassword");
    s.uprFolder = r.text("UPRFolder");
    s.soundOn = r.checked("SoundOn");
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        s.sound(event).on = r.checked(soundOnKey(event));
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        s.sound(event).file = r.text(soundFileKey(event));
    s.dontGetIp = r.text("DontGetIP");
    // Missing DC folders stay empty, which means the client's usual folder.
    s.dcInstallFolder = r.pathOrEmpty("DCInstallDir");
    s.dcUserFolder = r.pathOrEmpty("DCUserFolder");
    r.pathMap(s);
    s.orderExchange = r.checked("OrderExchange");
}

void SettingsFile::apply(const std::vector<std::string>& lines, Settings& settings)
{
    // The lambda captures lines by reference; apply calls it only during this call.
    apply([&lines](const std::string& key) { return KeyLookup::find(lines, key); }, settings);
}

KeyValueWriter SettingsFile::writer(const Settings& s, const std::string& userId)
{
    KeyValueWriter w;
    // UserID and PathCombatTemp are written but never read back by apply: UserID comes from the
    // central server on each save, and PathCombatTemp from the profile.
    w.add("UserID", userId)
        .add("ProfileDefault", s.profileDefault)
        .add("SkinDefault", s.skinDefault)
        .add("SaveLogAction", flag(s.saveLogAction))
        .add("CheckUpdate", std::to_string(static_cast<int>(s.checkUpdate)))
        .add("CheckVersionBase", flag(s.checkVersionBase))
        .add("CheckVersionProg", flag(s.checkVersionProg))
        .add("ShowSQLQuery", flag(s.showSqlQuery))
        .add("PathCombatTemp", s.pathCombatTemp)
        .add("PathCombatSL", s.pathCombatSL);
    // One key per folder in list order. A reload stops at the first empty value, so an empty
    // folder in the middle cuts off the ones after it.
    for (std::size_t i = 0; i < s.contentFolders.size(); ++i)
        w.add(contentKey(i), s.contentFolders[i]);
    w.add("DeleteFromTemp", flag(s.deleteFromTemp))
        .add("PathDownLoadContentRORUD", s.pathDownLoadContent)
        .add("ServerFTPISOT", s.serverFtpIsot)
        .add("LoginFTPISOT", s.loginFtpIsot)
        .add("PasswordFTPISOT", s.passwordFtpIsot)
        .add("FTPPassive", flag(s.ftpPassive))
        .add("AutoSyncContent", flag(s.autoSyncContent))
        .add("AutoRequestContent", flag(s.autoRequestContent))
        .add("ProxyUse", flag(s.proxyUse))
        .add("ProxyVOVU", flag(s.proxyVovu))
        .add("ProxyServer", s.proxyServer)
        .add("ProxyPort", s.proxyPort)
        .add("ProxyLogin", s.proxyLogin)
        .add("ProxyPassword", s.proxyPassword)
        .add("UPRFolder", s.uprFolder)
        .add("LevelAccess", s.levelAccess)
        .add("SoundOn", flag(s.soundOn));
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        w.add(soundOnKey(event), flag(s.sound(event).on));
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        w.add(soundFileKey(event), s.sound(event).file);
    // Written even when empty; pathOrEmpty reads an empty value back as empty.
    w.add("DCInstallDir", s.dcInstallFolder).add("DCUserFolder", s.dcUserFolder);
    // Leaving the key out when off reads back the same, because a missing key is unchecked.
    if (s.orderExchange)
        w.add("OrderExchange", flag(s.orderExchange));
    PathMapSettings::add(w, s.pathMap, s.pathMapNoticed);
    return w;
}

std::vector<std::string> SettingsFile::lines(const Settings& settings, const std::string& userId)
{
    // Shares writer() with write(), so the returned lines match the file line for line.
    return writer(settings, userId).lines();
}

void SettingsFile::write(const std::filesystem::path& path, const Settings& settings, const std::string& userId)
{
    writer(settings, userId).write(path, Mode);
}

}  // namespace zt
