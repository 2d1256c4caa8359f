/*
 * Lists the resource files compiled in under each entry of Folders as program-folder paths, and
 * copies each one missing from a given folder out of the resources. resourceOf maps such a path
 * back to its resource name by its first component, so files and installMissing depend on the same
 * Folders table. A failure on one file is recorded and the remaining files are still tried.
 */
#include "app/ShippedAssets.h"

#include <QDirIterator>
#include <QFile>
#include <exception>

#include "common/AtomicFile.h"

namespace zt {
namespace {

// Resource folder -> program-folder folder.
struct ShippedFolder {
    const char* resource;
    const char* programFolder;
};
// Each programFolder must be the first component of the paths files builds from its resource, or
// resourceOf cannot map them back.
constexpr ShippedFolder Folders[] = {{":/shipped/skins", "Skins"}, {":/shipped/Sound", "Sound"}};

QString resourceOf(const std::filesystem::path& relative)
{
    // For Skins/Default/a.png the first component Skins matches and the rest, Default/a.png, is
    // appended, giving :/shipped/skins/Default/a.png; an unmatched first component yields an empty
    // name, which readResource then fails to open.
    const std::string first = relative.begin()->string();
    for (const auto& folder : Folders)
        if (first == folder.programFolder)
            return QString::fromLatin1(folder.resource) + QLatin1Char('/') +
                   QString::fromStdString(relative.lexically_relative(first).generic_string());
    return {};
}

std::string readResource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the program holds no " + name.toStdString());
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::vector<std::filesystem::path> ShippedAssets::files()
{
    std::vector<std::filesystem::path> found;
    for (const auto& folder : Folders) {
        const QString root = QString::fromLatin1(folder.resource);
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Strips the resource root and its slash, so :/shipped/Sound/x.wav becomes x.wav and
            // then Sound/x.wav.
            const QString relative = it.next().mid(root.size() + 1);
            found.push_back(std::filesystem::path(folder.programFolder) / relative.toStdString());
        }
    }
    return found;
}

ShippedAssets::Outcome ShippedAssets::installMissing(const std::filesystem::path& programFolder)
{
    Outcome outcome;
    for (const auto& relative : files()) {
        const auto target = programFolder / relative;
        // With the error_code overload, a failed check returns false instead of throwing, so the
        // file is then written as if absent.
        std::error_code absent;
        if (std::filesystem::exists(target, absent))
            continue;
        try {
            std::filesystem::create_directories(target.parent_path());
            AtomicFile::write(target, readResource(resourceOf(relative)));
            outcome.installed.push_back(relative);
        } catch (const std::exception& error) {
            outcome.failures.push_back(target.string() + ": " + error.what());
        }
    }
    return outcome;
}

}  // namespace zt
