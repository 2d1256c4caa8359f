#include "dbservice/ui/PackageXmlText.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zt {

PackageXmlText PackageXmlText::format(const QString& xml)
{
    QString indented;
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&indented);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    bool sawElement = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        // Layout blanks between elements are replaced by the writer's own indentation.
        if (reader.isWhitespace() && !reader.isCDATA())
            continue;
        // The reader reports a document start also where the text has no declaration.
        if (reader.isStartDocument() && reader.documentVersion().isEmpty())
            continue;
        sawElement = sawElement || reader.isStartElement();
        writer.writeCurrentToken(reader);
    }
    if (reader.hasError())
        return {xml, QStringLiteral("строка %1, позиция %2: %3")
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(reader.errorString())};
    if (!sawElement)
        return {xml, QStringLiteral("в содержимом нет ни одного элемента XML")};
    return {indented.trimmed(), {}};
}

}  // namespace zt
