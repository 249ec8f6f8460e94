// The bar chart filled the way the turnover and buying-frequency windows
// fill it, read back from the Qt Charts series that it shows.
#include "platform/forms/bar_chart.h"

#include "platform/vb/error.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QValueAxis>
#include <gtest/gtest.h>

#include "tests/support/chart_labels.h"

using forms::BarChart;

namespace {

// Rows count from 1 and categories from 0. Qt's category axis takes no duplicate categories, so
// equal or empty labels can stay apart only by something invisible; the zero-width spaces are
// removed here to get the text a user sees.
QString shownLabel(const BarChart& chart, int row) {
    QString text = chart.categoryAxis()->categories().at(row - 1);
    text.remove(QChar(0x200B));
    return text;
}

TEST(BarChart, TwentyFourRowsOfFivePeriodsAndEmptyBars) {
    BarChart chart;
    chart.setChartType(BarChart::k2dBar);
    chart.setRowCount(24);
    chart.setColumnCount(1);
    chart.setRow(1);
    // The keys are in text order, not in order of time: "2004-10" comes before "2004-2". The chart
    // must keep the rows as they were given.
    const QStringList keys{"2004-1", "2004-10", "2004-11", "2004-12", "2004-2"};
    for (int i = 1; i <= 24; ++i) {
        chart.setRow(i);
        chart.setColumn(1);
        if (i <= keys.size()) {
            chart.setData(QString::number(1000.5 * i));
            chart.setRowLabel(keys[i - 1]);
        } else {
            chart.setData("0");
            chart.setRowLabel("");
        }
    }
    ASSERT_EQ(chart.series()->count(), 1);
    const QBarSet* set = chart.series()->barSets().at(0);
    ASSERT_EQ(set->count(), 24);
    // The 19 rows with an empty label still need a category each, or the bars and their labels
    // would no longer line up.
    ASSERT_EQ(chart.categoryAxis()->count(), 24);
    for (int i = 1; i <= 24; ++i) {
        const double expected = i <= keys.size() ? 1000.5 * i : 0;
        EXPECT_DOUBLE_EQ(set->at(i - 1), expected) << i;
        EXPECT_DOUBLE_EQ(chart.value(i), expected);
        const QString label = i <= keys.size() ? keys[i - 1] : QString();
        EXPECT_EQ(shownLabel(chart, i), label) << i;
        EXPECT_EQ(chart.label(i), label);
    }
    // data() and rowLabel() read the current cell, so choosing row 3 gives its key and 3 * 1000.5
    // = 3001.5.
    chart.setRow(3);
    EXPECT_EQ(chart.rowLabel(), "2004-11");
    EXPECT_DOUBLE_EQ(chart.data(), 3001.5);
}

TEST(BarChart, BuyingFrequencyLabelsOneToTwentyFour) {
    BarChart chart;
    chart.setRowCount(24);
    for (int i = 1; i <= 24; ++i) {
        chart.setRow(i);
        chart.setColumn(1);
        chart.setRowLabel(QString::number(i));
        // Row 24 would get 24 % 5 = 4; the explicit zero checks that the last bar can be empty
        // under a label.
        chart.setData(i == 24 ? 0.0 : double(i % 5));
    }
    const QStringList categories = chart.categoryAxis()->categories();
    EXPECT_EQ(categories.first(), "1");
    EXPECT_EQ(categories.last(), "24");
    EXPECT_DOUBLE_EQ(chart.series()->barSets().at(0)->at(2), 3.0);
    EXPECT_DOUBLE_EQ(chart.series()->barSets().at(0)->at(23), 0.0);
}

TEST(BarChart, ARefreshReplacesTheBarsInPlace) {
    BarChart chart;
    chart.setRowCount(24);
    chart.setRow(1);
    chart.setData(5.0);
    chart.setRowLabel("2004");
    // Setting the same row count again must keep the cells: row 1 still holds 5 until new data
    // replaces it.
    chart.setRowCount(24);  // the next refresh sets the type and size again
    chart.setRow(1);
    EXPECT_DOUBLE_EQ(chart.data(), 5.0);
    chart.setData(7.0);
    chart.setRowLabel("2005");
    EXPECT_DOUBLE_EQ(chart.series()->barSets().at(0)->at(0), 7.0);
    EXPECT_EQ(shownLabel(chart, 1), "2005");
}

TEST(BarChart, BadRowsAndDataAreRunTimeErrors) {
    BarChart chart;
    chart.setRowCount(24);
    EXPECT_THROW(chart.setRow(0), vb::VbError);
    EXPECT_THROW(chart.setRow(25), vb::VbError);
    chart.setRow(2);
    EXPECT_THROW(chart.setData("abc"), vb::VbError);
    // Text that is no number is refused before anything is stored, so the cell keeps its zero.
    EXPECT_DOUBLE_EQ(chart.value(2), 0.0);
}

TEST(BarChart, ShowsOffscreen) {
    BarChart chart;
    chart.setRowCount(3);
    chart.setRow(2);
    chart.setData(4.0);
    chart.resize(400, 300);
    chart.show();
    EXPECT_TRUE(chart.isVisible());
    EXPECT_FALSE(chart.grab().isNull());
}

// The chart shown at a size with 24 bars of these labels, its events run.
void fill(BarChart& chart, const QStringList& labels, QSize size) {
    chart.setRowCount(24);
    for (int i = 1; i <= 24; ++i) {
        chart.setRow(i);
        // The values run from 1 to 7, so every row has a bar, those without a label too.
        chart.setData(double(i % 7 + 1));
        chart.setRowLabel(i <= labels.size() ? labels[i - 1] : QString());
    }
    chart.resize(size);
    chart.show();
    // The labels are read back only after the pending show, resize and layout events have run.
    QCoreApplication::processEvents();
}

TEST(BarChart, EveryLabelIsDrawnUnderItsBarAndNoneTouchesAnother) {
    QStringList quarters, months, numbers, fewYears{"2003年", "2004年", "2005年"};
    for (int k = 0; k < 24; ++k) {
        quarters << QString("%1-%2季度").arg(2000 + k / 4).arg(k % 4 + 1);
        months << QString("%1-%2").arg(2004 + k / 12).arg(k % 12 + 10);
        numbers << QString::number(k + 1);
    }
    const struct {
        const char* name;
        QStringList labels;
        QSize size;
    } cases[] = {
        {"quarters at the window's size", quarters, {440, 400}},
        {"quarters narrow", quarters, {320, 400}},
        {"quarters wide", quarters, {1400, 600}},
        {"months", months, {440, 400}},
        {"intervals", numbers, {440, 400}},
        {"intervals narrow", numbers, {200, 300}},
        {"three years", fewYears, {440, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarChart chart;
        fill(chart, c.labels, c.size);
        std::vector<std::string> keys;
        // Keys are given for all 24 rows, with an empty one where the case has fewer labels, as in
        // the three years.
        for (int i = 0; i < 24; ++i) keys.push_back(i < c.labels.size() ? c.labels[i].toStdString() : "");
        // Comparing with an empty list, instead of asking for empty(), makes a failing case print
        // the faults found.
        EXPECT_EQ(testsupport::chartLabelFaults(chart, keys), std::vector<std::string>{});
        // Empty labels are not drawn: the three years give 3 drawn labels though the chart has 24
        // rows.
        EXPECT_EQ(chart.drawnLabels().size(), size_t(c.labels.size()));
    }
}

TEST(BarChart, LabelsStandLevelWhenThereIsRoomAndFollowNewTexts) {
    BarChart chart;
    fill(chart, {"1", "2", "3"}, {600, 400});
    EXPECT_FALSE(chart.labelsUpright());
    EXPECT_EQ(chart.labelTiers(), 1);
    // A later refresh with long texts in the same chart lays them out anew.
    QStringList quarters;
    for (int k = 0; k < 24; ++k) quarters << QString("%1-%2季度").arg(2000 + k / 4).arg(k % 4 + 1);
    fill(chart, quarters, {600, 400});
    // Either way of making room will do, turning the labels upright or spreading them over several
    // tiers; the test does not fix which.
    EXPECT_TRUE(chart.labelsUpright() || chart.labelTiers() > 1);
    const auto drawn = chart.drawnLabels();
    ASSERT_EQ(drawn.size(), 24u);
    EXPECT_EQ(drawn.front().text, "2000-1季度");
    EXPECT_EQ(drawn.back().text, "2005-4季度");
    // A label emptied again draws nothing; repeated texts each draw as they are.
    chart.setRow(1);
    chart.setRowLabel("");
    chart.setRow(2);
    // Row 3 already has this text, so two neighbouring rows now share it. With row 1 empty, 23
    // labels remain, and the first two drawn are rows 2 and 3.
    chart.setRowLabel("2000-3季度");
    QCoreApplication::processEvents();
    const auto again = chart.drawnLabels();
    ASSERT_EQ(again.size(), 23u);
    EXPECT_EQ(again.front().row, 2);
    EXPECT_EQ(again.front().text, "2000-3季度");
    EXPECT_EQ(again[1].text, "2000-3季度");
}

}  // namespace

namespace {

// A window fills its chart held: while held the axes wait; once the hold
// ends they show what the same cells set one by one show.
TEST(BarChart, AHeldFillEndsAsTheSameFillCellByCell) {
    QStringList quarters;
    for (int k = 0; k < 24; ++k) quarters << QString("%1-%2季度").arg(2000 + k / 4).arg(k % 4 + 1);
    BarChart byCell, held;
    for (BarChart* chart : {&byCell, &held}) {
        // Both charts are shown at the same size and have run their events before the fill, so the
        // label positions can be compared exactly later.
        chart->resize(440, 400);
        chart->show();
        QCoreApplication::processEvents();
    }
    auto setCells = [&](BarChart& chart) {
        chart.setRowCount(24);
        for (int i = 1; i <= 24; ++i) {
            chart.setRow(i);
            chart.setData(1000.0 * (i % 7 + 1));
            chart.setRowLabel(quarters[i - 1]);
        }
    };
    setCells(byCell);
    {
        // The holds need names: an unnamed one would be destroyed at the end of its own statement.
        // They end in reverse order, the inner one first, so the chart is released only when the
        // outer one goes at the closing brace.
        const BarChart::Hold hold(held);
        const BarChart::Hold inner(held);  // holds nest
        setCells(held);
        // The cells are filled by now, yet the axis has no categories and its maximum is still 1,
        // although the largest value is 1000 * (6 + 1) = 7000.
        EXPECT_TRUE(held.categoryAxis()->categories().isEmpty());
        EXPECT_DOUBLE_EQ(qobject_cast<QValueAxis*>(held.chart()->axes(Qt::Vertical).first())->max(), 1.0);
    }
    // The hold has ended; pending events run before the two charts are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(held.categoryAxis()->categories(), byCell.categoryAxis()->categories());
    const auto* heldAxis = qobject_cast<QValueAxis*>(held.chart()->axes(Qt::Vertical).first());
    const auto* cellAxis = qobject_cast<QValueAxis*>(byCell.chart()->axes(Qt::Vertical).first());
    EXPECT_DOUBLE_EQ(heldAxis->min(), cellAxis->min());
    EXPECT_DOUBLE_EQ(heldAxis->max(), cellAxis->max());
    EXPECT_EQ(heldAxis->tickCount(), cellAxis->tickCount());
    EXPECT_EQ(held.labelsUpright(), byCell.labelsUpright());
    EXPECT_EQ(held.labelTiers(), byCell.labelTiers());
    const auto a = held.drawnLabels(), b = byCell.drawnLabels();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].text, b[i].text) << i;
        // The rectangles have to match exactly, so one update at the end must lay out the labels
        // just as the many single updates did.
        EXPECT_EQ(a[i].rect, b[i].rect) << i;
    }
    // Two charts could agree and both be wrong, so the held one is also checked by itself against
    // the labels it was given.
    EXPECT_TRUE(testsupport::chartLabelFaults(held, [&] {
                    std::vector<std::string> keys;
                    for (const QString& q : quarters) keys.push_back(q.toStdString());
                    return keys;
                }()).empty());
}

}  // namespace
