/*
 * Draws the last turnover sums as a 24-bar chart and a grid, with buttons that step through the
 * rows. The shared recordset saleRs is filled before this window is refreshed. The refresh walks
 * it for the chart, binds the grid and shows the position, and the buttons then move that same
 * recordset. Its current row is therefore shared state: the chart loop moves it too, so the
 * refresh ends by placing it on the last row. Printing opens a separate report and leaves the rows
 * as they are.
 */
#include "analysis/saleroom_statistic.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/turnover_common.h"
#include "app/list_window.h"
#include "data/shared_rs.h"
#include "platform/forms/fonts.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using analysis::hasRows;
using analysis::isOpen;

saleroom_statistic::saleroom_statistic() : Form("saleroom_statistic", forms::FormKind::Child) {
    setCaption("营业额统计");
    setDesignSize(11880, 8070);
    const app::StripLayout layout = app::stripLayout(*this, Picture1);
    QHBoxLayout* strip = layout.strip;
    QVBoxLayout* outer = layout.outer;
    Label1.setBackColor(0xC0C0C0);
    Label1.setForeColor(forms::vbBlack);
    Label1.setFont(forms::font("宋体", 10.5, true));
    Label1.setAutoSize(true);
    strip->addWidget(&Label1);
    strip->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(forms::px(120), 0, forms::px(120), 4);
    Frame1.setFont(forms::font("宋体", 9, true));
    auto* left = new QVBoxLayout(&Frame1);
    left->addWidget(&DataGrid1, 1);
    Text1.setFont(forms::font("宋体", 9, true));
    auto* nav = new QHBoxLayout;
    nav->addWidget(new forms::RecordNavigator(Text1, Command1));
    nav->addStretch(1);
    left->addLayout(nav);
    auto* right = new QVBoxLayout(&Frame2);
    right->addWidget(&MSChart1, 1);
    body->addWidget(&Frame1, 2);
    body->addWidget(&Frame2, 3);
    outer->addLayout(body, 1);

    DataGrid1.setAllowUpdate(false);
    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
}

void saleroom_statistic::Fm_Activate_saleroom_statistic() {
    ado::Recordset& rs = *saleRs;
    const forms::BarChart::Hold hold(MSChart1);
    MSChart1.setChartType(forms::BarChart::k2dBar);
    MSChart1.setRowCount(24);
    MSChart1.setColumnCount(1);
    MSChart1.setRow(1);
    const long n = rs.RecordCount();
    // The chart starts 23 rows before the last one. With 30 rows s is 7 and rows 7 to 30 fill the
    // 24 bars; with 10 rows s would be -13, becomes 1, and bars 11 to 24 take the empty branch of
    // the loop.
    long s = n - 23;
    if (s <= 0) s = 1;
    rs.setAbsolutePosition(s);
    for (int i = 1; i <= 24; ++i) {
        MSChart1.setRow(i);
        MSChart1.setColumn(1);
        if (rs.EOF_()) {
            MSChart1.setData(QStringLiteral("0"));
            MSChart1.setRowLabel(QString());
            continue;
        }
        // A period whose lines have no 实付 has no sum: it charts as 0.
        const vb::Variant sum = rs.Fields("营业额").Value();
        MSChart1.setData(sum.isNull() || sum.isEmpty() ? 0.0 : vb::CDbl(sum));
        MSChart1.setRowLabel(QString::fromStdString(vb::textOf(rs.Fields("日期").Value())));
        rs.MoveNext();
    }
    // The loop has run past the last row by now, so without this step there would be no current
    // row for the position text.
    rs.MoveLast();
    DataGrid1.setDataSource(saleRs);
    Text1.setText(forms::positionText(rs));
}

void saleroom_statistic::Command1_Click(int index) {
    if (!isOpen(saleRs)) return;
    ado::Recordset& rs = *saleRs;
    if (rs.RecordCount() == 0) {
        Text1.setText("0");
        return;
    }
    forms::moveRecord(rs, index);
    Text1.setText(forms::positionText(rs));
}

void saleroom_statistic::data_print() {
    if (!hasRows(saleRs)) return;
    // The main window is hidden only when the report opened; the report shows
    // it again as it closes.
    if (!forms::show("print_rs_statistic")) return;
    if (forms::MdiFrame* main = forms::mainFrame(); main && !main->isHidden()) main->Hide();
}

std::string saleroom_statistic::controlText(std::string_view controlName) const {
    if (controlName == "Label1") return Label1.Caption();
    if (controlName == "Text1") return Text1.Text();
    return {};
}
