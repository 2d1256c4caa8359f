#pragma once
// The XML content of a transport package made readable: re-written with one element per
// line, indented by nesting. A text that is not well-formed XML, or too long or too deeply
// nested to indent, is kept exactly as it came, with the reason, so nothing is lost from view.

#include <QString>

namespace zt {

struct PackageXmlText {
    // Beyond these the text is kept as it came: indenting it would cost seconds and memory.
    static constexpr int MaxLength = 512 * 1024;  // characters
    static constexpr int MaxDepth = 64;          // nested elements

    QString text;   // what the content area shows
    QString problem;  // empty when the XML was well-formed; else why it is shown as is

    static PackageXmlText format(const QString& xml);
};

}  // namespace zt
