#pragma once
// Geometry of the message dialog: its height by the number of message lines, and which
// of its three buttons are shown for a call.

#include <string>

namespace zt {

struct DialogButtons {
    bool button2 = false;  // middle
    bool button3 = false;  // right; Button1 on the left is always shown
    bool operator==(const DialogButtons&) const = default;
};

class DialogLayout {
public:
    static constexpr int Width = 632;
    static constexpr int MaxWidth = 640;
    static constexpr int MaxHeight = 480;
    static constexpr int MinHeight = 200;
    static constexpr int IconSize = 105;
    static constexpr int ButtonWidth = 200;
    static constexpr int ButtonHeight = 25;
    // Space around the icon, the message and between the buttons; three buttons and four
    // margins fill the width exactly.
    static constexpr int Margin = 8;

    // 200 pixels below 8 lines, else 15 pixels a line plus 95, never above 480.
    static int height(int lineCount);
    // caption2 and caption3 hide their buttons when empty.
    static DialogButtons buttons(const std::string& caption2, const std::string& caption3);
    // Left edge of button 1, 2 or 3; the places stay fixed when a button is hidden.
    static int buttonLeft(int button);
    static int buttonTop(int dialogHeight) { return dialogHeight - Margin - ButtonHeight; }
};

}  // namespace zt
