#pragma once
// The XML content of a transport package made readable: re-written with one element per
// line, indented by nesting. A text that is not well-formed XML is kept exactly as it
// came, with the parser's complaint, so nothing is lost from view.

#include <QString>

namespace zt {

struct PackageXmlText {
    QString text;   // what the content area shows
    QString problem;  // empty when the XML was well-formed; else why it is shown as is

    static PackageXmlText format(const QString& xml);
};

}  // namespace zt
