#pragma once
// The first-start wizard's world: the shared application fixture (its program folder has no
// Settings.ini; its models are what the wizard fills; its scripted SQL answers for the
// branch server and the central server), and the settings service that writes the files.

#include <string>
#include <vector>

#include "config/core/ChooseFilial.h"
#include "config/core/SettingsService.h"
#include "shell/core/FirstStartWizard.h"
#include "support/AppFixture.h"

namespace zt::test {

struct WizardFixture : AppFixture {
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

    RecordingLogSink settingsPane;
    SettingsService service{context, settingsPane};
};

}  // namespace zt::test
