#pragma once
// The first-start wizard's world: an empty program folder (no Settings.ini), the model
// objects the wizard fills, scripted SQL for the branch server and the central server,
// scripted dialogs, and the settings service that writes the files.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "config/core/ChooseFilial.h"
#include "config/core/SettingsService.h"
#include "platform/Clock.h"
#include "shell/ShellFakes.h"
#include "shell/core/FirstStartWizard.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"

namespace zt::test {

struct WizardFixture {
    static constexpr const char* InternetServer = "central.zarvel.test";
    static constexpr const char* IntranetServer = "127.0.0.1,14330";

    // The statement SaveSettings sends to fetch UserID for a branch number.
    static std::string userIdStatement(const std::string& filialId)
    {
        return "Use ZarvelToolKit\r\nSelect UserID from Filial\r\nWhere FilialID = " + filialId;
    }

    void answerBranches(const std::vector<RegisteredBranch>& branches)
    {
        std::vector<SqlRow> rows;
        for (const auto& branch : branches)
            rows.push_back({SqlValue(branch.name), SqlValue(branch.filialId)});
        sql.answer(ChooseFilial::statement(), {"Филиал", "ID филиала"}, rows);
    }

    // key=value lines of a settings-style file under the program folder, by key.
    std::map<std::string, std::string> keyValues(const std::string& relative) const
    {
        std::map<std::string, std::string> values;
        for (const auto& line : TextFile::readLines(folder / relative)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                values.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
        return values;
    }

    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    SystemClock clock;
    RecordingLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;
    AppContext context{folder.path(), settings, profile, session, sql,      localSql,
                       dialogs,       mainLog,  clock,   launcher, sound,  events};
    RecordingLogSink settingsPane;
    SettingsService service{context, settingsPane};
};

}  // namespace zt::test
