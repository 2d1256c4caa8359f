/*
 * Maps each item of the access-method radio group to the LevelAccess code it stores, and back.
 * Both directions index one code table that runs in the same order as the captions.
 */
#include "config/core/AccessMethod.h"

#include <stdexcept>

namespace zt {
namespace {

const std::array<const char*, AccessMethod::ItemCount> Codes{"0", "1", "OGHV", "STD", "DTDRH"};

}  // namespace

const std::array<const char*, AccessMethod::ItemCount>& AccessMethod::captions()
{
    static const std::array<const char*, ItemCount> items{
        "Идентификация через Интернет (Рекомендуется)",
        "Идентификация через Zivozi",
        "Локальная идентификация для администратора",
        "Локальная идентификация для студентов (без ввода пароля)",
        "Локальная идентификация для методистов",
    };
    return items;
}

std::string AccessMethod::codeOf(int item)
{
    // An item outside 0..4 throws std::out_of_range. itemOf, by contrast, answers -1 for a code no
    // item shows, such as "3".
    if (item < 0 || item >= ItemCount)
        throw std::out_of_range("No access method item " + std::to_string(item));
    return Codes[static_cast<std::size_t>(item)];
}

int AccessMethod::itemOf(const std::string& code)
{
    for (int item = 0; item < ItemCount; ++item)
        if (code == Codes[static_cast<std::size_t>(item)])
            return item;
    return -1;
}

}  // namespace zt
