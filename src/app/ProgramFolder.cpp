/*
 * Finds the program folder, preferring a non-empty environment variable (made absolute against the
 * current folder) over the executable's folder, and makes it current.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <cstdlib>

namespace zt {

std::filesystem::path ProgramFolder::locate()
{
    if (const char* home = std::getenv(EnvironmentVariable); home && *home)
        return std::filesystem::absolute(home);
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
}

void ProgramFolder::enter(const std::filesystem::path& folder)
{
    std::filesystem::current_path(folder);
}

}  // namespace zt
