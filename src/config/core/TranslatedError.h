#pragma once
// A failure of a library or of the system as the user is shown it: in Russian words
// (SystemErrorText), while the original text goes to the event log, where whoever looks
// into a problem finds what the library said.

#include <string>

namespace zt {

class EventRecorder;

class TranslatedError {
public:
    // The Russian text; the original is recorded when it says something the Russian one
    // does not (a text that was Russian already is not recorded again).
    static std::string shown(EventRecorder& events, const std::string& original);
    static constexpr const char* RecordPrefix = "Исходный текст ошибки: ";
};

}  // namespace zt
