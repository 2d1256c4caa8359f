/*
 * Small makers shared by the viewer windows: a named button, the error box, a named grid and the
 * grid columns of a result.
 */
#include "academic/ui/MarkViewerParts.h"

#include <QHeaderView>
#include <QMessageBox>

#include "widgets/PictureButton.h"

namespace zt {

PictureButton* viewerButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(PictureButton::Kind::Other, caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    return made;
}

void showViewerError(QWidget* parent, const std::string& message, const std::string& detail)
{
    QString text = QString::fromStdString(message);
    // The detail goes under a blank line only when it adds something; when it is empty or equal to
    // the message it is left out.
    if (!detail.empty() && detail != message)
        text += QStringLiteral("\n\n") + QString::fromStdString(detail);
    QMessageBox::critical(parent, QStringLiteral("Ошибка"), text);
}

TextGrid* newViewerGrid(QWidget* parent, const char* name)
{
    auto* grid = new TextGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    return grid;
}

std::vector<TextGrid::Column> viewerColumns(const ShownTable& table, const std::vector<int>& widths)
{
    std::vector<TextGrid::Column> columns;
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        columns.push_back({QString::fromStdString(table.columns[i]), i < widths.size() ? widths[i] : 100});
    return columns;
}

}  // namespace zt
