/*
 * Maps a dialog icon to a sound event and plays it through a SoundGate under the message-dialog
 * use. An icon with no entry in the table falls back to the event played last.
 */
#include "shell/core/DialogSound.h"

#include <array>
#include <utility>

#include "config/core/Settings.h"
#include "platform/Dialogs.h"

namespace zt {

DialogSound::DialogSound(std::filesystem::path programFolder, const Settings& settings, SoundPlayer& player)
    : gate_(std::move(programFolder), settings, player)
{
}

std::optional<int> DialogSound::eventForIcon(const std::string& icon)
{
    static const std::array<std::pair<const char*, int>, 6> table{{
        {DialogIcon::Error, SoundEventId::Error},
        {DialogIcon::Danger, SoundEventId::Error},
        {DialogIcon::Warning, SoundEventId::DialogWarning},
        {DialogIcon::Question, SoundEventId::DialogWarning},
        {DialogIcon::Info, SoundEventId::DialogInfo},
        {DialogIcon::Success, SoundEventId::OperationDone},
    }};
    // Icons are compared as text, so the icon must equal one of the DialogIcon strings exactly.
    for (const auto& [name, event] : table)
        if (icon == name)
            return event;
    return std::nullopt;
}

void DialogSound::playFor(const std::string& icon)
{
    std::optional<int> event = eventForIcon(icon);
    // Before any sound has played, lastEvent_ is empty and an unknown icon stays silent.
    if (!event)
        event = lastEvent_;
    if (!event || !gate_.allows(SoundUse::MessageDialog, *event))
        return;
    // lastEvent_ changes only when the gate allowed the sound.
    lastEvent_ = event;
    gate_.play(SoundUse::MessageDialog, *event);
}

}  // namespace zt
