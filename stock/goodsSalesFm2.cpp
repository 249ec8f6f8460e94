/*
 * Shows the purchase lines of a single product with their totals, all out of the shared workRs.
 * Two routes lead here: openOneProductSales for other windows and show_one_sale_product for the
 * menu. Both run readOneProductSales first, which refills workRs and sums it, then bring up the
 * window, whose activation sorts and binds that recordset, and last fill the strip and the report
 * globals. The read has to come first, because activation uses workRs without testing that it is
 * open.
 */
#include "stock/goodsSalesFm2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"

using namespace app;

goodsSalesFm2::goodsSalesFm2() : Form("goodsSalesFm2", forms::FormKind::Child) {
    setCaption("某项产品销售显示");
    setDesignSize(11880, 8070);
    const StripLayout layout = stripLayout(*this, Picture1);
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8}) {
        l->setBackColor(0xC0C0C0);
        layout.strip->addWidget(l);
    }
    layout.strip->addStretch(1);
    layout.strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    layout.outer->addWidget(&DataGrid1, 1);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void goodsSalesFm2::Form_Load() { Fm_Activate_goodsSalesFm2(); }

void goodsSalesFm2::Fm_Activate_goodsSalesFm2() {
    // shownStart and shownEnd were taken in the order the query returned, before this sort, and
    // are not changed by it.
    workRs->setSort("日期 desc");
    DataGrid1.setDataSource(workRs);
    for (const char* hidden : {"流水号", "成本", "差额利润"}) DataGrid1.hideColumn(hidden);
    Text1.setText(forms::positionText(*workRs));
    gridTouched = 0;
}

void goodsSalesFm2::Command1_Click(int index) {
    if (!isOpen(workRs)) return;
    if (workRs->RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    // Index 0 to 3 follows the button captions: <<, <, > and >>.
    forms::moveRecord(*workRs, index);
    Text1.setText(forms::positionText(*workRs));
}

// The flag stays set until the next row change or activation puts it back to 0.
void goodsSalesFm2::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void goodsSalesFm2::DataGrid1_RowColChange() {
    step([this] {
        if (workRs->RecordCount() > 0) {
            // A cursor past either end is brought back to the nearest row first, so that the
            // position text is taken on a real row.
            if (workRs->EOF_()) workRs->MoveLast();
            else if (workRs->BOF()) workRs->MoveFirst();
            Text1.setText(forms::positionText(*workRs));
        } else {
            Text1.setText("0/0");
        }
        gridTouched = 0;
    });
}

void goodsSalesFm2::data_print() {
    if (!hasRows(workRs)) return;
    // The report form hides the main window while it is shown.
    showWindow("showprint_rs_temp");
}

// ===========================================================================
// The openers' shared work
// ===========================================================================

bool readOneProductSales(const std::string& productNo, bool fromPeriod, OneProductSales& sums) {
    // The product's lines however they spell its number; the period copy
    // has no index on it.
    const char* table = fromPeriod ? "buyList2" : "buyList";
    const NumberCondition c = numberRowsCondition(dbConnection, table, "产品编号", productNo, !fromPeriod);
    reopen_rs(workRs, std::string("Select * From ") + table + " Where " + c.text, c.params);
    if (workRs->RecordCount() == 0) {
        forms::MsgBox("该产品无销售！", forms::vbOKOnly, "信息提示");
        return false;
    }
    ado::Recordset& rs = *workRs;
    rs.MoveFirst();
    // Reached only when there are lines: a refusal leaves the earlier shownStart and shownEnd,
    // though workRs already holds the empty result.
    shownStart = rs.Fields("日期").Value();
    OneProductSales s;
    const int paid = rs.fieldIndex("实付");
    const int quantity = rs.fieldIndex("数量");
    const long n = rs.RecordCount();
    // A line without 实付 or 数量 adds nothing to its sum.
    auto number = [](const vb::Variant& v) { return v.isNull() ? 0.0 : vb::CDbl(v); };
    vb::Sum turnover, quantities;
    for (long r = 0; r < n; ++r) {
        // Lines with 实付 30, null and 12.5 and 数量 3, 1 and 2 give a turnover of 42.5 and a quantity
        // of 6.
        turnover += number(rs.cell(r, paid));
        quantities += number(rs.cell(r, quantity));
    }
    s.turnover = turnover.value();
    s.quantity = quantities.value();
    rs.MoveLast();
    shownEnd = fieldText(rs, "日期");
    // Assigned last, so an exception on the way leaves the caller's sums as they were.
    sums = s;
    return true;
}

void fillOneProductStrip(goodsSalesFm2& w, const std::string& productNo, const std::string& productName,
                         const OneProductSales& sums) {
    w.setCaption("某项产品销售显示");
    w.Label2.setCaption(productNo);
    w.Label4.setCaption(productName);
    w.Label6.setCaption(vb::numText(sums.quantity));
    w.Label8.setCaption(vb::numText(sums.turnover));
    printTurnover = vb::Variant(sums.turnover);
    printQuantity = sums.quantity;
    reportTitle = productName + "--产品销售清单";
}

bool openOneProductSales(const std::string& productNo, const std::string& productName, bool fromPeriod) {
    OneProductSales sums;
    if (!readOneProductSales(productNo, fromPeriod, sums)) return false;
    // Asked before the load, since afterwards the window exists in either case. A new window has
    // already run its activation through Form_Load; one that was open needs the refresh.
    const bool wasLoaded = forms::find("goodsSalesFm2") != nullptr;
    goodsSalesFm2& w = forms::load<goodsSalesFm2>();
    if (wasLoaded) w.refresh();
    fillOneProductStrip(w, productNo, productName, sums);
    showWindow("goodsSalesFm2");
    return true;
}

void show_one_sale_product() {
    app::MDIForm1* main = app::mainForm();
    if (!main) return;
    std::string active;
    step([&] { active = main->activeChildName(); });
    // With no child window open, or its own window active, there is nothing to ask.
    if (active.empty() || active == "goodsSalesFm2") return;
    if (active != "stockFm1" && active != "statisticFm2") {
        step([] { forms::MsgBox("请看库存显示或看销售显示！", forms::vbOKOnly, "信息提示"); });
        return;
    }
    const int code = scopeNumber();
    ado::RecordsetPtr list;
    bool period = false;
    // Scopes 2 and 3 lead to the lines of buyList, 4 and 9 to those of buyList2. The list chosen
    // here serves only for the test that it has rows; the product comes from currentProductNo.
    switch (code) {
    case 2: list = buyRs; break;
    case 3: list = productRs; break;
    case 4: list = productPeriodRs; period = true; break;
    case 9: list = buyPeriodRs; period = true; break;
    default:
        // A code without a table of sales lines has no sales to show either.
        step([] { forms::MsgBox("该产品无销售！", forms::vbOKOnly, "信息提示"); });
        return;
    }
    if (!hasRows(list)) return;
    OneProductSales sums;
    bool found = false;
    step([&] { found = readOneProductSales(currentProductNo, period, sums); });
    if (!found) return;
    // Named only now that the window opens: a refused drill-down leaves the
    // list on screen as the window the period and sort dialogs refresh.
    step([] { currentWindowName = "goodsSalesFm2"; });
    goodsSalesFm2* w = nullptr;
    // w stays null when no such window comes up; the strip is then left alone, while the remaining
    // steps still run.
    step([&] { w = dynamic_cast<goodsSalesFm2*>(main->showChild("goodsSalesFm2")); });
    step([&] { main->Fm_Close(active); });
    if (w) {
        std::string name;
        // Any line will do for the name, since workRs holds this one product; if the read fails
        // the name stays empty.
        step([&] { name = fieldText(*workRs, "品名"); });
        step([&] { fillOneProductStrip(*w, currentProductNo, name, sums); });
    }
    step([&] { main->Tool_show_control(); });
    step([&] { main->maximizeChild("goodsSalesFm2"); });
}
