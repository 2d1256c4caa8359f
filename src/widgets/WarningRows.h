#pragma once
// Rows of a grid that need the user's attention (a version that differs from the network's
// reference) drawn in the warning colour: an amber background with dark text, set on the
// cells themselves so that every skin, light or dark, shows them alike and readable.

#include <QColor>
#include <QString>

class QTableWidget;

namespace zt {

class WarningRows {
public:
    static QColor background() { return QColor(0xFF, 0xD8, 0x6B); }
    static QColor text() { return QColor(0x40, 0x28, 0x00); }

    // Marks or unmarks every cell of the row (cells that do not exist yet are created);
    // a marked row also explains itself in its tooltip.
    static void mark(QTableWidget& grid, int row, bool warn, const QString& why = {});
    static bool isMarked(const QTableWidget& grid, int row);
};

}  // namespace zt
