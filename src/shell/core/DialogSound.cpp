#include "shell/core/DialogSound.h"

#include <array>
#include <exception>
#include <utility>

#include "config/core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/SoundPlayer.h"

namespace zt {

DialogSound::DialogSound(std::filesystem::path programFolder, const Settings& settings, SoundPlayer& player)
    : programFolder_(std::move(programFolder)), settings_(settings), player_(player)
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
    for (const auto& [name, event] : table)
        if (icon == name)
            return event;
    return std::nullopt;
}

void DialogSound::playFor(const std::string& icon)
{
    if (!gateOpen())
        return;
    if (auto event = eventForIcon(icon))
        lastFile_ = (programFolder_ / "Sound" / settings_.sound(*event).file).string();
    if (lastFile_.empty())
        return;
    try {
        player_.play(lastFile_);
    } catch (const std::exception&) {
        // A dialog never fails for its sound.
    }
}

bool DialogSound::gateOpen() const
{
    return settings_.soundOn && settings_.sound(SoundEventId::ProgramEnd).on;
}

}  // namespace zt
