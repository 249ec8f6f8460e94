#include "platform/forms/bar_chart.h"

#include "platform/vb/error.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QSet>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace forms {

namespace {
constexpr int kInvalidPropertyValue = 380;
// Room between the plot's bottom edge and the labels, for the axis' ticks.
constexpr double kTickRoom = 6;
// Above the chart's background and grid.
constexpr double kLabelZ = 100;
// Between two upright labels, beyond the room above and below their glyphs.
constexpr double kUprightGap = 1;
// The smallest font a label is drawn in to stand in one tier.
constexpr double kSmallestPoints = 7;
// The value axis' ticks before nice numbers are applied (Qt's own default).
constexpr int kTicks = 5;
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
    // The axis keeps its line and ticks; the labels under the bars are drawn here.
    categories_->setLabelsVisible(false);
    baseMargins_ = chart->margins();
    connect(chart, &QChart::plotAreaChanged, this, [this] { layoutLabels(); });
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

void BarChart::release() {
    if (--held_ > 0) return;
    if (categoriesDue_) updateCategories();
    if (rangeDue_) updateRange();
}

void BarChart::updateCategories() {
    categoriesDue_ = held_ > 0;
    if (categoriesDue_) return;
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
    layoutLabels();
}

void BarChart::layoutLabels() {
    if (layingOut_) return;
    QChart* c = chart();
    const std::size_t n = std::size_t(rowCount());
    while (labelItems_.size() < n) {
        auto* item = new QGraphicsSimpleTextItem(c);
        item->setZValue(kLabelZ);
        labelItems_.push_back(item);
    }
    while (labelItems_.size() > n) {
        delete labelItems_.back();
        labelItems_.pop_back();
    }
    // A label's line is as high as the tallest font that draws it: the
    // Chinese glyphs may come from a fallback font with a taller line.
    auto measure = [&](const QFont& font, double& widest, double& high) {
        widest = 0;
        high = QFontMetricsF(font).height();
        for (std::size_t i = 0; i < n; ++i) {
            QGraphicsSimpleTextItem* item = labelItems_[i];
            item->setFont(font);
            item->setBrush(categories_->labelsBrush());
            item->setText(labels_[int(i)]);
            item->setRotation(0);
            item->setVisible(!labels_[int(i)].isEmpty());
            if (!item->isVisible()) continue;
            widest = std::max(widest, item->boundingRect().width());
            high = std::max(high, item->boundingRect().height());
        }
    };

    // Level labels need their width beside one another, upright ones their
    // height; a label wider than its bar's slot shares its tier with every
    // tiers-th label only, the others standing in the tiers below. A label
    // reads best right under its own bar, in one tier: level where they fit
    // so, else upright, else in a smaller font, down to the smallest that
    // still reads, level or upright. Only where none of these fits do they
    // stand in tiers, in the axis' font, the way that takes the least room
    // under the plot. Level labels also need half the widest beside the outer
    // bars, which the side margins give. The plot's width with its side
    // margins does not change with them, so each way is judged on the width
    // it will have. Upright lines keep the room their fonts give above and
    // below the glyphs apart; level texts are kept apart by a gap.
    const QMargins now = c->margins();
    const QRectF plot = c->plotArea();
    qreal contentsLeft = 0, ignored = 0;
    if (c->layout()) c->layout()->getContentsMargins(&contentsLeft, &ignored, &ignored, &ignored);
    const double span = plot.width() + now.left() + now.right();
    const double axisRoom = std::max(0.0, plot.left() - contentsLeft - now.left());  // the value axis
    auto tiersFor = [&](double across, int left, int right) {
        const double slot = n ? (span - left - right) / double(n) : 0;
        return slot > 0 ? std::max(1, int(std::ceil(across / slot))) : 1;
    };
    struct Way {
        double widest = 0, high = 0, levelGap = 0;
        int levelLeft = 0, levelRight = 0, levelTiers = 1, uprightTiers = 1;
        bool oneTier() const { return levelTiers == 1 || uprightTiers == 1; }
    };
    auto wayOf = [&](const QFont& font) {
        Way w;
        measure(font, w.widest, w.high);
        w.levelGap = std::max(2.0, QFontMetricsF(font).averageCharWidth() / 2);
        const int half = int(std::ceil(w.widest / 2));
        w.levelLeft = std::max(baseMargins_.left(), half - int(axisRoom));
        w.levelRight = std::max(baseMargins_.right(), half);
        w.levelTiers = tiersFor(w.widest + w.levelGap, w.levelLeft, w.levelRight);
        w.uprightTiers = tiersFor(w.high + kUprightGap, baseMargins_.left(), baseMargins_.right());
        return w;
    };
    const QFont axisFont = categories_->labelsFont();
    Way way = wayOf(axisFont);
    if (way.widest > 0 && !way.oneTier() && axisFont.pointSizeF() > 0) {
        QFont smaller = axisFont;
        bool found = false;
        for (double size = axisFont.pointSizeF() - 0.5; size >= kSmallestPoints && !found; size -= 0.5) {
            smaller.setPointSizeF(size);
            const Way w = wayOf(smaller);
            if (w.oneTier()) {
                way = w;
                found = true;
            }
        }
        if (!found) way = wayOf(axisFont);
    }
    const double widest = way.widest, high = way.high, gap = way.levelGap;
    const int levelLeft = way.levelLeft, levelRight = way.levelRight;
    const int levelTiers = way.levelTiers, uprightTiers = way.uprightTiers;
    upright_ = widest > 0 && levelTiers > 1 &&
               (uprightTiers == 1 || uprightTiers * (widest + gap) < levelTiers * (high + gap));
    tiers_ = upright_ ? uprightTiers : levelTiers;
    const double step = upright_ ? widest + gap : high + gap;

    QMargins m = baseMargins_;
    if (widest > 0) {
        m.setBottom(baseMargins_.bottom() + int(std::ceil(kTickRoom + tiers_ * step)));
        if (!upright_) {
            m.setLeft(levelLeft);
            m.setRight(levelRight);
        }
    }
    if (now != m) {
        // The chart lays itself out again and reports its new plot area.
        layingOut_ = true;
        c->setMargins(m);
        layingOut_ = false;
    }

    const double top = plot.bottom() + kTickRoom;
    for (std::size_t i = 0; i < n; ++i) {
        QGraphicsSimpleTextItem* item = labelItems_[i];
        if (!item->isVisible()) continue;
        const double centre = c->mapToPosition(QPointF(double(i), 0), series_).x();
        const double tierTop = top + double(int(i) % tiers_) * step;
        const QRectF b = item->boundingRect();
        if (upright_) {
            // Turned about its top-left corner, the text reads upwards and ends
            // at the axis.
            item->setRotation(-90);
            item->setPos(centre - b.height() / 2, tierTop + b.width());
        } else {
            item->setPos(centre - b.width() / 2, tierTop);
        }
    }
}

std::vector<BarChart::DrawnLabel> BarChart::drawnLabels() const {
    std::vector<DrawnLabel> out;
    const QTransform toView = viewportTransform();
    for (std::size_t i = 0; i < labelItems_.size(); ++i) {
        const QGraphicsSimpleTextItem* item = labelItems_[i];
        if (!item->isVisible()) continue;
        out.push_back({int(i) + 1, item->text(), toView.mapRect(item->sceneBoundingRect())});
    }
    return out;
}

void BarChart::updateRange() {
    rangeDue_ = held_ > 0;
    if (rangeDue_) return;
    double lo = 0, hi = 0;
    for (const auto& column : values_)
        for (double v : column) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    if (hi <= lo)
        hi = lo + 1;
    // Nice numbers change the tick count they start from: each range starts
    // from the same count, so that the axis follows the values alone, not the
    // ranges the chart showed before.
    valueAxis_->setTickCount(kTicks);
    valueAxis_->setRange(lo, hi);
    valueAxis_->applyNiceNumbers();
}

}  // namespace forms
