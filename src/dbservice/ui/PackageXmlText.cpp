#include "dbservice/ui/PackageXmlText.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zt {

PackageXmlText PackageXmlText::format(const QString& xml)
{
    // Each line is indented by its depth, so a deeply nested text grows with the square of
    // its depth: past these limits the stored text is shown as it is.
    if (xml.size() > MaxLength)
        return {xml, QStringLiteral("содержимое длиннее %1 знаков показано без отступов").arg(MaxLength)};
    QString indented;
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&indented);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    bool sawElement = false;
    int depth = 0;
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
        depth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
        if (depth > MaxDepth)
            return {xml, QStringLiteral("вложенность элементов глубже %1 уровней, содержимое показано без отступов")
                             .arg(MaxDepth)};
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
