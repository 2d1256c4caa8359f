#pragma once
// The colour keys of a skin file and the colours read from it for one window. Keys are
// read in the order of the table; the first failure stops the reading, writes one line to
// the main window's log pane, and the window keeps the colours read before it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/core/SkinFile.h"

namespace zt {

class LogSink;

namespace SkinColourKey {
inline constexpr const char* FormBackground = "Цвет фона формы";
inline constexpr const char* FormText = "Цвет текста на форме";
inline constexpr const char* EditBackground = "Цвет фона поля для ввода";
inline constexpr const char* EditText = "Цвет текста поля для ввода";
inline constexpr const char* DialogBackground = "Цвет фона диалога";
inline constexpr const char* DialogText = "Цвет текста диалога";
inline constexpr const char* MenuHotFrame = "Цвет рамки выделенного курсором меню";
inline constexpr const char* MenuHot = "Цвет выделенного курсором меню";
inline constexpr const char* MenuHotText = "Цвет шрифта выделенного курсором меню";
inline constexpr const char* MenuBar = "Цвет верхнего меню";
inline constexpr const char* DisabledCommand = "Цвет отключенной команды";
inline constexpr const char* UnavailableMenuText = "Цвет недоступной команды в меню";
inline constexpr const char* UnavailableMenuShadow = "Цвет тени недоступной команды в меню";
inline constexpr const char* PopupFrame = "Цвет рамки контекстного меню";
inline constexpr const char* OpenedMenuFrame = "Цвет внешней рамки при выборе меню";
inline constexpr const char* PopupBackground = "Цвет контекстного меню";
inline constexpr const char* MenuText = "Цвет текста в меню";
inline constexpr const char* SelectedMenuText = "Цвет текста выбранном меню";
inline constexpr const char* OkButtonCaption = "Цвет кнопки ОК";
}  // namespace SkinColourKey

class SkinColours {
public:
    static constexpr std::size_t KeyCount = 19;

    struct Entry {
        std::size_t index;  // position of the key in keys()
        std::string key;
        RgbColour colour;
    };

    // Every key, in the order windows read them.
    static const std::array<const char*, KeyCount>& keys();
    // Position of a key in keys(), or none.
    static std::optional<std::size_t> indexOf(std::string_view key);
    // The main log line for the key at which reading stopped.
    static std::string failureLine(const std::string& skin, const std::string& key);

    // Reads every key of the table.
    static SkinColours load(const SkinFile& skin, LogSink& mainLog);
    // Reads the given keys in their order (the message dialog reads only four).
    static SkinColours load(const SkinFile& skin, LogSink& mainLog, const std::vector<std::string>& keys);

    // The colours read, in reading order, up to the first failure.
    const std::vector<Entry>& loaded() const { return loaded_; }
    std::optional<RgbColour> colour(std::string_view key) const;
    // The key at which reading stopped, if it did.
    const std::optional<std::string>& failedKey() const { return failedKey_; }

private:
    std::vector<Entry> loaded_;
    std::optional<std::string> failedKey_;
};

}  // namespace zt
