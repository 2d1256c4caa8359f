#pragma once
// Course-work and diploma themes from dbDictionary: the kinds of work that have themes (and
// the diploma themes as the last kind), the disciplines of a kind or the diploma sections,
// the themes of one discipline or section, and the list saved as a page. Runs on a worker
// thread; lines go to the window's log pane, connection failures to the dialogs port.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class LogSink;

struct ThemeKind {
    std::string id;  // TPKINDID; empty for the diploma themes
    std::string name;
    bool operator==(const ThemeKind&) const = default;
};

// A discipline (course mode) or a diploma section (code empty).
struct ThemeSection {
    std::string id;  // ModDiscipID or DiplomThemeSectionID
    std::string code;
    std::string name;
    bool operator==(const ThemeSection&) const = default;
};

struct ThemeSearch {
    bool diploma = false;
    ThemeKind kind;
    ThemeSection section;
    bool currentOnly = true;  // "Только актуальные темы"
};

class ThemeCurs {
public:
    static constexpr const char* DiplomaKind = "Темы дипломных работ";
    static constexpr const char* ConnectionError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbProgressRegister, а так "
        "же протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных";

    ThemeCurs(AppContext& context, LogSink& log);

    // The kinds that have themes, then the diploma item; none when the statement failed
    // (the connection dialog was shown).
    std::optional<std::vector<ThemeKind>> loadKinds();
    // The disciplines of a kind, or the diploma sections. Throws on failure.
    std::vector<ThemeSection> loadSections(const ThemeKind& kind, bool diploma);
    // The lines of the result pane; none when the statement failed (dialog shown).
    std::optional<std::vector<std::string>> search(const ThemeSearch& search);
    // Writes the page of the pane's lines and opens it; none when writing failed (logged
    // and recorded).
    std::optional<std::filesystem::path> save(bool diploma, const std::string& kindText, const std::string& nameText,
                                              const std::vector<std::string>& paneLines);

    static std::string kindsStatement();
    static std::string sectionsStatement(const ThemeKind& kind, bool diploma);
    static std::string themesStatement(const ThemeSearch& search);
    // The folder and file name of a page ("Темы по <kind> по дисциплине <name>.htm").
    static std::filesystem::path pageFile(bool diploma, const std::string& kindText, const std::string& nameText);
    static std::vector<std::string> page(bool diploma, const std::string& kindText, const std::string& nameText,
                                         const std::vector<std::string>& paneLines, const std::string& programVersion);

private:
    SqlResult open(const std::string& statement);

    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
