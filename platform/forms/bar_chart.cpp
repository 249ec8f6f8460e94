#include "platform/forms/bar_chart.h"

#include "platform/vb/error.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QSet>
#include <QValueAxis>
#include <algorithm>

namespace forms {

namespace {
constexpr int kInvalidPropertyValue = 380;
}

BarChart::BarChart(QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    series_ = new QBarSeries(chart);
    categories_ = new QBarCategoryAxis(chart);
    valueAxis_ = new QValueAxis(chart);
    chart->addSeries(series_);
    chart->addAxis(categories_, Qt::AlignBottom);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    series_->attachAxis(categories_);
    series_->attachAxis(valueAxis_);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    values_.assign(1, {});
    rebuildSets();
    updateRange();
}

void BarChart::setRowCount(int rows) {
    if (rows < 0)
        throw vb::VbError(kInvalidPropertyValue, "Invalid property value");
    labels_.resize(rows);
    for (auto& column : values_)
        column.resize(std::size_t(rows), 0.0);
    row_ = std::clamp(row_, 1, std::max(rows, 1));
    rebuildSets();
    updateCategories();
    updateRange();
}

void BarChart::setColumnCount(int columns) {
    if (columns < 1)
        throw vb::VbError(kInvalidPropertyValue, "Invalid property value");
    columns_ = columns;
    values_.resize(std::size_t(columns), std::vector<double>(std::size_t(rowCount()), 0.0));
    column_ = std::clamp(column_, 1, columns);
    rebuildSets();
    updateRange();
}

void BarChart::checkRow(int row) const {
    if (row < 1 || row > rowCount())
        throw vb::VbError(kInvalidPropertyValue, "Invalid property value");
}

void BarChart::checkColumn(int column) const {
    if (column < 1 || column > columns_)
        throw vb::VbError(kInvalidPropertyValue, "Invalid property value");
}

void BarChart::setRow(int row) {
    checkRow(row);
    row_ = row;
}

void BarChart::setColumn(int column) {
    checkColumn(column);
    column_ = column;
}

double BarChart::data() const { return value(row_, column_); }

void BarChart::setData(double v) {
    checkRow(row_);
    checkColumn(column_);
    values_[std::size_t(column_ - 1)][std::size_t(row_ - 1)] = v;
    series_->barSets().at(column_ - 1)->replace(row_ - 1, v);
    updateRange();
}

void BarChart::setData(const QString& numberText) {
    bool ok = false;
    const double v = numberText.trimmed().toDouble(&ok);
    if (!ok)
        throw vb::VbError(vb::err::TypeMismatch, "Type mismatch");
    setData(v);
}

QString BarChart::rowLabel() const { return label(row_); }

void BarChart::setRowLabel(const QString& text) {
    checkRow(row_);
    labels_[row_ - 1] = text;
    updateCategories();
}

double BarChart::value(int row, int column) const {
    checkRow(row);
    checkColumn(column);
    return values_[std::size_t(column - 1)][std::size_t(row - 1)];
}

QString BarChart::label(int row) const {
    checkRow(row);
    return labels_[row - 1];
}

void BarChart::setTitle(const QString& title) { chart()->setTitle(title); }

QString BarChart::title() const { return chart()->title(); }

void BarChart::rebuildSets() {
    series_->clear();
    for (int c = 0; c < columns_; ++c) {
        auto* set = new QBarSet(QString::number(c + 1));
        for (double v : values_[std::size_t(c)])
            set->append(v);
        series_->append(set);
    }
}

void BarChart::updateCategories() {
    // The axis needs distinct categories; a label seen before gets as many
    // zero-width spaces as make it new.
    QStringList shown;
    QSet<QString> seen;
    for (const QString& text : labels_) {
        QString unique = text;
        while (seen.contains(unique))
            unique += QChar(0x200B);
        seen.insert(unique);
        shown << unique;
    }
    categories_->setCategories(shown);
}

void BarChart::updateRange() {
    double lo = 0, hi = 0;
    for (const auto& column : values_)
        for (double v : column) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    if (hi <= lo)
        hi = lo + 1;
    valueAxis_->setRange(lo, hi);
    valueAxis_->applyNiceNumbers();
}

}  // namespace forms
