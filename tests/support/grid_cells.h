#pragma once
// What a data grid's cells show, read from the grid against its font's
// measure (QFontMetrics): a cell's text as it is painted (whole, or cut with
// an ellipsis where the cell leaves it less room than the font needs) and the
// width a column needs to show a text whole.
//
// Header only: the forms library is the support library's own dependency.
#include <QFontMetricsF>
#include <QStyle>
#include <cmath>
#include <string>

#include "platform/forms/data_grid.h"

namespace testsupport {

// The room a cell leaves its text on each side.
inline int cellMargin(const forms::DataGrid& g) {
    return g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
}

// The text a cell paints.
inline std::string paintedText(const forms::DataGrid& g, int row, int column) {
    const QModelIndex index = g.model()->index(row, column);
    const QString text = index.data().toString();
    const int room = g.visualRect(index).width() - 2 * cellMargin(g);
    return g.fontMetrics().elidedText(text, Qt::ElideRight, room).toStdString();
}

// The text a cell holds.
inline std::string cellText(const forms::DataGrid& g, int row, int column) {
    return g.model()->index(row, column).data().toString().toStdString();
}

// The width a column needs for a text: the text (its advance, fractions of a
// pixel rounded up), the cell's margins and the grid line.
inline int neededWidth(const forms::DataGrid& g, const QString& text) {
    const int advance = int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(text)));
    return advance + 2 * cellMargin(g) + (g.showGrid() ? 1 : 0);
}

// Whether a column stands wholly inside the grid's visible area, unscrolled.
inline bool columnOnScreen(const forms::DataGrid& g, int column) {
    const int left = g.columnViewportPosition(column);
    return left >= 0 && left + g.columnWidth(column) <= g.viewport()->width();
}

}  // namespace testsupport
