#include "analysis/statisticFm2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <unordered_set>

#include "analysis/tempTable1Fm1.h"
#include "analysis/view_common.h"
#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "app/product_sales.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

using namespace app;

namespace {

const char* const kSumsOfAll =
    "Select Sum(实付) As totalA, Sum(差额利润) As totalB, Sum(数量) As totalC From buyList";
const char* const kSumsOfPeriod =
    "Select Sum(实付) As totalA, Sum(差额利润) As totalB,Sum(数量) As totalC From buyList2";

// The product of the sales data set's current line, as the buyers drill-down
// takes it: the number as stored, the name.
struct SoldProduct {
    std::string number, name;
};

// The sales data set of scopeCode with at least one line, or nullptr (a
// closed or empty set, or a code without sales lines: the drill-down stops
// before touching clientTable3).
ado::RecordsetPtr* salesWithLines() {
    ado::RecordsetPtr* rs = nullptr;
    switch (scopeNumber()) {
    case 2: rs = &buyRs; break;
    case 9: rs = &buyPeriodRs; break;
    default: return nullptr;
    }
    return hasRows(*rs) && onRow(*rs) ? rs : nullptr;
}

// Rebuilds the buyers of the product; false (after saying why, when it failed)
// when there is none to show.
bool rebuildBuyers(const SoldProduct& p) {
    long buyers = 0;
    try {
        buyers = views::rebuildProductBuyers(p.number);
    } catch (const std::exception& e) {
        app::showError(e);
        return false;
    }
    return buyers > 0;
}

void fillBuyers(tempTable1Fm1& w, const SoldProduct& p) {
    w.setCaption("某项产品客户资料");
    w.Label2.setCaption(p.number);
    currentProductNo = p.number;
    w.Label4.setCaption(p.name);
}

}  // namespace

statisticFm2::statisticFm2() : Form("statisticFm2", forms::FormKind::Child) {
    setCaption("产品销售显示");
    setDesignSize(11880, 8070);
    const ListLayout layout = views::periodListLayout(*this, Picture1, DataGrid1, Text2, Text3, Text1, Command1);

    auto* totals = new QHBoxLayout(&Frame1);
    for (forms::Label* value : {&Label5, &Label7, &Label9, &Label11}) {
        value->setBorder(true);
        value->setMinimumWidth(forms::px(1455));
    }
    totals->addStretch(1);
    for (forms::Label* l : {&Label4, &Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11})
        totals->addWidget(l);
    totals->addStretch(1);
    layout.body->addWidget(&Frame1);
    auto* bottom = new QHBoxLayout;
    List1.setFixedSize(forms::px(1215), forms::px(450));
    bottom->addWidget(&List1);
    bottom->addStretch(1);
    bottom->addWidget(&Command3);
    bottom->addWidget(&Command4);
    bottom->addStretch(1);
    layout.body->addLayout(bottom);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

ado::RecordsetPtr* statisticFm2::shown() {
    switch (scopeNumber()) {
    case 2: return &buyRs;
    case 9: return &buyPeriodRs;
    default: return nullptr;
    }
}

void statisticFm2::Form_Load() {
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
    openState = "Open";
    reopen_rs(buyRs, "Select * From buyList");
    scopeCode = vb::Variant(std::int16_t(2));
    savedSalesScope = vb::Variant(std::int16_t(2));
    Fm_Activate_statisticFm2();
}

void statisticFm2::Fm_Activate_statisticFm2() {
    gridTouched = 0;
    scopeCode = savedSalesScope;
    const int code = scopeNumber();
    if (code != 2 && code != 9) {
        closingSteps();
        return;
    }
    sales_Count();
    ado::RecordsetPtr& lines = code == 2 ? buyRs : buyPeriodRs;
    DataGrid1.setDataSource(lines);
    ado::Recordset& rs = *lines;
    // As the position stands now (after a load, "全库显示" or a new period:
    // the first line); the moves below leave the box as it is.
    Text1.setText(forms::positionText(rs));
    if (rs.RecordCount() > 0) {
        // All lines by date; the period's lines in the order of their copy.
        app::showFirstAndLastDates(rs, code == 2, Text2, Text3);
        shownStart = vb::Variant(Text2.Text());
        shownEnd = Text3.Text();
        productFind(rs);
        return;
    }
    Text1.setText("0/0");
    if (code == 2) {
        Text2.setText("0000-0-0");
        Text3.setText("0000-0-0");
        shownStart = vb::Variant(Text2.Text());
        shownEnd = Text3.Text();
    } else {
        // An empty period keeps the dates the last report was given.
        Text2.setText("0000_00_00");
        Text3.setText("0000_0_0");
    }
    closingSteps();
}

void statisticFm2::productFind(ado::Recordset& rs) {
    if (!findNumber(rs, "产品编号", currentProductNo)) {
        rs.MoveLast();
        currentProductNo = fieldText(rs, "产品编号");
    }
    closingSteps();
}

void statisticFm2::closingSteps() {
    DataGrid1.hideColumn("流水号");
    printTurnover = vb::Variant(Label5.Caption());
    printQuantity = vb::Val(Label9.Caption());
}

void statisticFm2::sales_Count() {
    const int code = scopeNumber();
    if (code != 2 && code != 9) return;
    ado::RecordsetPtr sums = ado::Recordset::open(dbConnection, code == 2 ? kSumsOfAll : kSumsOfPeriod);
    double a = 0, b = 0, c = 0;
    if (sums->RecordCount() > 0) {
        a = views::sumValue(sums->Fields("totalA").Value());
        b = views::sumValue(sums->Fields("totalB").Value());
        c = views::sumValue(sums->Fields("totalC").Value());
    }
    Label5.setCaption(views::plain(a));
    Label7.setCaption(views::plain(b));
    Label9.setCaption(views::plain(c));
    // The customers some line names, however either spells the number.
    Label11.setCaption(std::to_string(countNamedByLines(dbConnection, code == 2 ? "clientTable" : "clientTable2",
                                                        "客户编号", code == 2 ? "buyList" : "buyList2", "客户编号")));
}

void statisticFm2::rs2_Count(ado::RecordsetPtr& p) {
    ado::Recordset& rs = *p;
    long customers = 0;
    views::LineSums sums;
    if (rs.RecordCount() > 0) {
        sums = views::sumLines(rs);
        // Every distinct number, in the order first met and as first spelled;
        // the set of keys answers "already listed?" so the count does not
        // grow with lines × customers, and a customer whose lines spell the
        // number two ways is one customer. A blank number names nobody.
        List1.Clear();
        std::unordered_set<std::string> listed;
        QStringList entries;
        const int column = rs.fieldIndex("客户编号");
        if (column < 0) rs.Fields("客户编号");
        const long n = rs.RecordCount();
        std::string text;
        for (long r = 0; r < n; ++r) {
            rs.cellText(r, column, text);
            std::string key = vb::numberKey(text);
            if (!key.empty() && listed.insert(std::move(key)).second) entries.push_back(forms::qs(vb::Trim(text)));
        }
        List1.addItems(entries);
        rs.MoveLast();
        // Counted as the refresh counts them: the stored customers that the
        // lines name, so that a sort, which changes no line, changes no count.
        customers = countNamedByKeys(dbConnection, scopeNumber() == 9 ? "clientTable2" : "clientTable", "客户编号",
                                     listed);
    }
    Label5.setCaption(views::plain(sums.paid));
    Label7.setCaption(views::plain(sums.profit));
    Label9.setCaption(views::plain(sums.quantity));
    Label11.setCaption(std::to_string(customers));
}

// ---- navigation and the grid ----

void statisticFm2::Command1_Click(int index) { navigate(shown(), index, Text1); }

void statisticFm2::DataGrid_rs_move() {
    ado::RecordsetPtr* p = shown();
    if (!p) return;
    ado::Recordset& rs = **p;
    views::showRowPosition(rs, Text1);
    currentProductNo = rs.RecordCount() == 0 ? std::string() : fieldText(rs, "产品编号");
}

void statisticFm2::DataGrid1_Click() {
    gridTouched = vb::vbTrue;
    DataGrid_rs_move();
}

void statisticFm2::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    try {
        const int code = scopeNumber();
        if (code == 2 || code == 9) DataGrid_rs_move();
        gridTouched = 0;
    } catch (const std::exception&) {
        // A row change ends silently; gridTouched stays set.
    }
}

// ---- the toolbar's operations ----

void statisticFm2::Time_AA() {
    setCaption("已销售产品统计");
    scopeCode = vb::Variant(std::int16_t(2));
    buyRs->setFilter("");
    showWindow("timeDefineFm2");
}

void statisticFm2::data_whole_show() {
    buyRs->setFilter("");
    scopeCode = vb::Variant(std::int16_t(2));
    savedSalesScope = vb::Variant(std::int16_t(2));
    openState = "Open";
}

void statisticFm2::data_search() {
    if (!hasRows(buyRs)) return;
    searchScope = 2;
    showWindow("searchFm1");
}

void statisticFm2::data_order() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    sortScope = std::int16_t(scopeNumber());
    showWindow("orderFm1");
}

void statisticFm2::data_print() {
    if (!hasRows(buyRs)) return;
    // The report reads the date boxes and totals of this window while it
    // draws, and hides the main window while it is shown.
    if (scopeNumber() == 2) {
        showWindow("print_rs2");
        return;
    }
    if (!hasRows(buyPeriodRs)) return;
    showWindow("print_rs9");
}

std::string statisticFm2::controlText(std::string_view name) const {
    if (name == "Text2") return Text2.Text();
    if (name == "Text3") return Text3.Text();
    if (name == "Text1") return Text1.Text();
    if (name == "Label5") return Label5.Caption();
    if (name == "Label7") return Label7.Caption();
    if (name == "Label9") return Label9.Caption();
    if (name == "Label11") return Label11.Caption();
    return {};
}

// ---- the drill-downs into the current line's product ----

void statisticFm2::Command3_Click() {
    ado::RecordsetPtr rs;
    bool period = false;
    switch (scopeNumber()) {
    case 2: rs = buyRs; break;
    case 9:
        rs = buyPeriodRs;
        period = true;
        break;
    default: forms::raise(vb::err::InvalidProcedureCall, "没有可显示的销售数据");
    }
    if (!hasRows(rs)) return;
    if (!app::openProductSales(fieldText(*rs, "产品编号"), fieldText(*rs, "品名"), period)) return;
    // This window stays loaded with its data set, current line and totals;
    // currentWindowName and the toolbar stay as they were.
    Hide();
}

void statisticFm2::Command4_Click() {
    views::SizePointer pointer(this);
    ado::RecordsetPtr* rs = salesWithLines();
    if (!rs) return;
    Text1.setText(forms::positionText(**rs));
    const SoldProduct p{views::storedText(**rs, "产品编号"), views::storedText(**rs, "品名")};
    if (!rebuildBuyers(p)) return;
    const bool wasLoaded = forms::find("tempTable1Fm1") != nullptr;
    tempTable1Fm1& w = forms::load<tempTable1Fm1>();
    if (wasLoaded) w.refresh();
    fillBuyers(w, p);
    showWindow("tempTable1Fm1");
    Hide();
}

void show_product_client() {
    app::MDIForm1* main = app::mainForm();
    if (!main) return;
    std::string active;
    step([&] { active = main->activeChildName(); });
    if (active.empty() || active == "tempTable1Fm1") return;
    if (active != "statisticFm2") {
        step([] { forms::MsgBox("请先看销售显示！", forms::vbOKOnly, "信息提示"); });
        return;
    }
    SoldProduct p;
    {
        views::SizePointer pointer(main);
        ado::RecordsetPtr* rs = salesWithLines();
        if (!rs) return;
        if (!step([&] { p = {views::storedText(**rs, "产品编号"), views::storedText(**rs, "品名")}; })) return;
        if (!rebuildBuyers(p)) return;
    }
    // Named only now that the window opens: a refused drill-down leaves the
    // list on screen as the window the period and sort dialogs refresh.
    const std::string name = "tempTable1Fm1";
    step([&] { currentWindowName = name; });
    // Loaded afresh, so that its load shows the buyers just rebuilt.
    step([&] {
        if (forms::find(name)) main->Fm_Close(name);
    });
    tempTable1Fm1* w = nullptr;
    step([&] { w = dynamic_cast<tempTable1Fm1*>(main->showChild(name)); });
    step([&] { main->Fm_Close(active); });
    if (w) step([&] { fillBuyers(*w, p); });
    step([&] { main->Tool_show_control(); });
    step([&] { main->maximizeChild(name); });
}
