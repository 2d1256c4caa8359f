/*
 * Strips line breaks from text as a line edit receives it, keeping the cursor after the same
 * character it followed before.
 */
#include "widgets/SingleLineValidator.h"

#include <QLineEdit>
#include <QWidget>

namespace zt {
namespace {

bool isLineBreak(QChar c)
{
    // U+2028 and U+2029 are the Unicode line and paragraph separators.
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029);
}

}  // namespace

QString SingleLineValidator::withoutLineBreaks(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!isLineBreak(c))
            kept += c;
    return kept;
}

QValidator::State SingleLineValidator::validate(QString& input, int& position) const
{
    // Only breaks before the cursor shift it: for "ab\r\ncd" with the cursor at 4, two are
    // removed, so the cursor lands at 2 in "abcd".
    int removedBeforeCursor = 0;
    for (int i = 0; i < position && i < input.size(); ++i)
        if (isLineBreak(input[i]))
            ++removedBeforeCursor;
    input = withoutLineBreaks(input);
    position -= removedBeforeCursor;
    // The input has already been cleaned in place, so it is always accepted.
    return Acceptable;
}

void SingleLineValidator::installOnEveryEdit(QWidget* window)
{
    // An edit that already has a validator keeps it, so its own input rules are not replaced.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (!edit->validator())
            edit->setValidator(new SingleLineValidator(edit));
}

}  // namespace zt
