/*
 * Finds texts that a window cuts off. check() takes each visible widget that belongs to the window
 * itself and passes it to one checker by type. Each checker measures the pixels the text needs
 * with the widget's own font, or the font the model supplies. It compares that with the room the
 * style or geometry leaves, and returns one finding line per overflow. Labels are measured as rich
 * text through QTextDocument or as plain text through QFontMetrics. Buttons, group boxes and
 * headers ask the widget's QStyle for their margins, so results follow the active style.
 */
#include "windowshots/WindowFit.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace zt {
namespace {

// Enough to judge a column; a long list repeats its shapes.
constexpr int MaxCheckedRows = 200;

// Gives the class name, plus the object name in quotes when one is set, so a finding points to one
// widget.
QString describe(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget.objectName());
    return name;
}

// The first arg() fills %1 to %3 and the next two fill the numbers. For example: QLabel "Name":
// text "Customer" needs 120 px, has 96 px. simplified() folds line breaks so each finding stays on
// one line.
QString finding(const QWidget& widget, const QString& what, const QString& text, int needed, int room)
{
    return QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5 px")
        .arg(describe(widget), what, text.simplified())
        .arg(needed)
        .arg(room);
}

// The widest line of the text as the font draws it.
int textWidth(const QFontMetrics& metrics, const QString& text)
{
    // horizontalAdvance does not break lines, so each line is measured on its own. For
    // "ab\nabcdef" the result is the width of "abcdef".
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool isRichText(const QLabel& label)
{
    // With AutoText, QLabel guesses the format itself, and Qt::mightBeRichText makes the same
    // guess here.
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// QLabel's rule: a negative indent means half an "x" when the label has a frame, else none.
int effectiveIndent(const QLabel& label)
{
    // A non-negative indent is used as given. Otherwise, with a 7 px "x" and a frame, the indent
    // is 3 px.
    if (label.indent() >= 0)
        return label.indent();
    return label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

QRect labelRoom(const QLabel& label)
{
    // The margin is taken from all four sides, but the indent only from the side the text is
    // aligned to. Centred text gets no indent. Example: contents 100 px wide, margin 2, left
    // indent 3, so the room is 100 - 4 - 3 = 93 px.
    const int margin = label.margin();
    QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const int indent = effectiveIndent(label);
    if (label.alignment() & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    else if (label.alignment() & Qt::AlignRight)
        room.setRight(room.right() - indent);
    return room;
}

QSize richTextSize(const QLabel& label, const QRect& room)
{
    QTextDocument document;
    document.setDefaultFont(label.font());
    // A zero document margin means only the text itself is measured against the room.
    document.setDocumentMargin(0);
    document.setHtml(label.text());
    // When wrapping, the width is fixed to the room and idealWidth() gives the widest wrapped
    // line. It can exceed the room only for a word that cannot break, and the height then grows
    // with the extra lines. Without wrapping, the natural width is used.
    if (label.wordWrap())
        document.setTextWidth(room.width());
    return QSize(static_cast<int>(std::ceil(label.wordWrap() ? document.idealWidth() : document.size().width())),
                 static_cast<int>(std::ceil(document.size().height())));
}

QSize plainTextSize(const QLabel& label, const QRect& room)
{
    // Only a label with a buddy draws "&" as a shortcut marker. Otherwise the text is measured as
    // written.
    const QString text = label.buddy() ? WindowFit::withoutMnemonic(label.text()) : label.text();
    const int flags = label.wordWrap() ? int(Qt::TextWordWrap) : 0;
    // The 100000 px height leaves the height unbounded. With word wrap the width is held to the
    // room, so the result's height is the wrapped height.
    return label.fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, text).size();
}

// A header with highlighted sections draws the caption of a section holding a selected
// cell in bold, so the caption must fit in bold.
QFont headerFont(const QHeaderView& header, int section)
{
    // A font that the model gives for the section takes precedence over the header's own font.
    const QVariant given = header.model()->headerData(section, header.orientation(), Qt::FontRole);
    QFont font = given.isValid() ? given.value<QFont>() : header.font();
    if (header.highlightSections())
        font.setBold(true);
    return font;
}

QStyleOptionButton buttonOption(const QAbstractButton& button)
{
    // The option mirrors the button's state as the style paints it. Flat, menu and default
    // features change the margins subElementRect returns, so they must match.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (push->isDefault() || push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    return option;
}

// The rectangle the style leaves for the text (and icon) of a button.
QRect buttonContents(const QAbstractButton& button)
{
    const QStyleOptionButton option = buttonOption(button);
    // Check boxes and radio buttons have their own contents element, which lies beside the
    // indicator. Any other QAbstractButton subclass is treated as painting itself, with a 2 px
    // inset.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(&button))
        return button.rect().adjusted(2, 2, -2, -2);  // a button that paints itself
    return button.style()->subElementRect(element, &option, &button);
}

}  // namespace

QString WindowFit::withoutMnemonic(const QString& text)
{
    // For example, "&&Save" becomes "&Save" and "&File" becomes "File". A trailing lone "&" has
    // nothing after it and is kept.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QStringList WindowFit::checkLabel(const QLabel& label)
{
    // A hidden or empty label cannot be cut off.
    if (!label.isVisible() || label.text().isEmpty())
        return {};
    const QRect room = labelRoom(label);
    const QSize needed = isRichText(label) ? richTextSize(label, room) : plainTextSize(label, room);
    QStringList found;
    // Width and height are judged separately, so one label can give up to two findings.
    if (needed.width() > room.width())
        found << finding(label, QStringLiteral("text"), label.text(), needed.width(), room.width());
    if (needed.height() > room.height())
        found << finding(label, QStringLiteral("text height of"), label.text(), needed.height(), room.height());
    return found;
}

QStringList WindowFit::checkButton(const QAbstractButton& button)
{
    if (!button.isVisible() || button.text().isEmpty())
        return {};
    if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        // An icon-only tool button with an icon shows no text. Names starting with "qt_" mark Qt's
        // own helper buttons, such as the tool bar extension button that checkToolBar() handles.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
        if (tool->objectName().startsWith(QLatin1String("qt_")))
            return {};
        // A tool button is judged only by width: its sizeHint against its actual width.
        const QSize hint = tool->sizeHint();
        if (hint.width() > tool->width())
            return {finding(button, QStringLiteral("caption"), button.text(), hint.width(), tool->width())};
        return {};
    }
    const QString text = withoutMnemonic(button.text());
    const QRect room = buttonContents(button);
    // An icon adds its width plus a 4 px gap. Example: 60 px of text and a 16 px icon need 80 px.
    int needed = textWidth(button.fontMetrics(), text);
    if (!button.icon().isNull())
        needed += button.iconSize().width() + 4;
    QStringList found;
    if (needed > room.width())
        found << finding(button, QStringLiteral("caption"), text, needed, room.width());
    // Example: a caption with one "\n" at a 15 px line height needs 30 px.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int height = button.fontMetrics().height() * lines;
    if (height > room.height())
        found << finding(button, QStringLiteral("caption height of"), text, height, room.height());
    return found;
}

QStringList WindowFit::checkGroupBox(const QGroupBox& box)
{
    if (!box.isVisible() || box.title().isEmpty())
        return {};
    // The option is filled as the group box paints itself, so the style places the title rectangle
    // where it is drawn.
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(box.alignment());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect title = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // A title lying wholly inside the box fits. Otherwise the room runs from the title's left edge
    // to the box's right edge.
    if (box.rect().contains(title))
        return {};
    const int room = box.width() - title.left();
    return {finding(box, QStringLiteral("title"), box.title(), title.width(), room)};
}

QStringList WindowFit::checkTabBar(const QTabBar& bar)
{
    if (!bar.isVisible() || bar.count() == 0)
        return {};
    QStringList found;
    // Each tab needs its text plus the style's horizontal tab padding, and any icon adds its width
    // plus 4 px.
    const int hspace = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    int rightmost = 0;
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i))
            continue;
        const QString text = withoutMnemonic(bar.tabText(i));
        int needed = textWidth(bar.fontMetrics(), text) + hspace;
        if (!bar.tabIcon(i).isNull())
            needed += bar.iconSize().width() + 4;
        const QRect rect = bar.tabRect(i);
        if (needed > rect.width())
            found << finding(bar, QStringLiteral("tab"), text, needed, rect.width());
        // rightmost ends as the right edge of the furthest visible tab, to see whether the tabs
        // run past the bar.
        rightmost = std::max(rightmost, rect.right() + 1);
    }
    // A visible direct child tool button of a tab bar means its scroll arrows are shown. That is
    // reported once, naming the first tab followed by " ...".
    const auto scrollButtons = bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    const bool scrolls = std::any_of(scrollButtons.begin(), scrollButtons.end(),
                                     [](const QToolButton* b) { return b->isVisible(); });
    if (scrolls || rightmost > bar.width())
        found << finding(bar, QStringLiteral("tabs (scroll arrows)"), bar.tabText(0) + QStringLiteral(" ..."), rightmost,
                         bar.width());
    return found;
}

QStringList WindowFit::checkHeader(const QHeaderView& header)
{
    const QAbstractItemModel* model = header.model();
    if (!header.isVisible() || !model)
        return {};
    // A section needs its text plus the header margin on both sides. The sorted section also needs
    // the arrow and one more margin. Example: 50 px text, margin 4, arrow 12 gives 50 + 8 + 12 + 4
    // = 74 px.
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int arrow = header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
    QStringList found;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QFontMetrics metrics(headerFont(header, section));
        int needed = textWidth(metrics, text) + 2 * margin;
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
            needed += arrow + margin;
        // A horizontal header's room is its section width. A vertical header's room is the whole
        // header width.
        const int room = header.orientation() == Qt::Horizontal ? header.sectionSize(section) : header.width();
        if (needed > room)
            found << finding(header, QStringLiteral("column header"), text, needed, room);
    }
    return found;
}

QStringList WindowFit::checkCells(const QTableView& table)
{
    const QAbstractItemModel* model = table.model();
    if (!table.isVisible() || !model)
        return {};
    // One focus-frame margin plus 1 px is taken from each side of the column.
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    // Only the first MaxCheckedRows rows are measured, so a long list costs no more than a short
    // one.
    const int rows = std::min(model->rowCount(), MaxCheckedRows);
    QStringList found;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (table.isColumnHidden(column))
            continue;
        const int room = table.columnWidth(column) - 2 * margin;
        for (int row = 0; row < rows; ++row) {
            if (table.isRowHidden(row))
                continue;
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant given = index.data(Qt::FontRole);
            const QFontMetrics metrics(given.isValid() ? given.value<QFont>() : table.font());
            // A wrapping grid lets text grow downward, so its cells are judged against the row
            // height. Other cells are judged against the column width.
            if (table.wordWrap()) {
                const int height = metrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text).height();
                if (height > table.rowHeight(row))
                    found << finding(table, QStringLiteral("cell height of"), text, height, table.rowHeight(row));
            } else if (textWidth(metrics, text) > room) {
                found << finding(table, QStringLiteral("cell"), text, textWidth(metrics, text), room);
            }
        }
    }
    return found;
}

QStringList WindowFit::checkToolBar(const QToolBar& bar)
{
    if (!bar.isVisible())
        return {};
    // The extension arrow is shown only when the tool bar cannot fit all its actions.
    for (const QToolButton* button : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button") && button->isVisible())
            return {QStringLiteral("%1: hides actions behind its extension arrow (%2 px wide)")
                        .arg(describe(bar))
                        .arg(bar.width())};
    return {};
}

QStringList WindowFit::check(const QWidget& window)
{
    QStringList found;
    // findChildren searches all descendants. The window() test drops widgets that belong to a
    // nested window, which is checked on its own.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisible())
            continue;
        // Each widget goes to only the first checker whose type matches. The tool buttons inside a
        // tool bar are checked as buttons on their own.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            found << checkLabel(*label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            found << checkButton(*button);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            found << checkGroupBox(*box);
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            found << checkTabBar(*bar);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            found << checkHeader(*header);
        else if (const auto* toolBar = qobject_cast<const QToolBar*>(widget))
            found << checkToolBar(*toolBar);
        else if (const auto* table = qobject_cast<const QTableView*>(widget))
            found << checkCells(*table);
    }
    return found;
}

}  // namespace zt
