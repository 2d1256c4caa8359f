#pragma once
// Russian words for the failure texts that libraries and the system write in English:
// libcurl (its code texts and its error buffer), the resolver, the C library's errno texts,
// std::filesystem errors and the child-process runner. The address or file a text names is
// kept, so the user can act on it by hand; an English part without a known meaning is left
// out and the user is told that the details are in the event log, where the caller keeps
// the original text.

#include <string>

namespace zt {

class SystemErrorText {
public:
    // "ftp://h/x: Failed to connect to h port 21 after 0 ms: Couldn't connect to server"
    // becomes "Не удалось подключиться к h:21: сервер не принимает соединения (ftp://h/x)".
    // Russian parts of the text are kept as they are.
    static std::string russian(const std::string& original);
};

}  // namespace zt
