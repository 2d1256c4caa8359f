#pragma once
// The name of a page file made from a typed name or from database texts (a student's name):
// it always stays inside its folder, so "/", "\" and ":" (and NUL) become "_", and a name
// that is empty or only blanks is refused.

#include <stdexcept>
#include <string>

namespace zt {

class ExportFileNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ExportFileName {
public:
    static constexpr const char* EmptyMessage = "Не указано имя файла.";

    // The file name: the safe form of name followed by extension. Throws ExportFileNameError
    // (EmptyMessage) for an empty name.
    static std::string make(const std::string& name, const std::string& extension);
};

}  // namespace zt
