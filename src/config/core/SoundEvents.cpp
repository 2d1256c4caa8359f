/*
 * Holds the fixed table of sound events, each with its number, the settings keys of its check box
 * and file, and its caption; event() maps a one-based number onto that table.
 */
#include "config/core/SoundEvents.h"

#include <stdexcept>
#include <string>

namespace zt {

const std::array<SoundEventInfo, Settings::SoundEventCount>& SoundEvents::all()
{
    static const std::array<SoundEventInfo, Settings::SoundEventCount> events{{
        {SoundEventId::ProgramStart, "Sound01On", "SoundFile01", "Запуск программы"},
        {SoundEventId::ProgramEnd, "Sound02On", "SoundFile02", "Завершение программы"},
        {SoundEventId::OperationDone, "Sound03On", "SoundFile03", "Операция завершена"},
        {SoundEventId::Error, "Sound04On", "SoundFile04", "Ошибка"},
        {SoundEventId::PathChoice, "Sound05On", "SoundFile05", "Выбор пути"},
        {SoundEventId::TransferDone, "Sound06On", "SoundFile06", "Передача завершена"},
        {SoundEventId::OperationStart, "Sound07On", "SoundFile07", "Начало операции"},
        {SoundEventId::DialogInfo, "Sound08On", "SoundFile08", "Диалог Инфо"},
        {SoundEventId::DialogWarning, "Sound09On", "SoundFile09", "Диалог Внимание"},
    }};
    return events;
}

const SoundEventInfo& SoundEvents::event(int number)
{
    // The range check throws rather than indexing past the array.
    if (number < 1 || number > Settings::SoundEventCount)
        throw std::out_of_range("No sound event " + std::to_string(number));
    // Numbers are one-based: event(4) returns entry 3, the "Ошибка" event.
    return all()[static_cast<std::size_t>(number - 1)];
}

}  // namespace zt
