/*
 * Runs the customer statistics window: it loads customers, purchase lines and products into shared
 * recordsets, shows one set in the grid and draws a panel of totals below it. scopeCode says which
 * set is on screen (1, 7 or 8), while savedClientScope keeps the list that a refresh or a new
 * analysis starts from. An analysis asks for a number, picks its source list, copies the kept
 * customers, reopens them as analysisRs and switches the scope to 8. The panel is drawn from
 * hidden labels, so these must be filled before statistic_show runs. activateGuard decides whether
 * a refresh may replace what is shown: 2 blocks it, 1 lets it through.
 */
#include "analysis/statisticFm1.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/buy_frequency.h"
#include "analysis/evaluation_ui.h"
#include "analysis/saleroom_statistic.h"
#include "analysis/turnover.h"
#include "analysis/turnover_common.h"
#include "analysis/view_common.h"
#include "app/errors.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "platform/forms/interaction.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using analysis::fieldText;
using analysis::hasRows;
using analysis::isOpen;
using evaluation::Measure;
using evaluation::scopeNumber;
using evaluation::setScope;

namespace {

// The recordset of a data set the window shows: 1, 7 or 8; nullptr otherwise.
ado::RecordsetPtr* shownSet(int code) {
    // The address of the shared variable is returned, not a copy of the pointer, so a caller works
    // on the recordset the variable holds at that moment. Callers must handle nullptr for other
    // codes.
    switch (code) {
    case 1: return &clientRs;
    case 7: return &clientPeriodRs;
    case 8: return &analysisRs;
    default: return nullptr;
    }
}

// "position/count", "0/0" for an empty view.
std::string position(const ado::RecordsetPtr& rs) { return forms::positionText(*rs); }

// A date field of the current row as its text ("" when it has none).
std::string dateText(ado::Recordset& rs) { return vb::textOf(rs.Fields("日期").Value()); }

// Shows a report form; with hideMain the main window goes out of sight while
// it is open, otherwise it stays shown (the report forms hide it themselves
// unless told not to).
forms::Form* showReport(const std::string& name, bool hideMain) {
    // A form that can't be loaded returns here, before the main window is touched, so the user
    // isn't left without a window.
    forms::Form* f = forms::load(name);
    if (!f) return nullptr;
    // This has to come before Show, because the form hides the main window itself unless it was
    // told otherwise.
    if (!hideMain) f->setHidesMainWindow(false);
    f->Show();
    if (hideMain)
        if (forms::MdiFrame* m = forms::mainFrame()) m->Hide();
    return f;
}

// The codes are the same three as in shownSet, so a set that can be shown also has a report. For
// another code the callers open nothing.
const char* reportOf(int code) {
    switch (code) {
    case 1: return "print_rs1";
    case 7: return "print_rs7";
    case 8: return "print_rs8";
    default: return nullptr;
    }
}

}  // namespace

statisticFm1::statisticFm1() : Form("statisticFm1", forms::FormKind::Child) {
    setCaption("客户资料统计");
    setDesignSize(11880, 8355);
    setWindowState(forms::WindowState::Maximized);
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(forms::px(120), 0, forms::px(120), forms::px(120));
    Picture2.setMinimumHeight(forms::px(495));
    auto* strip = new QHBoxLayout(&Picture2);
    strip->setContentsMargins(forms::px(120), 0, forms::px(120), 0);
    Text2.setToolTipText("启始时间");
    Text3.setToolTipText("终止时间");
    Text2.setFixedWidth(forms::px(1335));
    Text3.setFixedWidth(forms::px(1455));
    Text1.setFixedWidth(forms::px(1455));
    strip->addWidget(&Text2);
    strip->addWidget(&Text3);
    strip->addStretch(1);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    body->addWidget(&Picture2);
    body->addWidget(&DataGrid1, 1);
    auto* panel = new QVBoxLayout(&Frame1);
    // The size is converted from 1440 units per inch to millimetres: 11415 becomes about 201.3 and
    // 1455 about 25.7. The coordinates in statistic_show reach 140 across and 21 down, so changing
    // one side means checking the other.
    Picture1.setSize(11415.0 / 1440.0 * 25.4, 1455.0 / 1440.0 * 25.4);
    Picture1.setMinimumHeight(forms::px(1455));
    panel->addWidget(&Picture1);
    body->addWidget(&Frame1);
    // The labels hold the panel's values; they lie under the drawing, never seen.
    for (forms::Label* l : {&Label4, &Label5, &Label6, &Label7, &Label8, &Label10, &Label11, &Label14, &Label15,
                            &Label16, &Label18, &Label19}) {
        l->setParent(&Frame1);
        l->hide();
    }

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

// A name that isn't listed gives an empty string, which a caller can't tell from a listed control
// that is empty.
std::string statisticFm1::controlText(std::string_view name) const {
    if (name == "Text2") return Text2.Text();
    if (name == "Text3") return Text3.Text();
    if (name == "Label6") return Label6.Caption();
    if (name == "Label10") return Label10.Caption();
    if (name == "Label14") return Label14.Caption();
    return {};
}

// ===========================================================================
// Load, refresh and panel
// ===========================================================================

void statisticFm1::Form_Load() {
    // Every step runs, also after one that failed.
    vb::resumeNext([&] {
        Text1.setText("");
        Text2.setText("");
        Text3.setText("");
    });
    // Both scopes start at the whole list. The state "Open" matters for the refresh at the end of
    // the load, which would return early on "Close", as it would on a guard of 2.
    vb::resumeNext([] {
        setScope(1);
        savedClientScope = scopeCode;
        activateGuard = 1;
        openState = "Open";
    });
    vb::resumeNext([&] { open_rs(); });
    vb::resumeNext([] {
        // After the ascending sort the first and last rows carry the limits of the date range.
        // They are stored twice, as the range and as the shown range, and both pairs start out
        // equal.
        buyRs->setSort("日期");
        if (buyRs->RecordCount() == 0) {
            rangeStart = vb::Variant("");
            shownStart = vb::Variant("");
            rangeEnd = "";
            shownEnd = "";
        } else {
            buyRs->MoveFirst();
            rangeStart = vb::Variant(fieldText(*buyRs, "日期"));
            shownStart = rangeStart;
            buyRs->MoveLast();
            rangeEnd = fieldText(*buyRs, "日期");
            shownEnd = rangeEnd;
        }
    });
    vb::resumeNext([&] {
        Text2.setText(vb::textOf(shownStart));
        Text3.setText(shownEnd);
    });
    // Both one-row copies are made anew together, or neither is.
    try {
        evaluation::recreateWorkTables();
    } catch (const std::exception& e) {
        app::showError(e);
    }
    // The refresh comes last because it reads the scope, the flags, the recordsets and the date
    // range prepared by the steps above.
    vb::resumeNext([&] { Fm_Activate_statisticFm1(); });
}

// Nothing is caught here: if a step throws, the ones after it don't run. Form_Load wraps the whole
// call, so it carries on with whatever was opened until then.
void statisticFm1::open_rs() {
    reopen_rs(clientRs, "Select * From clientTable");
    DataGrid1.setDataSource(clientRs);
    Text1.setText(position(clientRs));
    setScope(1);
    savedClientScope = scopeCode;
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productRs, "Select * From productTable");
}

// Only the hidden labels change here. The drawing shows the zeros once the picture is cleared and
// statistic_show has run.
void statisticFm1::clearPanel() {
    for (forms::Label* l : {&Label6, &Label10, &Label14, &Label18}) l->setCaption("0");
    for (forms::Label* l : {&Label7, &Label11, &Label15, &Label19}) l->setCaption("0%");
}

void statisticFm1::Fm_Activate_statisticFm1() {
    // rankingLaunch leaves the guard at 2 so that its result survives a refresh. Operations such
    // as data_order or data_print set it back to 1, and the next refresh goes through again.
    if (activateGuard == 2) return;
    // From here on a failing step is skipped.
    if (openState == "Close") {
        // "Close" skips a single refresh: the state is turned back here, so the following call
        // runs in full.
        openState = "Open";
        return;
    }
    // With the flag at 0, row changes raised while the grid is bound again are ignored by
    // DataGrid1_RowColChange until the user clicks the grid.
    gridTouched = 0;
    if (!hasRows(clientRs)) {
        vb::resumeNext([&] { DataGrid1.setDataSource(clientRs); });
        Text1.setText("0/0");
        clearPanel();
        analysisCaption = "空库";
    } else {
        // This is how the window leaves an analysis result: scope 8 is replaced by the saved list,
        // and the branches below rebuild the view for 1 or 7.
        vb::resumeNext([] { scopeCode = savedClientScope; });
        const int code = scopeNumber();
        // A sum without a value leaves its label as it was.
        auto fill = [&](bool period, long rows) {
            evaluation::RawTotals t;
            // When the totals can't be read, the function returns before any label is written, so
            // the panel keeps a consistent set of old values.
            if (!vb::resumeNext([&] { t = evaluation::rawCustomerTotals(period); })) return false;
            vb::resumeNext([&] { Label6.setCaption(vb::numText(vb::CDbl(t.spend))); });
            vb::resumeNext([&] { Label10.setCaption(vb::numText(vb::CDbl(t.profit))); });
            vb::resumeNext([&] { Label14.setCaption(vb::numText(vb::CDbl(t.quantity))); });
            Label18.setCaption(std::to_string(rows));
            for (forms::Label* l : {&Label7, &Label11, &Label15, &Label19}) l->setCaption("100%");
            return true;
        };
        if (code == 1) {
            // Filters go first, since a filter left by a search would narrow the grid, the
            // position text and the customer count taken further down.
            vb::resumeNext([] { clientRs->setFilter(""); });
            vb::resumeNext([] { buyRs->setFilter(""); });
            vb::resumeNext([] { clientRs->setSort("消费合计 desc"); });
            vb::resumeNext([&] { DataGrid1.setDataSource(clientRs); });
            vb::resumeNext([&] { Text1.setText(position(clientRs)); });
            evaluation::RawTotals t;
            const bool got = vb::resumeNext([&] { t = evaluation::rawCustomerTotals(false); });
            vb::resumeNext([] { clientRs->setFilter(""); });
            setScope(1);
            if (got) {
                vb::resumeNext([&] { Label6.setCaption(vb::numText(vb::CDbl(t.spend))); });
                vb::resumeNext([&] { Label10.setCaption(vb::numText(vb::CDbl(t.profit))); });
                vb::resumeNext([&] { Label14.setCaption(vb::numText(vb::CDbl(t.quantity))); });
            }
            vb::resumeNext([&] { Label18.setCaption(std::to_string(clientRs->RecordCount())); });
            for (forms::Label* l : {&Label7, &Label11, &Label15, &Label19}) l->setCaption("100%");
            vb::resumeNext([] { buyRs->setSort("日期"); });
            // The text is set only when the move worked, so a failed move leaves the box as it was
            // and doesn't show the date of some other row. The sort just before makes the first
            // and last rows the limits.
            if (vb::resumeNext([] { buyRs->MoveFirst(); })) vb::resumeNext([&] { Text2.setText(dateText(*buyRs)); });
            if (vb::resumeNext([] { buyRs->MoveLast(); })) vb::resumeNext([&] { Text3.setText(dateText(*buyRs)); });
            vb::resumeNext([] { buyRs->setFilter(""); });
        } else if (code == 7) {
            vb::resumeNext([&] { DataGrid1.setDataSource(clientPeriodRs); });
            if (!hasRows(clientPeriodRs)) {
                clearPanel();
                Text1.setText("0/0");
            } else {
                vb::resumeNext([] { clientPeriodRs->setSort("消费合计 desc"); });
                vb::resumeNext([&] { Text1.setText(position(clientPeriodRs)); });
                long rows = 0;
                vb::resumeNext([&] { rows = clientPeriodRs->RecordCount(); });
                fill(true, rows);
            }
            // For a period the boxes show the stored range limits, also when the period has no
            // customers. The whole list above reads its limits from the purchase lines.
            Text2.setText(vb::textOf(rangeStart));
            Text3.setText(rangeEnd);
        }
        analysisCaption = "全库数据";
    }
    // The picture is cleared before drawing because statistic_show only adds text and lines; old
    // figures would stay visible under the new ones.
    vb::resumeNext([&] { Picture1.cls(); });
    vb::resumeNext([&] { statistic_show(); });
    vb::resumeNext([&] { DataGrid1.hideColumn("流水号"); });
}

// Prints the panel from the text boxes and hidden labels, with names at x 70, values at 90 and
// shares at 130. The rows are 5 apart (y 2, 7, 12, 17) and each has its rule 4 below the text, so
// a further row would go at 22 with a rule at 26.
void statisticFm1::statistic_show() {
    auto text = [&](double x, double y, const std::string& t) {
        Picture1.setCurrentX(x);
        Picture1.setCurrentY(y);
        Picture1.print(forms::qs(t), true);
    };
    auto rule = [&](double y) {
        Picture1.setDrawWidth(1);
        Picture1.line(70, y, 140, y);
    };
    text(5, 2, Text2.Text() + "/" + Text3.Text());
    text(70, 2, "购买金额：");
    text(90, 2, Label6.Caption());
    text(130, 2, Label7.Caption());
    rule(6);
    text(5, 7, "分析显示(按指标)：");
    text(70, 7, "差额利润：");
    text(90, 7, Label10.Caption());
    text(130, 7, Label11.Caption());
    rule(11);
    text(5, 12, analysisCaption);
    text(70, 12, "购买数：");
    text(90, 12, Label14.Caption());
    text(130, 12, Label15.Caption());
    rule(16);
    text(70, 17, "客户数：");
    text(90, 17, Label18.Caption());
    text(130, 17, Label19.Caption());
    rule(21);
}

// ===========================================================================
// Navigation and the grid
// ===========================================================================

void statisticFm1::Command1_Click(int index) { evaluation::navigate(shownSet(scopeNumber()), index, Text1); }

// The click arms the next row change; without it DataGrid1_RowColChange returns at once.
void statisticFm1::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void statisticFm1::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    try {
        const int code = scopeNumber();
        if (ado::RecordsetPtr* p = shownSet(code)) {
            ado::RecordsetPtr rs = *p;
            if (!isOpen(rs)) return;  // gridTouched stays set
            if (rs->RecordCount() > 0) {
                // A pointer past either end is brought back to the nearest row first, so the text
                // names a row that exists.
                if (rs->EOF_()) rs->MoveLast();
                else if (rs->BOF()) rs->MoveFirst();
                Text1.setText(forms::positionText(*rs));
            } else {
                Text1.setText("0/0");
            }
        }
        // The click is used up here: a later row change updates the position only after another
        // click on the grid.
        gridTouched = 0;
    } catch (const std::exception&) {
        // The handler ends silently; gridTouched stays set.
    }
}

// ===========================================================================
// DataWindow operations
// ===========================================================================

void statisticFm1::Time_AA() {
    if (!hasRows(clientRs)) return;
    // The guard and both scopes are set before the window opens, so that a refresh while it is in
    // use starts from the whole customer list and isn't blocked by an earlier ranking.
    activateGuard = 1;
    setScope(1);
    savedClientScope = scopeCode;
    forms::show("timeDefineFm2");
}

void statisticFm1::data_whole_show() {
    // Only the saved scope changes, so the screen stays as it is for now. The next refresh copies
    // it into scopeCode and rebuilds the whole list, which the guard of 1 permits.
    savedClientScope = vb::Variant(std::int16_t(1));
    clientRs->setFilter("");
    activateGuard = 1;
}

void statisticFm1::data_order() {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    // The code of the set on screen is stored before the order window opens. It can be 8, so an
    // analysis result counts as a set of its own here.
    sortScope = std::int16_t(scopeNumber());
    forms::show("orderFm1");
}

void statisticFm1::data_print() {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    // Printing and report_open pick the same report by scope; they differ in whether the main
    // window is hidden while it is open.
    if (const char* report = reportOf(scopeNumber())) showReport(report, true);
}

void statisticFm1::report_open() {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    if (const char* report = reportOf(scopeNumber())) showReport(report, false);
}

// ===========================================================================
// The analyses
// ===========================================================================

void statisticFm1::setPanel(const evaluation::AnalysisResult& r, long customerBase) {
    // Spending, profit and quantity are the sums of the kept customers set against the totals of
    // the same run. The customer share uses customerBase, which the callers choose differently:
    // ratioCount passes the rows of its source, rankingCount the count of all customers.
    const auto spend = views::shareTexts(r.spend, r.totals.spend);
    const auto profit = views::shareTexts(r.profit, r.totals.profit);
    const auto quantity = views::shareTexts(r.quantity, r.totals.quantity);
    const auto customers = evaluation::customerRow(r.kept, customerBase);
    Label6.setCaption(spend.value);
    Label7.setCaption(spend.share);
    Label10.setCaption(profit.value);
    Label11.setCaption(profit.share);
    Label14.setCaption(quantity.value);
    Label15.setCaption(quantity.share);
    Label18.setCaption(customers.value);
    Label19.setCaption(customers.share);
}

void statisticFm1::showResultGrid() {
    // The column is hidden after the binding, as everywhere in this window, because it is the
    // newly bound set whose columns are addressed.
    DataGrid1.setDataSource(analysisRs);
    DataGrid1.hideColumn("流水号");
    Text1.setText(position(analysisRs));
}

ado::RecordsetPtr* statisticFm1::analysisSource() {
    // Picks the list an analysis reads and leaves the scope matching it, which ratioCount and
    // rankingCount rely on. Callers first restore scopeCode from savedClientScope. Scope 1 uses
    // the whole list; another code uses the period list if it is open, or falls back to the whole
    // list. nullptr means that the chosen list was found empty.
    if (scopeNumber() == 1) {
        if (clientRs->RecordCount() == 0) return nullptr;
        return &clientRs;
    }
    if (isOpen(clientPeriodRs)) {
        if (clientPeriodRs->RecordCount() == 0) return nullptr;
        setScope(7);
        return &clientPeriodRs;
    }
    setScope(1);
    return &clientRs;
}

bool statisticFm1::ratioCount(ado::RecordsetPtr& source, float bound, Measure m) {
    const forms::BusyCursor busy;
    try {
        // The last argument is true for any scope but 1, so it has to be read before setScope(8)
        // below; after that even a run on the whole list would count as a period run.
        const evaluation::AnalysisResult r = evaluation::ratioCopy(source, m, bound, scopeNumber() != 1);
        reopen_rs(analysisRs, "Select * From clientTable3");
        // The source's filter was cleared before the walk; clearing it again
        // would move it off the last kept row.
        if (!source->Filter().empty()) source->setFilter("");
        // The count is taken with no filter on the source, so the customer share relates to its
        // full number of rows. If the source has 50 rows and 10 were kept, the base passed is 50.
        setPanel(r, source->RecordCount());
        analysisRs->setSort(evaluation::measureSort(m));
        setScope(8);
        showResultGrid();
        return true;
    } catch (const std::exception& e) {
        app::showError(e);
        // Steps done before the error are not undone. The false result tells ratioLaunch to leave
        // the caption and the drawing alone.
        return false;
    }
}

// The bound of these three is a fraction, not a percentage: 20 percent is passed as 0.2.
void statisticFm1::countA(ado::RecordsetPtr& source, float bound) { ratioCount(source, bound, Measure::Spend); }
void statisticFm1::countB(ado::RecordsetPtr& source, float bound) { ratioCount(source, bound, Measure::Profit); }
void statisticFm1::countC(ado::RecordsetPtr& source, float bound) { ratioCount(source, bound, Measure::Quantity); }

namespace {
// The typed percentage as the single-precision fraction; an answer so large
// that its hundredth does not fit single precision raises an overflow.
float boundOf(const std::string& answer) { return vb::CSng(vb::Variant(vb::Val(answer) / 100.0)); }
}  // namespace

void statisticFm1::ratioLaunch(const RatioVersion& v, bool openingTest) {
    if (openingTest && !hasRows(clientRs)) return;
    activateGuard = 1;
    // Going back to the saved scope makes a second analysis start from the customer list again and
    // not from the result of the first, which has scope 8.
    scopeCode = savedClientScope;
    const std::string answer = forms::InputBox(v.prompt, v.title, "");
    // A cancelled or empty input ends the run here with the grid and panel unchanged.
    if (answer.empty()) return;
    // An answer of "20" becomes 0.2, and text without a leading number becomes 0, as Val reads it.
    // The conversion stands outside the try block in ratioCount, so an overflow goes to the caller
    // and isn't shown there.
    const float bound = boundOf(answer);
    ado::RecordsetPtr* source = analysisSource();
    if (!source) return;
    if (!ratioCount(*source, bound, v.measure)) return;
    // The caption must be set before statistic_show, which prints it in the panel. Unlike a
    // ranking, this result leaves the guard at 1, so the next refresh replaces it with the saved
    // list.
    analysisCaption = v.caption;
    Picture1.cls();
    statistic_show();
    DataGrid1.hideColumn("流水号");
}

void statisticFm1::proporation_analysis1() {
    ratioLaunch({Measure::Spend, "占总销售额百分率的客户数，请输入1到100的整数！", "按销售额的百分率确定客户数",
                 "占总销售额百分率"},
                true);
}

void statisticFm1::proportion_analysis2() {
    ratioLaunch({Measure::Profit, "占总差额利润百分率的客户数，请输入1到100的整数！", "按差额利润百分率确定客户数",
                 "占总差额利润百分率"},
                true);
}

void statisticFm1::proportion_analysis3() {
    ratioLaunch({Measure::Quantity, "占总销售量百分率的客户数，请输入1到100的整数！", "按销售量百分率确定客户数",
                 "占总销售量百分率"},
                true);
}

// This and the next two pass false for the opening test, so the question appears without checking
// for customers. An empty whole list is then noticed after the answer, when analysisSource returns
// nullptr.
void statisticFm1::ratio_spend_prompt() {
    ratioLaunch({Measure::Spend, "请输入占总销售额的百分比数", "输入小于100的数", "占总销售额百分率"}, false);
}

void statisticFm1::ratio_profit_prompt() {
    ratioLaunch({Measure::Profit, "请输入占总利润的百分比数", "输入小于100的数", "占总差额利润百分率"}, false);
}

void statisticFm1::ratio_quantity_prompt() {
    ratioLaunch({Measure::Quantity, "请输入占总销售量的百分比数", "输入小于100的数", "占总销售量百分率"}, false);
}

bool statisticFm1::rankingCount(ado::RecordsetPtr& source, int mode, double n) {
    const forms::BusyCursor busy;
    try {
        Measure m = Measure::Spend;
        const bool sorted = mode >= 1 && mode <= 3;
        // Modes 1 to 3 are turned straight into a Measure, so its numeric values have to stay in
        // step with the modes given in statistic_percent1 to 3. Any other mode passes no measure
        // and leaves the result unsorted.
        if (sorted) m = Measure(mode);
        const evaluation::AnalysisResult r =
            evaluation::rankingCopy(source, sorted ? &m : nullptr, n, scopeNumber() != 1);
        reopen_rs(analysisRs, "Select * From clientTable3");
        // The customer share is counted against all customers.
        long all = 0;
        // The filter is removed first because it would lower the count. If this step fails, the
        // base stays 0 and the run still goes on to fill the panel.
        vb::resumeNext([&] {
            if (!clientRs->Filter().empty()) clientRs->setFilter("");
            all = clientRs->RecordCount();
        });
        setPanel(r, all);
        if (sorted && analysisRs->RecordCount() > 0) analysisRs->setSort(evaluation::measureSort(m));
        // The scope already says 8, but the grid is not bound here. rankingLaunch does that
        // through showResultGrid after it has redrawn the panel.
        setScope(8);
        return true;
    } catch (const std::exception& e) {
        app::showError(e);
        return false;
    }
}

void statisticFm1::countABC(ado::RecordsetPtr& source, const std::string& answer) {
    // The mode comes from analysisMode, which rankingLaunch sets, so this repeats the kind of
    // ranking last chosen. It updates the labels and analysisRs without drawing the panel or
    // binding the grid.
    rankingCount(source, analysisMode, vb::Val(answer));
}

void statisticFm1::rankingLaunch(const RankingVersion& v) {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    scopeCode = savedClientScope;
    // The mode is stored before the question, so it stays changed even if the user cancels the
    // input.
    analysisMode = v.mode;
    const std::string answer = forms::InputBox(v.prompt, v.title, "");
    if (answer.empty()) return;
    ado::RecordsetPtr* source = analysisSource();
    if (!source) return;
    if (!rankingCount(*source, analysisMode, vb::Val(answer))) return;
    analysisCaption = v.caption;
    Picture1.cls();
    statistic_show();
    showResultGrid();
    // The result stays on screen until the user asks for a refresh.
    activateGuard = 2;
}

// The leading 1, 2 or 3 in these launches is the mode that rankingCount converts, and the texts
// have to match it: spending, profit, quantity.
void statisticFm1::statistic_percent1() {
    rankingLaunch({1, "最高购买金额客户数，请输入1到100的整数！", "按购买金额确定客户数", "最高购买金额客户数"});
}

void statisticFm1::statistic_percent2() {
    rankingLaunch({2, "最高差额利润客户数，请输入1到100的整数！", "按差额利润确定客户数", "最高差额利润客户数"});
}

void statisticFm1::statistic_percent3() {
    rankingLaunch({3, "最高购买量客户数，请输入1到100的整数！", "按购买量确定客户数", "最高购买量客户数"});
}

// ===========================================================================
// Procedures of the window that nothing calls
// ===========================================================================

void statisticFm1::show_sales_window() { evaluation::plainShow(buyRs, "statisticFm2"); }

void statisticFm1::show_stock_statistic() { evaluation::plainShow(productRs, "statisticFm4"); }

void statisticFm1::show_salesman_performance() {
    // The window hides only after the other one was shown; otherwise the user would lose both.
    if (evaluation::plainShow(clientRs, "statisticFm3")) Hide();
}

void statisticFm1::industry_distribution() {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    forms::show("clientlineFm1");
}

void statisticFm1::region_distribution() {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    forms::show("clientPlaceFm1");
}

void statisticFm1::one_client_statistic() {
    activateGuard = 1;
    if (!hasRows(clientRs)) return;
    vb::resumeNext([] { scopeCode = savedClientScope; });
    const int code = scopeNumber();
    // Any scope but 7 reads the whole customer list. The customer is its current row, so the
    // result depends on where the grid or the navigation left it.
    ado::RecordsetPtr rs = code == 7 ? clientPeriodRs : clientRs;
    std::string company, contact, number;
    // Each field is read in a step of its own, so one that fails stays an empty string and the
    // others are still filled.
    vb::resumeNext([&] { company = fieldText(*rs, "单位名称"); });
    vb::resumeNext([&] { contact = fieldText(*rs, "联系人"); });
    vb::resumeNext([&] { number = fieldText(*rs, "客户编号"); });
    currentCompany = company;
    try {
        // The second argument tells whether the lines belong to the period list, matching the
        // recordset the customer was read from. The rebuilt lines are then expected in
        // oneClientStatRs.
        views::rebuildCustomerLines(number, code == 7, oneClientStatRs, "Select * From  tempTable2");
    } catch (const std::exception& e) {
        app::showError(e);
        return;
    }
    if (!hasRows(oneClientStatRs)) return;
    vb::resumeNext([&] {
        forms::Form* f = forms::load("tempTable3Fm3");
        if (!f) return;
        f->setCaption(company + "  " + contact + "购物统计");
        f->Show();
        // Hiding comes after Show within the same step, so if loading or showing fails, this
        // window stays visible.
        Hide();
    });
}

void statisticFm1::client_search(const std::string& text) {
    if (!hasRows(clientRs)) return;
    activateGuard = 1;
    if (text.empty()) {
        forms::MsgBox("请输入查询内容！", forms::vbOKOnly, "信息提示");
        return;
    }
    // The number matches whole; the other fields anywhere, typed wildcards
    // matched as themselves.
    ado::RecordsetPtr* p = shownSet(scopeNumber());
    if (!p) return;
    // The number is found however the list spells it.
    if (!(*p)->Filter().empty()) (*p)->setFilter("");
    // The same pattern serves five fields, joined with Or, so a customer is kept as soon as one
    // field contains the text. For the input "12" an exact number 12 matches, but so does a postal
    // code containing 12.
    const std::string like = ado::likeContains(text);
    const std::string filter = numberFilter(**p, "客户编号", text) + " Or 单位名称 Like " + like + " Or 联系人 Like " +
                               like + " Or 地址 Like " + like + " Or 邮政编码 Like " + like + " Or 业务员编号 Like " +
                               like;
    (*p)->setFilter(filter);
    Text1.setText(position(*p));
}

void statisticFm1::search_reset() {
    // Removes the filter from the set on screen and renews the position. Its sort order and the
    // panel figures stay as they are.
    const int code = scopeNumber();
    ado::RecordsetPtr* p = shownSet(code);
    if (!p) return;
    if (code == 1 && !isOpen(clientRs)) return;
    (*p)->setFilter("");
    Text1.setText(position(*p));
}

void statisticFm1::costTotal() {
    // The three recordsets are dereferenced directly, so they must exist before the call. Errors
    // aren't caught here and reach the caller.
    evaluation::saveCustomerCostTotal(dbConnection, *clientRs, *buyRs, *costSummaryRs);
}

void statisticFm1::rs2_Search(const std::string& condition) { evaluation::reopenCustomerLines(condition); }

void statisticFm1::rs7_setup_clientTable() {
    try {
        evaluation::rebuildBuyerTables();
    } catch (const std::exception& e) {
        app::showError(e);
    }
}

void statisticFm1::begin_setup() {
    // A ranking on screen blocks this just as it blocks the refresh. recount_setup therefore sets
    // the guard to 1 before it calls here.
    if (activateGuard == 2) return;
    setupSteps();
}

// Builds much the same view as Fm_Activate_statisticFm1, but without resumeNext: an exception
// leaves the remaining controls untouched and goes to the caller. For a period it reads the date
// boxes from buyPeriodRs, where the refresh uses the stored range.
void statisticFm1::setupSteps() {
    // No step is skipped: the first that fails ends the set-up.
    auto totalsInto = [&](bool period, long rows) {
        // The totals are read before the first label is written, so a failure here leaves the old
        // panel values together.
        const evaluation::RawTotals t = evaluation::rawCustomerTotals(period);
        Label6.setCaption(vb::numText(vb::CDbl(t.spend)));
        Label10.setCaption(vb::numText(vb::CDbl(t.profit)));
        Label14.setCaption(vb::numText(vb::CDbl(t.quantity)));
        Label18.setCaption(std::to_string(rows));
        for (forms::Label* l : {&Label7, &Label11, &Label15, &Label19}) l->setCaption("100%");
    };
    auto periodBoxes = [&](ado::Recordset& lines) {
        // The sort has to come before the moves, as it makes the first row the earliest date and
        // the last row the latest.
        lines.setSort("日期");
        lines.MoveFirst();
        Text2.setText(dateText(lines));
        lines.MoveLast();
        Text3.setText(dateText(lines));
    };
    if (clientRs->RecordCount() == 0) {
        DataGrid1.setDataSource(clientRs);
        Text1.setText("0/0");
        clearPanel();
        analysisCaption = "空库";
    } else {
        scopeCode = savedClientScope;
        const int code = scopeNumber();
        if (code == 1) {
            clientRs->setSort("消费合计 desc");
            DataGrid1.setDataSource(clientRs);
            Text1.setText(position(clientRs));
            const evaluation::RawTotals t = evaluation::rawCustomerTotals(false);
            // Clearing the filter before the count below makes the customer number cover the whole
            // list.
            clientRs->setFilter("");
            setScope(1);
            Label6.setCaption(vb::numText(vb::CDbl(t.spend)));
            Label10.setCaption(vb::numText(vb::CDbl(t.profit)));
            Label14.setCaption(vb::numText(vb::CDbl(t.quantity)));
            Label18.setCaption(std::to_string(clientRs->RecordCount()));
            for (forms::Label* l : {&Label7, &Label11, &Label15, &Label19}) l->setCaption("100%");
            periodBoxes(*buyRs);
            buyRs->setFilter("");
        } else if (code == 7) {
            clientPeriodRs->setSort("消费合计 desc");
            DataGrid1.setDataSource(clientPeriodRs);
            Text1.setText(position(clientPeriodRs));
            totalsInto(true, clientPeriodRs->RecordCount());
            periodBoxes(*buyPeriodRs);
        }
        analysisCaption = "全库数据";
    }
    Picture1.cls();
    statistic_show();
    DataGrid1.hideColumn("流水号");
}

void statisticFm1::recount_setup() {
    activateGuard = 1;
    if (!isOpen(clientRs) || !hasRows(clientRs) || !hasRows(buyRs)) return;
    // The recount runs first, because begin_setup reads the totals and sorts the list by them.
    clientSum_Count(clientRs, buyRs);
    setScope(1);
    // The saved scope must be set as well, since setupSteps copies it over scopeCode.
    savedClientScope = scopeCode;
    begin_setup();
}

// ===========================================================================
// Turnover and buying frequency
// ===========================================================================

void statisticFm1::turnoverLaunch(void (statisticFm1::*statistic)()) {
    const forms::BusyCursor busy;
    // The purchase lines are queried anew, so a filter or position left by earlier work doesn't
    // narrow the sums. The statistic to run is passed as a member pointer, which lets the four
    // periods share these steps.
    reopen_rs(buyRs, "Select * From buyList ");
    if (!hasRows(buyRs)) return;
    (this->*statistic)();
    Hide();
}

void statisticFm1::month_launch() { turnoverLaunch(&statisticFm1::statistic_monthA); }
void statisticFm1::season_launch() { turnoverLaunch(&statisticFm1::statistic_seasonB); }
void statisticFm1::half_year_launch() { turnoverLaunch(&statisticFm1::statistic_half_yearC); }
void statisticFm1::year_launch() { turnoverLaunch(&statisticFm1::statistic_yearD); }

void statisticFm1::turnover(int period) {
    const auto p = static_cast<analysis::TurnoverPeriod>(period);
    // A line whose month names no month takes the key of the line before it.
    saleRs = analysis::turnoverSums(*buyRs, p, analysis::UnmatchedKey::PreviousLine);
    // The check comes before the window is loaded, because its refresh moves to a row and needs at
    // least one.
    if (saleRs->RecordCount() == 0) {
        forms::MsgBox("无数据！", forms::vbOKOnly, "信息提示");
        return;
    }
    const char* title = analysis::turnoverTitle(p);
    auto* window = dynamic_cast<saleroom_statistic*>(forms::load("saleroom_statistic"));
    // The cast gives null both when the form wasn't loaded and when it is of another type. In
    // either case saleRs already holds the new sums.
    if (!window) return;
    window->Label1.setCaption(title);
    reportTitle = title;
    // A plain show, outside the one-child-window model; the window is
    // refreshed so its chart and grid show the new sums under the new title.
    window->Show();
    window->Fm_Activate_saleroom_statistic();
}

void statisticFm1::statistic_monthA() { turnover(int(analysis::TurnoverPeriod::Month)); }
void statisticFm1::statistic_seasonB() { turnover(int(analysis::TurnoverPeriod::Season)); }
void statisticFm1::statistic_half_yearC() { turnover(int(analysis::TurnoverPeriod::HalfYear)); }
void statisticFm1::statistic_yearD() { turnover(int(analysis::TurnoverPeriod::Year)); }

void statisticFm1::buying_frequency() {
    const forms::BusyCursor busy;
    reopen_rs(buyRs, "Select * From buyList ");
    // No Hide here: buy_FrequenceA hides this window itself, once its result window was shown.
    if (hasRows(buyRs)) buy_FrequenceA();
}

void statisticFm1::buy_FrequenceA() {
    analysis::FrequencyResult r;
    try {
        buyRs->setSort("日期");
        buyRs->MoveLast();
        analysis::FrequencyRules rules;
        // The month of the latest purchase line is the reference.
        rules.referenceKey = analysis::monthKey(vb::textOf(buyRs->Fields("日期").Value()));
        rules.intervals = analysis::IntervalRule::Evaluation;
        rules.latest = analysis::LatestMonth::Calendar;
        rules.clearBeforeCount = false;
        // The shared interval lists go in as input and are replaced by the result further down.
        // Since an exception returns first, a failed run assigns none of the shared results below.
        r = analysis::buyFrequencyAnalysis(*buyRs, rules, intervalClientLists);
    } catch (const std::exception& e) {
        app::showError(e);
        return;
    }
    // The results are taken over in steps because a run can end early with only some of them. A
    // missing part leaves the shared variable as it was.
    if (r.monthClients) monthClientRs = r.monthClients;
    if (!r.anyCustomer) return;
    if (r.frequence) frequenceRs = r.frequence;
    intervalClientLists = r.counts.lists;
    // With no customer counted there is no last one, so the current number is kept.
    if (r.counts.customers > 0) currentClientNo = r.counts.lastCustomer;
    if (!r.monthTable) return;
    monthTableRs = r.monthTable;
    // A month_Table without its rows has nowhere to hold the counts: the run
    // ends there, showing nothing.
    if (monthTableRs->RecordCount() == 0) return;
    // A filter that can't be cleared doesn't stop the result from being shown.
    vb::resumeNext([] { frequenceRs->setFilter(""); });
    if (forms::show("buy_FrequenceFm1")) Hide();
}
