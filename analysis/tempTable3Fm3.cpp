/*
 * Shows one customer's purchase lines in a grid and draws a three-row summary below it. The hidden
 * labels serve as storage: statisticA writes the sums and shares into them, and statistic_show
 * reads them back to draw. Each activation binds the grid, fills the period boxes, computes,
 * clears the canvas and draws, in that order, since the drawing uses both the boxes and the
 * labels. The opener chooses the customer recordset by the saved scope, rebuilds the lines and
 * sets linesOfPeriod before it loads the window.
 */
#include "analysis/tempTable3Fm3.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/view_common.h"
#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/vb/variant.h"

using namespace app;

// Static because the window is created by its name alone, which leaves no instance or argument to
// carry the value beforehand.
bool tempTable3Fm3::linesOfPeriod = false;

tempTable3Fm3::tempTable3Fm3() : Form("tempTable3Fm3", forms::FormKind::Child) {
    setCaption("某客户购买产品清单");
    setDesignSize(11880, 8070);
    const ListLayout layout = views::periodListLayout(*this, Picture2, DataGrid1, Text2, Text3, Text1, Command1);

    // The summary covers the nine labels, which only hold its texts.
    Label3.setToolTipText("占总消费额比率");
    Label6.setToolTipText("占总差额利润比率");
    Label9.setToolTipText("占总销售量比率");
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9}) {
        l->setParent(&Frame1);
        l->hide();
    }
    auto* frame = new QVBoxLayout(&Frame1);
    frame->setContentsMargins(2, 2, 2, 2);
    // The drawing has to fit in here: the last underline of statistic_show lies at 12 + 4 = 16 and
    // ends at 170, within 180 by 18.
    Picture1.setSize(180, 18);
    frame->addWidget(&Picture1);
    layout.body->addWidget(&Frame1);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void tempTable3Fm3::Form_Load() { Fm_Activate_tempTable3Fm3(); }

void tempTable3Fm3::Fm_Activate_tempTable3Fm3() {
    DataGrid1.setDataSource(oneClientStatRs);
    DataGrid1.hideColumn("流水号");
    Text1.setText(hasRows(oneClientStatRs) ? forms::positionText(*oneClientStatRs) : std::string("0"));
    // The period of a loaded evaluation window; loading one for it would
    // remake its work tables and change scopeCode. Without one, the dates of
    // the first and the last purchase line.
    if (app::dataWindow("statisticFm1")) {
        Text2.setText(app::controlText("statisticFm1", "Text2"));
        Text3.setText(app::controlText("statisticFm1", "Text3"));
    } else {
        // The dates span all of buyList, not just this customer. An aggregate without Group By
        // returns one row even from an empty table, with Null in both columns.
        ado::RecordsetPtr span =
            ado::Recordset::open(dbConnection, "Select Min(日期) As 首日, Max(日期) As 末日 From buyList");
        const bool any = span->RecordCount() > 0;
        Text2.setText(any ? vb::trimmedText(span->Fields("首日").Value()) : std::string());
        Text3.setText(any ? vb::trimmedText(span->Fields("末日").Value()) : std::string());
    }
    statisticA();
    // Clears the previous summary; without this a refresh would draw the new figures over the old
    // ones.
    Picture1.cls();
    statistic_show();
    gridTouched = 0;
}

void tempTable3Fm3::statisticA() {
    // The totals are chosen by linesOfPeriod and not by scopeCode, so a later change of scopeCode
    // does not alter the shares on a refresh.
    views::statisticA(oneClientStatRs, linesOfPeriod, Label2, Label3, Label5, Label6, Label8, Label9);
}

void tempTable3Fm3::statistic_show() {
    std::string customer;
    // The lines all belong to one customer, so any current row will do; if the read fails, the
    // number is simply missing from the drawn text.
    step([&] { customer = fieldText(*oneClientStatRs, "客户编号"); });
    // Value and share are references to the labels, so their captions are read while drawing and
    // statisticA must have run before.
    const struct {
        double y;
        std::string left, caption;
        const forms::Label &value, &share;
    } rows[] = {
        {2, Text2.Text() + "/" + Text3.Text(), "消费合计：", Label2, Label3},
        {7, customer + "号客户" + "/" + currentCompany, "差额利润：", Label5, Label6},
        {12, "购物分析统计", "购买数：", Label8, Label9},
    };
    for (const auto& r : rows) {
        const std::pair<double, std::string> texts[] = {
            {5, r.left}, {100, r.caption}, {120, r.value.Caption()}, {150, r.share.Caption()}};
        for (const auto& [x, text] : texts) {
            // Both coordinates are set for each text, so none depends on where the one before it
            // ended.
            Picture1.setCurrentX(x);
            Picture1.setCurrentY(r.y);
            Picture1.print(forms::qs(text));
        }
        Picture1.setDrawWidth(1);
        // The underline runs only below caption, value and share. For the first row it lies at 2 +
        // 4 = 6, just above the second row at 7.
        Picture1.line(100, r.y + 4, 170, r.y + 4);
    }
}

void tempTable3Fm3::Command1_Click(int index) { navigate(&oneClientStatRs, index, Text1); }

void tempTable3Fm3::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void tempTable3Fm3::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    // The flag is cleared only after the position has been shown; if that fails it stays set and
    // the next row change tries again.
    step([this] {
        views::showRowPosition(*oneClientStatRs, Text1);
        gridTouched = 0;
    });
}

void tempTable3Fm3::data_print() {
    // The period is stored before the report is loaded, so the report can already read it while
    // loading.
    shownStart = vb::Variant(Text2.Text());
    shownEnd = Text3.Text();
    forms::Form* report = forms::load("print_rs_single");
    if (!report) return;
    report->setCaption(Caption());
    report->Show();
}

std::string tempTable3Fm3::controlText(std::string_view name) const {
    if (name == "Caption") return Caption();
    if (name == "Text2") return Text2.Text();
    if (name == "Text3") return Text3.Text();
    if (name == "Label2") return Label2.Caption();
    if (name == "Label5") return Label5.Caption();
    if (name == "Label8") return Label8.Caption();
    return {};
}

void statistic_one_client() {
    // Set ahead of every test, so it is 1 even when the command ends without opening anything.
    activateGuard = 1;
    if (!hasRows(clientRs)) return;
    app::MDIForm1* main = app::mainForm();
    if (!main) return;
    const std::string name = "tempTable3Fm3";
    // Named before anything is tried, so also when the customer has no lines
    // and the window does not open.
    step([&] { currentWindowName = name; });
    std::string active;
    step([&] { active = main->activeChildName(); });
    if (active == name) return;
    // Other commands overwrite scopeCode, as sorting in tempTable2Fm2 does with 6, so the scope
    // saved for the customer list is put back before the switch reads it.
    step([] { scopeCode = savedClientScope; });
    ado::RecordsetPtr customers;
    bool period = false;
    // Chooses both the recordset to read the customer from and the source of his lines. Scope 7
    // means period lines; scope 8 means period lines only while clientPeriodRs is open; an
    // unlisted scope ends the command before anything is rebuilt.
    switch (scopeNumber()) {
    case 1: customers = clientRs; break;
    case 7:
        customers = clientPeriodRs;
        period = true;
        break;
    case 8:
        customers = analysisRs;
        period = isOpen(clientPeriodRs);
        break;
    default: return;
    }
    // The fields below are read from the current row, so the recordset has to stand on one.
    if (!onRow(customers)) return;
    std::string number, company, contact;
    step([&] { number = vb::textOf(customers->Fields("客户编号").Value()); });
    step([&] { company = vb::textOf(customers->Fields("单位名称").Value()); });
    step([&] { contact = vb::textOf(customers->Fields("联系人").Value()); });
    // Needed before loading, because statistic_show draws currentCompany beside the customer
    // number.
    currentCompany = company;
    currentClientNo = number;
    long lines = 0;
    try {
        lines = views::rebuildCustomerLines(number, period, oneClientStatRs, "Select * From  tempTable2");
    } catch (const std::exception& e) {
        app::showError(e);
        return;
    }
    if (lines < 1) return;
    // Must precede the load below: the first activation already computes the shares with it.
    tempTable3Fm3::linesOfPeriod = period;
    step([&] {
        // An instance that is still loaded would keep its old state, so it is closed and the load
        // below makes a new one.
        if (forms::find(name)) main->Fm_Close(name);
    });
    step([&] {
        // The caption is set between loading and showing. Company "A" and contact "B" give "A
        // B购物统计", which data_print later copies to the report.
        if (forms::Form* w = forms::load(name)) w->setCaption(company + "  " + contact + "购物统计");
    });
    step([&] { main->showChild(name); });
    step([&] { main->Fm_Close(active); });
    step([&] { main->Tool_show_control(); });
    step([&] { main->maximizeChild(name); });
}
