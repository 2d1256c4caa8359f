#pragma once
// The nine sound events of the "Звуки" tab: their numbers, settings keys and check-box
// captions, and the master switch.

#include <array>
#include <cstddef>

#include "config/core/Settings.h"

namespace zt {

struct SoundEventInfo {
    int number;           // 1 … 9, as SoundEventId
    const char* onKey;    // Sound0NOn
    const char* fileKey;  // SoundFile0N
    const char* caption;  // the event's check box
};

class SoundEvents {
public:
    static constexpr const char* MasterKey = "SoundOn";
    static constexpr const char* MasterCaption = "Включить звуки";
    static constexpr const char* Folder = "Sound";

    static const std::array<SoundEventInfo, Settings::SoundEventCount>& all();
    // The event with this number; throws std::out_of_range for another number.
    static const SoundEventInfo& event(int number);
};

}  // namespace zt
