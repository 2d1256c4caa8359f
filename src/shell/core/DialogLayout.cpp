/*
 * Computes the message dialog's height and button positions from its fixed size constants.
 */
#include "shell/core/DialogLayout.h"

#include <algorithm>

namespace zt {

int DialogLayout::height(int lineCount)
{
    if (lineCount < 8)
        return MinHeight;
    // 10 lines give 15*10+95 = 245 pixels; 26 lines would give 485, which is capped at 480.
    return std::min(15 * lineCount + 95, MaxHeight);
}

DialogButtons DialogLayout::buttons(const std::string& caption2, const std::string& caption3)
{
    return {!caption2.empty(), !caption3.empty()};
}

int DialogLayout::buttonLeft(int button)
{
    return Margin + (button - 1) * (ButtonWidth + Margin);
}

}  // namespace zt
