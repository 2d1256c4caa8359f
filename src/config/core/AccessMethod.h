#pragma once
// The radio group "Способ проверки уровня доступа" and the LevelAccess codes it stores.
// The settings hold the code text itself: a code the group cannot show ("3", "RYTP", …)
// survives a save unless the user picks another item.

#include <array>
#include <string>

namespace zt {

class AccessMethod {
public:
    static constexpr int ItemCount = 5;
    static constexpr int StudentItem = 3;

    // Captions of the items, top to bottom.
    static const std::array<const char*, ItemCount>& captions();
    // The code an item stores. Item 4 stores "DTDRH", the local code the access check
    // recognises for it, so that the choice is not lost as an empty (damaged) value.
    static std::string codeOf(int item);
    // The item that shows a code, or -1 when no item does.
    static int itemOf(const std::string& code);
};

}  // namespace zt
