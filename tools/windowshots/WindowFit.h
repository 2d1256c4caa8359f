#pragma once
// Finds the texts a window cuts off: a label, button, group box title, tab, column header
// or grid cell narrower than its text, measured with the widget's own font against the room the
// widget's style leaves for the text, and a tab bar that needs scroll arrows. Only what a
// user sees now is measured: hidden widgets and the pages of tabs not chosen are skipped
// (WindowTour shows every tab in turn). A tool bar that hides actions behind its extension
// arrow counts too.

#include <QString>
#include <QStringList>

class QAbstractButton;
class QGroupBox;
class QHeaderView;
class QLabel;
class QTabBar;
class QTableView;
class QToolBar;
class QWidget;

namespace zt {

class WindowFit {
public:
    // One line per text that does not fit, naming the widget, the text and both widths.
    static QStringList check(const QWidget& window);

    static QStringList checkLabel(const QLabel& label);
    static QStringList checkButton(const QAbstractButton& button);
    static QStringList checkGroupBox(const QGroupBox& box);
    static QStringList checkTabBar(const QTabBar& bar);
    static QStringList checkHeader(const QHeaderView& header);
    // The cells of a grid: a one-line cell wider than its column, a wrapping cell taller
    // than its row.
    static QStringList checkCells(const QTableView& table);
    // A tool bar too short for its actions hides the rest behind an extension arrow.
    static QStringList checkToolBar(const QToolBar& bar);

    // The text as drawn: "&&" stands for "&", a single "&" marks the shortcut.
    static QString withoutMnemonic(const QString& text);
};

}  // namespace zt
