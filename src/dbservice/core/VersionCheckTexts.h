#pragma once
// What the two version checks share: the texts their grids show instead of a version, the
// test that a cell holds a version that may be published as the network's reference, the
// date of a publication and the outcome of one.

#include <chrono>
#include <string>
#include <vector>

namespace zt {

class Clock;

namespace VersionCell {
inline constexpr const char* Unreadable = "Не удалось прочитать";
inline constexpr const char* FileMissing = "Файл не найден";
inline constexpr const char* UpdateFailed = "Не удалось обновить";
}  // namespace VersionCell

class VersionTexts {
public:
    // How long one read of a version may take (connection and statement); the reads of a
    // check run side by side, so a check against dead servers costs about one of these.
    static constexpr std::chrono::seconds ReadTimeout{20};

    // True when the text can be a version: not empty, not one of the cell texts above, no
    // control characters, at most 100 characters, and at least one digit.
    static bool isVersion(const std::string& text);
    // Today as "YYYY.MM.DD".
    static std::string today(const Clock& clock);
    // The question asked before a branch's version becomes the one every branch of the
    // network is compared against: what (e.g. "базы dbProgress"), the old and the new version.
    static std::vector<std::string> publishQuestion(const std::string& what, const std::string& reference,
                                                    const std::string& branch);
};

// The outcome of publishing one row's branch version as the reference.
struct VersionPublication {
    enum class Outcome {
        Updated,      // the server changed a row: column 2 takes the version
        NotAVersion,  // refused before sending: the branch cell holds no version
        NoRow,        // the UPDATE matched no row
        Failed,       // the statement failed
        NotAllowed,   // the access level does not allow publishing
    };
    Outcome outcome = Outcome::Failed;
    std::string column2;  // the new text of column 2 ("" when it stays as it was)
    std::string message;  // for the log pane or dialog
    bool updated() const { return outcome == Outcome::Updated; }
};

}  // namespace zt
