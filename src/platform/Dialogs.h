#pragma once
// Port to the message dialog. Core code asks its questions and reports its failures
// through this port; the window adapter shows the dialog on the UI thread and waits.

#include <string>
#include <vector>

namespace zt {

// Icon file names of the message dialog (pictures of the active skin).
namespace DialogIcon {
inline constexpr const char* Error = "IconDialogError.jpg";
inline constexpr const char* Danger = "IconDialogDanger.jpg";
inline constexpr const char* Warning = "IconDialogWarning.jpg";
inline constexpr const char* Question = "IconDialogQuestion.jpg";
inline constexpr const char* Info = "IconDialogInfo1.jpg";
inline constexpr const char* Success = "IconDialogInfo2.jpg";
}  // namespace DialogIcon

struct DialogRequest {
    std::string caption;
    std::string icon;               // file name inside the skin folder
    std::vector<std::string> lines; // the message, one entry per line
    std::string caption3;           // right button; empty hides it
    std::string caption2;           // middle button; empty hides it
    std::string caption1;           // left button, always shown
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the dialog modally; returns the button pressed: 1 left, 2 middle, 3 right.
    virtual int showDialog(const DialogRequest& request) = 0;

    // One-button dialog.
    void tell(const std::string& caption, const std::string& icon, std::vector<std::string> lines,
              const std::string& button = "ОК")
    {
        showDialog({caption, icon, std::move(lines), "", "", button});
    }

    // "Да" on the left, "Нет" on the right; true when "Да" was pressed.
    bool askYesNo(const std::string& caption, const std::string& icon, std::vector<std::string> lines)
    {
        return showDialog({caption, icon, std::move(lines), "Нет", "", "Да"}) == 1;
    }
};

}  // namespace zt
