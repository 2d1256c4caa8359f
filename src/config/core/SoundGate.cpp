/*
 * Decides whether a use of a sound may play, and plays it. rules() says which use plays which
 * event and which event's check box gates it. gateFor finds the first matching row, allows adds
 * the master switch, and play looks up the played event's file in the Sound folder and hands it to
 * the player.
 */
#include "config/core/SoundGate.h"

#include <exception>

#include "config/core/Settings.h"
#include "config/core/SoundEvents.h"
#include "platform/SoundPlayer.h"

namespace zt {

SoundGate::SoundGate(std::filesystem::path programFolder, const Settings& settings, SoundPlayer& player)
    : programFolder_(std::move(programFolder)), settings_(settings), player_(player)
{
}

const std::vector<SoundRule>& SoundGate::rules()
{
    using enum SoundUse;
    using namespace SoundEventId;
    // The gate column is kept apart from the event. MessageDialog playing Error is gated by
    // ProgramEnd, and OrderExchange playing OperationDone is gated by OperationStart.
    static const std::vector<SoundRule> table{
        {StartUp, ProgramStart, ProgramStart},
        {MainWindowClose, ProgramEnd, ProgramEnd},
        {WrongPassword, Error, ProgramEnd},
        {MessageDialog, Error, ProgramEnd},
        {MessageDialog, DialogInfo, ProgramEnd},
        {MessageDialog, OperationDone, ProgramEnd},
        {MessageDialog, DialogWarning, ProgramEnd},
        {PlaySound, AnyEvent, ProgramEnd},
        {PathChooser, PathChoice, ProgramEnd},
        {LibraryOrRightsRepair, OperationStart, ProgramEnd},
        {DatabaseInstallation, TransferDone, ProgramEnd},
        {DatabaseInstallation, OperationStart, ProgramEnd},
        {RunningLessonsMonitor, DialogInfo, ProgramEnd},
        {RunningLessonsMonitor, DialogWarning, ProgramEnd},
        {ContentDownload, OperationDone, OperationDone},
        {ContentDownload, TransferDone, TransferDone},
        {ContentDownload, OperationStart, OperationStart},
        {ContentDistribution, OperationDone, OperationDone},
        {ContentDistribution, OperationStart, OperationStart},
        {OrderExchange, TransferDone, TransferDone},
        {OrderExchange, OperationDone, OperationStart},
        {OrderExchange, OperationStart, OperationStart},
    };
    return table;
}

std::optional<int> SoundGate::gateFor(SoundUse use, int event)
{
    // This check comes first because the PlaySound row matches AnyEvent and would otherwise accept
    // any number, such as 0 or 10.
    if (event < 1 || event > Settings::SoundEventCount)
        return std::nullopt;
    // Rows are tried in order and the first match wins; a use/event pair with no row gives none.
    for (const auto& rule : rules())
        if (rule.use == use && (rule.event == event || rule.event == AnyEvent))
            return rule.gate;
    return std::nullopt;
}

bool SoundGate::allows(SoundUse use, int event) const
{
    auto gate = gateFor(use, event);
    // The settings are looked up by the gate, not by the event whose file plays.
    return gate && settings_.soundOn && settings_.sound(*gate).on;
}

void SoundGate::play(SoundUse use, int event)
{
    if (!allows(use, event))
        return;
    // The file comes from the played event. For example, PlaySound of event 3 plays event 3's file
    // but needs event 2's box.
    const std::string& file = settings_.sound(event).file;
    if (file.empty())
        return;
    try {
        player_.play((programFolder_ / SoundEvents::Folder / file).string());
    } catch (const std::exception&) {
        // A sound never disturbs the operation it accompanies.
    }
}

}  // namespace zt
