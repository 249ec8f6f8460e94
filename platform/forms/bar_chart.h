#pragma once
// The bar chart of the turnover and buying-frequency windows (the original's
// MSChart20Lib.MSChart) on Qt Charts. It keeps MSChart's data model: a grid
// of RowCount rows by ColumnCount columns, a current Row and Column (counted
// from 1), the current cell's Data and the current row's RowLabel. Row i is
// bar i, its label under it; each column is one series.
//
// The labels under the bars are the chart's own: every one is drawn right
// under its bar, level or upright, in a smaller font where the axis' font
// does not fit so; only where no readable font fits do they stand in as many
// staggered tiers as it takes for no two to touch at the chart's present
// width (Qt's category axis drops the labels at its ends and lets long ones
// run into each other).
#include <QChartView>
#include <QMargins>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

QT_BEGIN_NAMESPACE
class QBarCategoryAxis;
class QBarSeries;
class QGraphicsSimpleTextItem;
class QValueAxis;
QT_END_NAMESPACE

namespace forms {

class BarChart : public QChartView {
    Q_OBJECT
public:
    // MSChart's chart types used: 1 is the two-dimensional bar chart.
    static constexpr int k2dBar = 1;

    explicit BarChart(QWidget* parent = nullptr);

    int chartType() const { return chartType_; }
    void setChartType(int type) { chartType_ = type; }  // drawn as 2-D bars

    // RowCount / ColumnCount; new cells are 0 with an empty label, and the
    // current row and column stay within the new bounds.
    int rowCount() const { return int(labels_.size()); }
    void setRowCount(int rows);
    int columnCount() const { return columns_; }
    void setColumnCount(int columns);

    // Row / Column: the current cell, from 1. Outside 1..count is VB error 380.
    int row() const { return row_; }
    void setRow(int row);
    int column() const { return column_; }
    void setColumn(int column);

    // Data: the current cell's value, given as a number or as the text of a
    // number (anything else is VB error 13).
    double data() const;
    void setData(double value);
    void setData(const QString& numberText);
    // RowLabel: the current row's label.
    QString rowLabel() const;
    void setRowLabel(const QString& label);

    // Direct reads (row and column from 1).
    double value(int row, int column = 1) const;
    QString label(int row) const;

    void setTitle(const QString& title);
    QString title() const;

    // What Qt Charts shows: the series (one bar set per column) and the axis
    // of row labels. Labels that repeat carry trailing zero-width spaces on
    // the axis, which needs distinct categories; label() gives the real text.
    QBarSeries* series() const { return series_; }
    QBarCategoryAxis* categoryAxis() const { return categories_; }

    // A bar's label as drawn: its row (from 1), its text and the rectangle it
    // covers in the view's coordinates. Rows with an empty label draw none.
    struct DrawnLabel {
        int row;
        QString text;
        QRectF rect;
    };
    std::vector<DrawnLabel> drawnLabels() const;
    // How the labels stand: upright (read from bottom to top) or level, and
    // in how many staggered tiers.
    bool labelsUpright() const { return upright_; }
    int labelTiers() const { return tiers_; }

    // Holds the axes while a window sets many cells: the value axis' range
    // and the labels under the bars are brought up to date once, as the last
    // hold ends, instead of at every cell (each costs the chart a layout).
    class Hold {
    public:
        explicit Hold(BarChart& chart) : chart_(chart) { ++chart_.held_; }
        ~Hold() { chart_.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        BarChart& chart_;
    };

private:
    void checkRow(int row) const;
    void checkColumn(int column) const;
    void rebuildSets();
    void updateCategories();
    void updateRange();
    // Places the label items under their bars for the present plot area, and
    // gives the chart's bottom margin the room they take.
    void layoutLabels();
    void release();

    int chartType_ = k2dBar;
    int columns_ = 1;
    int row_ = 1;
    int column_ = 1;
    QStringList labels_;                  // per row
    std::vector<std::vector<double>> values_;  // [column][row]
    QBarSeries* series_ = nullptr;
    QBarCategoryAxis* categories_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    std::vector<QGraphicsSimpleTextItem*> labelItems_;  // per row, owned by the chart
    QMargins baseMargins_;
    bool upright_ = false;
    int tiers_ = 1;
    bool layingOut_ = false;
    int held_ = 0;
    bool rangeDue_ = false, categoriesDue_ = false;
};

}  // namespace forms
