// The turnover commands and the turnover window, driven from the main menu.
#include "analysis/saleroom_statistic.h"
#include "analysis/turnover_commands.h"
#include "tests/analysis/turnover_fixture.h"

#include <QChart>
#include <QStyle>
#include <algorithm>

#include "tests/support/chart_labels.h"
#include "tests/support/grid_cells.h"
#include "tests/support/layout_check.h"

using namespace turnovertest;

namespace {

// Both ends are included and bars count from 1, so element 0 of the result is bar `from`. Asking
// for one bar more than there are keys, as some tests do, shows that the next bar is blank.
std::vector<std::string> labels(const forms::BarChart& c, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(c.label(i).toStdString());
    return out;
}

// One flag for each of six toolbar buttons. The last is the one the print test presses with
// toolbar(6).
const std::vector<bool> kOnlyPrint{false, false, false, false, false, true};

}  // namespace

// Two September lines, 100 and 50.5, fall under one key with the sum 150.5, and the October line
// stands alone with 20. The later commands regroup the same three lines, so each expected sum can
// be worked out from these amounts.
TEST_F(TurnoverWindowTest, TheMonthSumsOpenTheTurnoverWindowInPlaceOfTheActiveChild) {
    seed.line("1001", "2004-09-08", 100);
    seed.line("1002", "2004-09-30", 50.5);
    seed.line("1001", "2004-10-01", 20);
    start();
    EXPECT_EQ(mainWindow->activeChildName(), "dataInputFm1");
    choose("count_Month");
    auto& w = window<saleroom_statistic>();
    EXPECT_EQ(w.Caption(), "营业额统计");
    EXPECT_EQ(mainWindow->activeChildName(), "saleroom_statistic");
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);
    EXPECT_TRUE(maximised("saleroom_statistic"));
    EXPECT_EQ(w.Label1.Caption(), "营 业 额 统 计(按月)");
    EXPECT_EQ(reportTitle, "营 业 额 统 计(按月)");
    EXPECT_EQ(currentWindowName, "saleroom_statistic");
    EXPECT_EQ(enabledButtons(), kOnlyPrint);
    // saleTable holds a row for each purchase line, not for each period: three rows here, while
    // the grid below shows two sums.
    EXPECT_EQ(db.count("saleTable"), 3);
    // The text is the current position and the number of sums. A fresh run stands on its last sum.
    EXPECT_EQ(w.Text1.Text(), "2/2");
    EXPECT_EQ(w.DataGrid1.DataSource(), saleRs);
    EXPECT_EQ(w.DataGrid1.model()->rowCount(), 2);
    // October is the second and last key, so the third label has to be blank.
    EXPECT_EQ(labels(w.MSChart1, 1, 3), (std::vector<std::string>{"2004-9", "2004-10", ""}));
    EXPECT_DOUBLE_EQ(w.MSChart1.value(1), 150.5);
    EXPECT_DOUBLE_EQ(w.MSChart1.value(2), 20);
    // The chart keeps 24 bars however few keys there are. Those without a key have the value 0.
    EXPECT_EQ(w.MSChart1.rowCount(), 24);
    EXPECT_DOUBLE_EQ(w.MSChart1.value(24), 0);
    // The run leaves buyRs on the last of the three purchase lines.
    EXPECT_EQ(buyRs->AbsolutePosition(), 3);

    // Another period while the window is active: the same window, refreshed in place.
    choose("count_season");
    // The addresses are compared because a closed and reopened window would have the same name. It
    // also means that w stays valid for the rest of the test.
    EXPECT_EQ(&window<saleroom_statistic>(), &w);
    EXPECT_EQ(w.Label1.Caption(), "营 业 额 统 计(按季度)");
    EXPECT_EQ(reportTitle, "营 业 额 统 计(按季度)");
    // September belongs to the third quarter and October to the fourth, so there are again two
    // keys.
    EXPECT_EQ(labels(w.MSChart1, 1, 2), (std::vector<std::string>{"2004-3季度", "2004-4季度"}));
    EXPECT_EQ(w.Text1.Text(), "2/2");
    // Compared with the global as it stands after the rerun: a grid still bound to an earlier
    // recordset would fail here.
    EXPECT_EQ(w.DataGrid1.DataSource(), saleRs);
    choose("count_half_year");
    // All three lines fall into the second half of 2004: 150.5 + 20 = 170.5. The blank second
    // label proves that the fourth quarter's text was cleared from its bar.
    EXPECT_EQ(labels(w.MSChart1, 1, 2), (std::vector<std::string>{"2004-下半年", ""}));
    EXPECT_DOUBLE_EQ(w.MSChart1.value(1), 170.5);
    choose("count_Year");
    EXPECT_EQ(w.Label1.Caption(), "营 业 额 统 计(按年)");
    EXPECT_EQ(w.Text1.Text(), "1/1");
    // Four runs over three lines still leave three rows, so each run replaces the rows of the one
    // before instead of adding to them.
    EXPECT_EQ(db.count("saleTable"), 3);
}

// The command does reopen buyRs, as the changed handle shows, but then stops without a window, a
// title or a message. Purchase lines that give no sums are a different case, which does show a
// message.
TEST_F(TurnoverWindowTest, WithoutPurchaseLinesNothingVisibleHappens) {
    start();
    auto before = buyRs;
    choose("count_Month");
    EXPECT_EQ(script.shown().size(), 0u);
    EXPECT_EQ(forms::find("saleroom_statistic"), nullptr);
    EXPECT_EQ(mainWindow->activeChildName(), "dataInputFm1");
    EXPECT_NE(buyRs, before);
    EXPECT_EQ(buyRs->State(), ado::adStateOpen);
    EXPECT_EQ(reportTitle, "");
}

// Month number n, counted from 2001-1, is given the amount n, so a bar's value tells which month
// it shows. With 30 keys the chart drops the first six: bar 1 is 2001-7 with the value 30 - 24 + 1
// = 7.
TEST_F(TurnoverWindowTest, TheChartTakesTheLastTwentyFourMonthsInTimeOrder) {
    start();
    struct Case {
        int keys;
        const char* firstLabel;  // bar 1
        const char* lastLabel;   // the last bar with a key
        int bars;                // bars with a key
    };
    // Keys 2001-1 .. in calendar order: 2001-9 before 2001-10, 2001-12 before 2002-1.
    const Case cases[] = {{5, "2001-1", "2001-5", 5}, {24, "2001-1", "2002-12", 24}, {30, "2001-7", "2003-6", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Lines left from the case before would be added to the same months and spoil the sums.
        db.exec("DELETE FROM buyList");
        // Entered newest first, so no order of the lines carries over.
        for (int k = c.keys - 1; k >= 0; --k)
            seed.line("1001", std::to_string(2001 + k / 12) + "-" + std::to_string(k % 12 + 1) + "-15", k + 1);
        choose("count_Month");
        auto& w = window<saleroom_statistic>();
        const std::string count = std::to_string(c.keys);
        EXPECT_EQ(w.Text1.Text(), count + "/" + count);
        // The limit of 24 is the chart's alone. The grid and the position text cover all the keys,
        // 30 in the last case.
        EXPECT_EQ(w.DataGrid1.model()->rowCount(), c.keys);
        EXPECT_EQ(w.MSChart1.label(1).toStdString(), c.firstLabel);
        EXPECT_EQ(w.MSChart1.label(c.bars).toStdString(), c.lastLabel);
        // Bar by bar a month after the one before it, with its own sum.
        for (int i = 1; i <= c.bars; ++i) EXPECT_DOUBLE_EQ(w.MSChart1.value(i), c.keys - c.bars + i) << i;
        // With 5 keys this checks bars 6 to 24. With 24 or 30 keys there is no bar left over and
        // the loop does not run.
        for (int i = c.bars + 1; i <= 24; ++i) {
            EXPECT_EQ(w.MSChart1.label(i).toStdString(), "");
            EXPECT_DOUBLE_EQ(w.MSChart1.value(i), 0);
        }
        // The grid lists the months in the same order, the newest last and current.
        const QAbstractItemModel& m = *w.DataGrid1.model();
        const int key = saleRs->fieldIndex("日期");
        for (int row = 0; row < c.keys; ++row)
            EXPECT_EQ(m.index(row, key).data().toString().toStdString(),
                      std::to_string(2001 + row / 12) + "-" + std::to_string(row % 12 + 1));
        EXPECT_EQ(saleRs->AbsolutePosition(), c.keys);
    }
}

// Sorted as plain text, 2005-11 would come before 2005-2, so the keys have to be ordered by their
// place in the calendar.
TEST_F(TurnoverWindowTest, QuartersHalfYearsAndYearsComeInTimeOrder) {
    // No two dates share a month, but 2004-12-1 and 2004-10-2 share a quarter. Six lines therefore
    // give six months, five quarters, four half years and two years.
    for (const char* d : {"2005-11-3", "2004-12-1", "2005-2-7", "2004-1-9", "2005-7-1", "2004-10-2"})
        seed.line("1001", d, 1);
    start();
    const struct {
        const char* command;
        std::vector<std::string> keys;
    } cases[] = {
        {"count_Month", {"2004-1", "2004-10", "2004-12", "2005-2", "2005-7", "2005-11"}},
        {"count_season", {"2004-1季度", "2004-4季度", "2005-1季度", "2005-3季度", "2005-4季度"}},
        {"count_half_year", {"2004-上半年", "2004-下半年", "2005-上半年", "2005-下半年"}},
        {"count_Year", {"2004年", "2005年"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        choose(c.command);
        auto& w = window<saleroom_statistic>();
        EXPECT_EQ(labels(w.MSChart1, 1, int(c.keys.size())), c.keys);
        const int key = saleRs->fieldIndex("日期");
        for (int row = 0; row < int(c.keys.size()); ++row)
            EXPECT_EQ(w.DataGrid1.model()->index(row, key).data().toString().toStdString(), c.keys[size_t(row)]);
    }
}

// The undated line gives an empty key that sorts first, and March has a key but no sum. Neither
// may be dropped or break off the run.
TEST_F(TurnoverWindowTest, ASumOrKeyWithoutValueStillCompletesTheRefresh) {
    seed.line("1001", "", 5);
    seed.line("1001", "2004-03-01", kNoPaid);
    seed.line("1001", "2004-04-01", 7);
    start();
    choose("count_Month");
    auto& w = window<saleroom_statistic>();
    EXPECT_EQ(w.Text1.Text(), "3/3");
    EXPECT_EQ(labels(w.MSChart1, 1, 3), (std::vector<std::string>{"", "2004-3", "2004-4"}));
    // An unused bar has an empty label too. The value 5 shows that this one stands for a real key.
    EXPECT_DOUBLE_EQ(w.MSChart1.value(1), 5);
    // A missing sum is drawn as 0, and its key keeps its place between the others.
    EXPECT_DOUBLE_EQ(w.MSChart1.value(2), 0);
    EXPECT_DOUBLE_EQ(w.MSChart1.value(3), 7);
    // Undated lines have the empty quarter key.
    choose("count_season");
    EXPECT_EQ(labels(w.MSChart1, 1, 3), (std::vector<std::string>{"", "2004-1季度", "2004-2季度"}));
    EXPECT_EQ(w.Text1.Text(), "3/3");
    EXPECT_TRUE(script.shown().empty());
}

// The buttons are, by index, first, previous, next and last. The run starts on the last sum, so
// pressing next at once tests the upper end.
TEST_F(TurnoverWindowTest, TheButtonsMoveThroughTheSumsAndStopAtBothEnds) {
    for (const char* d : {"2004-1-1", "2004-2-1", "2004-3-1"}) seed.line("1001", d);
    start();
    choose("count_Month");
    auto& w = window<saleroom_statistic>();
    w.Command1[2].click();
    EXPECT_EQ(w.Text1.Text(), "3/3");
    w.Command1[0].click();
    EXPECT_EQ(w.Text1.Text(), "1/3");
    w.Command1[1].click();
    EXPECT_EQ(w.Text1.Text(), "1/3");
    w.Command1[2].click();
    EXPECT_EQ(w.Text1.Text(), "2/3");
    // Grid rows count from 0, so position 2 of 3 is row 1.
    EXPECT_EQ(w.DataGrid1.currentRow(), 1);
    w.Command1[3].click();
    EXPECT_EQ(w.Text1.Text(), "3/3");
    // No key matches this filter, which leaves the open recordset without rows. The text is then a
    // bare 0, with no slash or count.
    saleRs->setFilter("日期 = 'none'");
    w.Command1[0].click();
    EXPECT_EQ(w.Text1.Text(), "0");
}

TEST_F(TurnoverWindowTest, PrintOpensTheTurnoverReportOnlyWhenThereAreSums) {
    seed.line("1001", "2004-1-1", 3);
    start();
    choose("count_Month");
    // Until the report form is registered nothing opens and the main window stays.
    toolbar(6);
    EXPECT_FALSE(mainWindow->isHidden());
    registerProbe("print_rs_statistic", false);
    toolbar(6);
    EXPECT_TRUE(wasShown("print_rs_statistic"));
    // The main window hides once the report has opened, and only then. The press before the
    // registration left it visible.
    EXPECT_TRUE(mainWindow->isHidden());
    forms::find("print_rs_statistic")->Unload();
    mainWindow->Show();
    settle();
    // Without this the first report would still be on record, and the check after the next press
    // could not tell whether a new one had opened. The main window was shown again for the same
    // reason.
    shownWindows().clear();
    saleRs->setFilter("日期 = 'none'");
    toolbar(6);
    EXPECT_FALSE(wasShown("print_rs_statistic"));
    EXPECT_FALSE(mainWindow->isHidden());
}

TEST_F(TurnoverWindowTest, AFailedRunChangesNothingAndSaysWhy) {
    seed.line("1001", "2004-1-1", 3);
    seed.line("1001", "2004-2-1", 4);
    start();
    choose("count_Month");
    auto& w = window<saleroom_statistic>();
    auto sums = saleRs;
    // Only the yearly key matches the condition, so inserts by other commands would pass and the
    // yearly run fails in the middle of filling saleTable.
    db.exec("CREATE TRIGGER no_year BEFORE INSERT ON saleTable WHEN NEW.日期 = '2004年' "
            "BEGIN SELECT RAISE(ABORT, 'no years here'); END");
    // The message carries the data layer's description, whatever its wording.
    testsupport::RecordingAnswers answers;
    choose("count_Year");
    // An assertion that ends the test, because the next lines read element 0.
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("no years here"), std::string::npos);
    EXPECT_EQ(answers.titles[0], "信息提示");
    // The failed run must leave the global on the very recordset the month run made, not on a new
    // one with equal content.
    EXPECT_EQ(saleRs, sums);
    EXPECT_EQ(w.Label1.Caption(), "营 业 额 统 计(按月)");
    EXPECT_EQ(reportTitle, "营 业 额 统 计(按月)");
    // The monthly rows are still there, so a failed run leaves the table neither emptied nor half
    // filled. The inner ORDER BY gives the joined text a fixed order.
    EXPECT_EQ(db.text("SELECT group_concat(日期) FROM (SELECT 日期 FROM saleTable ORDER BY 日期)"), "2004-1,2004-2");
}

TEST_F(TurnoverWindowTest, NoSumsShowNoDataWithoutTouchingTheWindows) {
    seed.line("1001", "2004-1-1", 3);
    // Each inserted row is deleted at once, so the run succeeds and finds purchase lines but ends
    // without a single sum.
    db.exec("CREATE TRIGGER gone AFTER INSERT ON saleTable BEGIN DELETE FROM saleTable; END");
    start();
    // The answer has to be set up before the command, since the box appears while the command
    // runs.
    script.expectMsgBox("无数据！").title("信息提示").buttons(forms::vbOKOnly);
    choose("count_Month");
    EXPECT_EQ(forms::find("saleroom_statistic"), nullptr);
    EXPECT_EQ(currentWindowName, "dataInputFm1");
    EXPECT_EQ(reportTitle, "");
    // Unlike after a failed run, saleRs is open on the new, empty result.
    EXPECT_EQ(saleRs->State(), ado::adStateOpen);
    EXPECT_EQ(saleRs->RecordCount(), 0);
}

// Of the 72 months only the last 24 are charted, so the first label is 2004-1. The 24 quarters
// just fit, and the shorter lists leave bars blank.
TEST_F(TurnoverWindowTest, EveryKeyIsDrawnUnderItsBarApartFromTheOthers) {
    // Six years of a line a month: 72 months, 24 quarters, 12 half years, 6 years.
    for (int y = 2000; y <= 2005; ++y)
        for (int m = 1; m <= 12; ++m) seed.line("1001", std::to_string(y) + "-" + std::to_string(m) + "-10", 1000);
    start();
    struct Case {
        const char* command;
        std::vector<std::string> first;  // the first keys charted, in time order
        size_t keys;
    };
    const Case cases[] = {
        {"count_Month", {"2004-1", "2004-2", "2004-3", "2004-4", "2004-5"}, 24},
        {"count_season", {"2000-1季度", "2000-2季度", "2000-3季度"}, 24},
        {"count_half_year", {"2000-上半年", "2000-下半年"}, 12},
        {"count_Year", {"2000年", "2001年"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        choose(c.command);
        auto& w = window<saleroom_statistic>();
        settle();
        std::vector<std::string> keys;
        // All 24 bars are read, blank ones included, so that the count below catches a label left
        // over from the longer list before.
        for (int i = 1; i <= 24; ++i) keys.push_back(w.MSChart1.label(i).toStdString());
        ASSERT_TRUE(std::equal(c.first.begin(), c.first.end(), keys.begin())) << keys[0];
        EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return !k.empty(); }),
                  long(c.keys));
        EXPECT_EQ(testsupport::chartLabelFaults(w.MSChart1, keys), std::vector<std::string>{});
        // Blank bars must draw no label at all, so the half years draw 12 and the years 6.
        EXPECT_EQ(w.MSChart1.drawnLabels().size(), c.keys);
    }
}

// With the main window as large as a screen of 800 x 600, of 1024 x 768 or of
// 1920 x 1200, each month of the 24 charted stands right under its own bar,
// within the bar's share of the axis, readable and apart from the others.
TEST_F(TurnoverWindowTest, TheMonthsStandEachUnderItsBarAtEveryScreenSize) {
    // Two full years give exactly 24 keys, so every bar has a label and the axis is as crowded as
    // it can get.
    for (int y = 2003; y <= 2004; ++y)
        for (int m = 1; m <= 12; ++m) seed.line("1001", std::to_string(y) + "-" + std::to_string(m) + "-10", 1000);
    app::MDIForm1& main = start();
    choose("count_Month");
    auto& w = window<saleroom_statistic>();
    forms::BarChart& chart = w.MSChart1;
    std::vector<std::string> keys;
    for (int i = 1; i <= 24; ++i) keys.push_back(chart.label(i).toStdString());
    ASSERT_EQ(std::count(keys.begin(), keys.end(), std::string()), 0);
    for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1920, 1200)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        main.window()->resize(size);
        settle();
        // If the window refused the size, for instance because its minimum is larger, the checks
        // below would measure another layout under this size's name.
        ASSERT_EQ(main.window()->size(), size);
        EXPECT_EQ(testsupport::chartLabelFaults(chart, keys), std::vector<std::string>{});
        // A bar's share of the axis reaches halfway to the bars beside it.
        QChart* c = chart.chart();
        // Rows count from 1 but the axis positions from 0, hence row - 1. The point goes from axis
        // value to chart, then scene, then view, so that it can be compared with the label
        // rectangles.
        auto barX = [&](int row) {
            return chart.mapFromScene(c->mapToScene(c->mapToPosition(QPointF(row - 1, 0), chart.series()))).x();
        };
        // Half the distance between the first two bars serves for all of them, as the bars are
        // evenly spaced. It is worked out anew for each size.
        const double share = (barX(2) - barX(1)) / 2;
        for (const forms::BarChart::DrawnLabel& d : chart.drawnLabels()) {
            EXPECT_GE(d.rect.left(), barX(d.row) - share) << d.text.toStdString();
            EXPECT_LE(d.rect.right(), barX(d.row) + share) << d.text.toStdString();
        }
        testsupport::pictureIfAsked(*main.window(), "saleroom_statistic-" + std::to_string(size.width()));
    }
}

// The amounts would lose digits or turn to an exponent in a short number format: six significant
// digits would make 14483342.123456 into 1.44833e+07. Each date has its own month, in rising
// order, so grid row i belongs to entry i.
TEST_F(TurnoverWindowTest, TheGridShowsEverySumWholeBesideItsKey) {
    // Sums of 15 significant digits and more, as a shop's years add up.
    const struct {
        const char* date;
        double paid;
        const char* shown;
    } sums[] = {
        {"2004-01-10", 14483342.123456, "14483342.123456"},
        {"2004-02-10", 987654321.5, "987654321.5"},
        {"2004-03-10", -1234567.25, "-1234567.25"},
        {"2004-04-10", 0.000123, "0.000123"},
        {"2004-05-10", 123456789012345, "123456789012345"},
    };
    for (const auto& s : sums) seed.line("1001", s.date, s.paid);
    start();
    choose("count_Month");
    auto& w = window<saleroom_statistic>();
    settle();
    forms::DataGrid& g = w.DataGrid1;
    const int column = saleRs->fieldIndex("营业额");
    for (int row = 0; row < int(std::size(sums)); ++row) {
        SCOPED_TRACE(sums[row].shown);
        const QModelIndex index = g.model()->index(row, column);
        EXPECT_EQ(testsupport::cellText(g, row, column), sums[row].shown);
        EXPECT_EQ(testsupport::paintedText(g, row, column), sums[row].shown);
        // A column narrower than the cell's size hint would cut the number short, even though the
        // model holds it whole.
        EXPECT_LE(g.sizeHintForIndex(index).width(), g.columnWidth(column));
        // The key beside it is whole too.
        const QModelIndex key = g.model()->index(row, saleRs->fieldIndex("日期"));
        EXPECT_LE(g.sizeHintForIndex(key).width(), g.columnWidth(key.column()));
    }
    // At the window's size both columns are on screen without scrolling.
    const int right = g.columnViewportPosition(column) + g.columnWidth(column);
    // The right edge of the sum column is measured within the viewport, so this fails if the
    // column runs past the visible part.
    EXPECT_LE(right, g.viewport()->width());
    // A later run of other sums fits its column again.
    db.exec("DELETE FROM buyList");
    // One small sum replaces the five long ones in the same window, so g still refers to the live
    // grid. The width must suit the new content, and a whole amount shows no decimals.
    seed.line("1001", "2004-01-10", 3);
    choose("count_Year");
    EXPECT_EQ(g.model()->index(0, column).data().toString().toStdString(), "3");
    EXPECT_LE(g.sizeHintForIndex(g.model()->index(0, column)).width(), g.columnWidth(column));
}
