#pragma once
// Keeps a one-line edit one line: line breaks that come in with pasted text (CR LF from a
// Windows clipboard, LF, the Unicode line and paragraph separators) are dropped as the
// text arrives, so that a value saved from the edit can never add lines to a file.

#include <QValidator>

class QLineEdit;
class QWidget;

namespace zt {

class SingleLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;

    // The text without its line breaks.
    static QString withoutLineBreaks(const QString& text);
    // Puts the validator on every line edit inside window (also those of editable pickers)
    // that has no validator of its own.
    static void installOnEveryEdit(QWidget* window);
};

}  // namespace zt
