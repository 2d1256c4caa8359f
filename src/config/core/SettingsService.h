#pragma once
// The behaviour of the settings window without the window: loading and saving the settings
// file and the connection profiles, moving old files into their folders, the profile
// buttons, the "Тест" of a profile entry, the change flag and the close question. It talks
// only to the ports of the application context and writes its own lines into the
// settings window's log pane.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "platform/Dialogs.h"

namespace zt {

class SqlClient;

// What the "Тест" button of one profile entry sends.
struct ProfileTest {
    std::string connectionString;
    std::string statement;
};

class SettingsService {
public:
    static constexpr const char* SkinFolder = "Skins";
    static constexpr const char* SoundFolder = "Sound";
    static constexpr const char* UnsavedStatus = "Настройки не сохранены";

    // pane is the settings window's own log pane; context.mainLog the main window's.
    SettingsService(AppContext& context, LogSink& pane);

    // The two content servers the picker "Сервер VOVU:" always offers.
    static const std::vector<std::string>& presetContentServers();

    // Lists shown by the window's pickers, filled by loadAllSettings.
    const std::vector<std::string>& profileNames() const { return profileNames_; }
    const std::vector<std::string>& skinNames() const { return skinNames_; }
    const std::vector<std::string>& soundFiles() const { return soundFiles_; }
    const std::vector<std::string>& contentServers() const { return contentServers_; }

    std::filesystem::path settingsPath() const;
    bool settingsFileExists() const;
    // Profiles/Profile_<name>.ini, or the existing file of that name in another letter case.
    std::filesystem::path profilePath(const std::string& name) const;
    bool profileExists(const std::string& name) const;

    // VarData: the process environment as NAME=VALUE lines, in the order of the block.
    void fillVarData();

    // LoadSettings: one key of Settings.ini; "Ошибка" (after a dialog) when unreadable.
    std::string loadSettings(const std::string& key);
    // ReadProfileKey: one key of a profile file; "Ошибка" (after a dialog) when unreadable.
    std::string readProfileKey(const std::string& key, const std::string& profile);

    // The full load at window creation and for "Отменить изменения". A failure while
    // moving an old file stops the load and is shown with its error text.
    void loadAllSettings();
    // Rewrites Settings.ini after fetching UserID from the central server. Refused while
    // Settings.ini is there but could not be read at the last load.
    bool saveSettings();
    // Rewrites Profiles/Profile_<name>.ini from the current profile.
    bool saveProfile(const std::string& name);
    // The lines of the last dialog that reported a failed save, joined; empty before one.
    std::string lastSaveError() const;
    // "Сохранить" beside the profile picker: saveProfile of the picker's name, with log lines.
    bool qSaveProfile();
    // "Сохранить" at the bottom: the profile, then the settings, with log lines.
    bool saveAll();
    // "Загрузить" beside the profile picker.
    void loadProfile();
    // "Отменить изменения".
    void cancelChanges();

    // Copies a file keeping its date; refuses (with a dialog) a copy of a file onto itself.
    // Throws std::system_error when the copy fails.
    bool copyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& target);

    // "Тест" of profile entry index: taken from the current profile on the calling (UI)
    // thread, run with runTest on any thread.
    ProfileTest profileTest(std::size_t index) const;
    static bool runTest(SqlClient& sql, const ProfileTest& test);
    bool testEntry(std::size_t index) { return runTest(context_.sql, profileTest(index)); }

    // The user picked an item of "Способ проверки уровня доступа".
    void chooseAccessItem(int item);
    // "Установить звуковую схему MAX".
    void applyMaxSoundScheme();

    // The change flag ("Настройки не сохранены" when set).
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }
    std::string statusText() const { return changed_ ? UnsavedStatus : ""; }
    // Asked when the window closes with the settings changed: true when the user chose
    // "Да", and the caller then runs saveSettings (off the UI thread in the window).
    bool askSaveOnClose();

    AppContext& context() { return context_; }

private:
    void resetLists();
    void moveOldFiles(const std::string& prefix, const std::string& folder, const std::string& logText);
    void listFiles(const std::string& prefix, const std::string& folder, const std::string& logText,
                   std::vector<std::string>& names);
    void readSettingsFile();
    void readProfileAtLoad(const std::string& name);
    void readProfileFile(const std::string& name);
    std::optional<std::vector<std::string>> readLinesOrReport(const std::filesystem::path& file,
                                                              const std::string& failureLine);
    bool fetchUserId(std::string& userId);
    void reportSaveFailure(const std::string& caption, const std::string& icon,
                           const std::vector<std::string>& lines);

    AppContext& context_;
    LogSink& pane_;
    std::atomic<bool> changed_ = false;
    // The last full load could not read Settings.ini: saving must not replace it.
    std::atomic<bool> settingsUnread_ = false;
    mutable std::mutex saveErrorMutex_;  // saves run on worker threads
    std::string lastSaveError_;
    std::vector<std::string> profileNames_;
    std::vector<std::string> skinNames_;
    std::vector<std::string> soundFiles_;
    std::vector<std::string> contentServers_;
};

}  // namespace zt
