#pragma once
// What the marks viewers and the tracing share: a button, the error box (the standard system message box with an
// error icon and an OK button, holding the window's message and, below it, what the server
// or the system said) and the grid columns of a result with the widths the window sets.

#include <string>
#include <vector>

#include "academic/core/ShownTable.h"
#include "widgets/TextGrid.h"

class QString;
class QWidget;

namespace zt {

class PictureButton;

// A skinned button of the "other" family with its designer name.
PictureButton* viewerButton(const QString& caption, const char* name, QWidget* parent);

void showViewerError(QWidget* parent, const std::string& message, const std::string& detail = {});

// A viewer's grid: columns are fitted to the rows on screen only, so a list of tens of
// thousands of sessions fills as fast as its model.
TextGrid* newViewerGrid(QWidget* parent, const char* name);

// The result's columns; column i gets widths[i], the others 100.
std::vector<TextGrid::Column> viewerColumns(const ShownTable& table, const std::vector<int>& widths);

}  // namespace zt
