#pragma once
// Writing a product list for other programs: a text file, the DC++ client's ADLSearch.xml
// (in the user's client folder and in the client's own folder) and FileZilla's queue
// file. Shared by the download window and the curricula viewer. Each export says in the
// log where it wrote; a failed write is reported and never followed by the success line.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/core/AdlSearchFile.h"
#include "content/core/DcClientProcess.h"
#include "content/core/FileZillaQueue.h"

namespace zt {

struct AppContext;
class LogSink;

class ProductListExport {
public:
    static constexpr const char* SavedLine = "Список сохранен!";
    using ClientCheck = std::function<std::optional<RunningClient>()>;

    // clientRunning tells whether the DC++ client runs (the process list by default).
    ProductListExport(AppContext& context, LogSink& log, ClientCheck clientRunning = {});

    // True when the file was written.
    bool saveText(const std::filesystem::path& file, const std::vector<std::string>& names);
    // Refused while the client runs. Writes the user's copy and the client folder's copy,
    // asking before writing into the program folder instead of a missing folder; eventLine
    // is recorded and the closing dialog shown only when every copy was written.
    bool saveAdl(const std::vector<AdlSearchEntry>& entries, const std::string& eventLine);
    bool saveFileZilla(const std::filesystem::path& file, const std::vector<std::string>& names,
                       const std::string& downloadFolder);

    // The download window's list as searches of the group "ZarvelIK", without sizes.
    static std::vector<AdlSearchEntry> downloadEntries(const std::vector<std::string>& names);

private:
    enum class Target { Written, Declined, Failed };
    Target saveAdlCopy(const std::string& folder, const std::string& bytes, std::vector<std::filesystem::path>& written);
    bool writeReported(const std::filesystem::path& file, const std::string& bytes, unsigned mode);

    AppContext& context_;
    LogSink& log_;
    ClientCheck clientRunning_;
};

}  // namespace zt
