#include "app/AppServices.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>
#include <QtGlobal>
#include <exception>

#include "app/ShippedAssets.h"
#include "platform/Dialogs.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/sqlite/SqliteTableLoader.h"
#include "shell/core/ProgramVersion.h"

namespace zt {

AppServices::AppServices(const std::filesystem::path& programFolder)
    : localSql_(programFolder),
      context_{programFolder, settings_, profile_, session_, sql_,   localSql_,
               dialogs_,      mainLog_,  clock_,   launcher_, sound_, eventLog_},
      eventLog_(context_, localBasePane_)
{
    session_.programVersion = ProgramVersion;
    context_.executableFolder = QCoreApplication::applicationDirPath().toStdString();
    context_.http = &http_;
    context_.newFtpClient = [] { return std::unique_ptr<FtpClient>(std::make_unique<CurlFtpClient>()); };
    context_.downloadList = &downloadList_;
    context_.shareMounts = &shareMounts_;
    context_.jetReader = &jetReader_;
    context_.newTableLoader = [] { return std::unique_ptr<TableLoader>(std::make_unique<sqlite::SqliteTableLoader>()); };
    installShippedAssets(programFolder);
    // Reports, help pages and the donation page are opened by the desktop; when nothing
    // there can open them, the user is told which address or file it was.
    launcher_.setOnOpenFailed([this](const std::vector<std::string>& lines) {
        try {
            dialogs_.tell("Ошибка", DialogIcon::Error, lines);
        } catch (const std::exception&) {
            // No message dialog yet: a plain message box.
            QStringList text;
            for (const auto& line : lines)
                text << QString::fromStdString(line);
            QMessageBox::warning(nullptr, QStringLiteral("Ошибка"), text.join(QLatin1Char('\n')));
        }
    });
}

// Before any window exists, so the first skinned window finds the Default skin. A folder
// that cannot take them (read-only) shows the skin's own failure lines later.
void AppServices::installShippedAssets(const std::filesystem::path& programFolder)
{
    for (const auto& failure : ShippedAssets::installMissing(programFolder).failures)
        qWarning("Cannot install a shipped file: %s", failure.c_str());
}

}  // namespace zt
