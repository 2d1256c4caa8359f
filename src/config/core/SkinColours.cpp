/*
 * Reads the skin colours for one window. load asks the SkinFile for each key in turn and stores
 * each entry with its position in the fixed key table. At the first key with no usable colour it
 * records that key, writes one line to the main log and stops. keys() sets both the default
 * reading order and the index stored in each entry. colour() searches the loaded entries by key
 * text.
 */
#include "config/core/SkinColours.h"

#include "platform/LogSink.h"

namespace zt {

const std::array<const char*, SkinColours::KeyCount>& SkinColours::keys()
{
    using namespace SkinColourKey;
    // The order in which windows read them.
    static const std::array<const char*, KeyCount> table{
        FormBackground,
        FormText,
        EditBackground,
        EditText,
        DialogBackground,
        DialogText,
        MenuHotFrame,
        MenuHot,
        MenuHotText,
        MenuBar,
        DisabledCommand,
        UnavailableMenuText,
        UnavailableMenuShadow,
        PopupFrame,
        OpenedMenuFrame,
        PopupBackground,
        MenuText,
        SelectedMenuText,
        OkButtonCaption,
    };
    return table;
}

std::optional<std::size_t> SkinColours::indexOf(std::string_view key)
{
    const auto& table = keys();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (key == table[i])
            return i;
    return std::nullopt;
}

std::string SkinColours::failureLine(const std::string& skin, const std::string& key)
{
    return "Не удалось загрузить из скина " + skin + " " + key +
           ". Проверьте существование этого файла, а так же наличие этого параметра в нем.";
}

SkinColours SkinColours::load(const SkinFile& skin, LogSink& mainLog)
{
    // The table is copied into strings so that a full read takes the same path as a partial key
    // list.
    return load(skin, mainLog, std::vector<std::string>(keys().begin(), keys().end()));
}

SkinColours SkinColours::load(const SkinFile& skin, LogSink& mainLog, const std::vector<std::string>& keys)
{
    SkinColours result;
    // An unset skin gives an empty result with no failed key and no log line.
    if (!skin.isSet())
        return result;
    for (const auto& key : keys) {
        auto colour = skin.colour(key);
        if (!colour) {
            result.failedKey_ = key;
            mainLog.addLine(failureLine(skin.skin(), key));
            break;
        }
        // A key that is not in the table still loads, with index KeyCount, one past the last valid
        // position.
        result.loaded_.push_back({indexOf(key).value_or(KeyCount), key, *colour});
    }
    return result;
}

std::optional<RgbColour> SkinColours::colour(std::string_view key) const
{
    // This is a linear search in reading order; if the key list had duplicates, the first entry
    // wins.
    for (const auto& entry : loaded_)
        if (entry.key == key)
            return entry.colour;
    return std::nullopt;
}

}  // namespace zt
