#include "stock/stock_out.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/fonts.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using namespace app;
using namespace stockutil;

namespace stockout {

// ===========================================================================
// The kinds
// ===========================================================================

namespace {

const KindInfo kKinds[] = {
    {Kind::Return, "产品退货", "stock_ReturnFm1", "退货", "stock_ReturnFm3", "退货数量", "退 货 款", "退货款",
     "退货数已超出现有销售库存数：", "请输入退货数量！", "确认该产品退货及退货数量吗？", false, false,
     {"stock_ReturnFm2", "产品退货表显示", "Select * From return_Bank", &returnRs, &returnPeriodRs, 18, 19,
      "产 品 退 货 表", "showprint_rs18", "showprint_rs19", "品名"}},
    {Kind::Transfer, "产品调拨", "stock_out_of_BankFm1", "调拨", "stock_out_of_BankFm3", "调拨数量", "合计金额",
     "合计金额", "产品调拨数已超出现有销售库存数：", "请输入产品调拨数量！", "确认该产品调拨及调拨数量吗？", true,
     false,
     {"stock_out_of_BankFm2", "产品调拨表显示", "Select * From out_of_Bank", &outOfBankRs, &outOfBankPeriodRs, 23, 24,
      "产 品 调 拨 表", "showprint_rs23", "showprint_rs24", "品名"}},
    {Kind::Scrap, "产品报废", "stock_no_use_BankFm1", "报废", "stock_no_use_BankFm3", "报废数量", "亏损金额", "亏损金额",
     "产品报废数已超出现有销售库存数：", "请输入报废数量！", "确认该产品报废及报废数量吗？", true, true,
     {"stock_no_use_BankFm2", "产品报废表显示", "Select * From no_use_Bank", &noUseRs, &noUsePeriodRs, 20, 21,
      "产 品 报 废 表", "showprint_rs20", "showprint_rs21", "品名"}},
};

const JournalInfo kStockIn = {"stock_BankFm1", "产品入库明细显示", "Select * From product_Bank", &productBankRs,
                              &productBankPeriodRs, 15, 16, "产 品 入 库 清 单", "showprint_rs15", "showprint_rs16",
                              "日期"};

void say(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, "信息提示"); }

// A number field of the current product; an empty one counts as 0.
double productNumber(const char* field) {
    const vb::Variant v = productRs->Fields(field).Value();
    return v.isNull() || v.isEmpty() ? 0.0 : vb::Val(vb::textOf(v));
}

}  // namespace

const KindInfo& kindInfo(Kind kind) { return kKinds[static_cast<int>(kind)]; }
const JournalInfo& stockInJournal() { return kStockIn; }

// ===========================================================================
// The journal window
// ===========================================================================

JournalWindow::JournalWindow(const JournalInfo& info) : Form(info.form, forms::FormKind::Child), info_(info) {
    setCaption(info.caption);
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    layout.strip->addStretch(1);
    addPeriodBoxes(*layout.strip, Text2, Text3);
    layout.strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    body_ = layout.body;

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Text2.Change = [this] { Text2_Change(); };
    Text3.Change = [this] { Text3_Change(); };
}

ado::RecordsetPtr* JournalWindow::shown() const {
    const int c = scopeNumber();
    if (c == info_.wholeCode) return info_.whole;
    if (c == info_.periodCode) return info_.period;
    return nullptr;
}

void JournalWindow::Form_Load() {
    openState = "Open";
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
    reopen_rs(*info_.whole, info_.statement);
    (*info_.whole)->setSort("日期");
    scopeCode = vb::Variant(std::int16_t(info_.wholeCode));
    rangeStart = vb::Variant("");
    rangeEnd = "";
    Fm_Activate();
}

void JournalWindow::Fm_Activate() {
    const int c = scopeNumber();
    // Binding and the date lookup move the rows; only a click arms the
    // position box's update.
    gridTouched = 0;
    if (c == info_.wholeCode) {
        ado::RecordsetPtr& rs = *info_.whole;
        DataGrid1.setDataSource(rs);
        // The position is the one before the date lookup moves to the last row.
        Text1.setText(forms::positionText(*rs));
        if (rs->RecordCount() <= 0) {
            Text1.setText("0/0");
            Text2.setText("0000-0-0");
            Text3.setText("0000-0-0");
        } else {
            showFirstAndLastDates(*rs, true, Text2, Text3);
        }
    } else if (c == info_.periodCode) {
        ado::RecordsetPtr& rs = *info_.period;
        DataGrid1.setDataSource(rs);
        showPosition(Text1, rs);
        Text2.setText(vb::textOf(rangeStart));
        Text3.setText(rangeEnd);
    }
    journalStart = vb::Variant(Text2.Text());
    journalEnd = Text3.Text();
    DataGrid1.hideColumn("流水号");
    gridTouched = 0;
}

void JournalWindow::Command1_Click(int index) { navigate(shown(), index, Text1); }

void JournalWindow::DataGrid1_Click() {
    gridTouched = vb::vbTrue;
    ado::RecordsetPtr* p = shown();
    if (p && hasRows(*p)) Text1.setText(forms::positionText(**p));
}

void JournalWindow::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    // The click came before the move: the box follows the row the click chose.
    step([this] {
        ado::RecordsetPtr* p = shown();
        if (!p) return;
        showRowPosition(**p, Text1);
        if ((*p)->RecordCount() > 0) gridTouched = 0;
    });
}

void JournalWindow::Text2_Change() { journalStart = vb::Variant(Text2.Text()); }

void JournalWindow::Text3_Change() { journalEnd = Text3.Text(); }

void JournalWindow::Time_AA() {
    scopeCode = vb::Variant(std::int16_t(info_.wholeCode));
    showWindow("timeDefineFm2");
}

void JournalWindow::data_whole_show() {
    ado::RecordsetPtr& rs = *info_.whole;
    if (!isOpen(rs)) return;
    scopeCode = vb::Variant(std::int16_t(info_.wholeCode));
    rs->setFilter("");
    if (rs->RecordCount() > 0) rs->setSort(info_.wholeShowSort);
    else Text1.setText("0/0");
}

void JournalWindow::data_search() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    searchScope = std::int16_t(scopeNumber());
    showWindow("searchFm1");
}

void JournalWindow::data_order() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    sortScope = std::int16_t(scopeNumber());
    showWindow("orderFm1");
}

void JournalWindow::data_print() {
    reportTitle = info_.reportTitle;
    const int c = scopeNumber();
    // The report form hides the main window while it is shown; an empty
    // journal opens an empty preview.
    if (c == info_.wholeCode) showWindow(info_.wholeReport);
    else if (c == info_.periodCode) showWindow(info_.periodReport);
}

// ===========================================================================
// The entry window
// ===========================================================================

namespace {
// Holds a flag for a scope: the list moves without the panel following each step.
struct Quiet {
    explicit Quiet(bool& f) : flag(f) { flag = true; }
    ~Quiet() { flag = false; }
    bool& flag;
};

// The fields of productTable the panel shows, by box.
const char* const kPanel[11] = {"日期", "产品编号", "品名", "规格", "产地", "厂家",
                                "计量单位", "数量", "成本", "折扣", "单价"};
enum { kDate = 0, kQuantity = 7, kCost = 8, kDiscount = 9, kPrice = 10 };
}  // namespace

EntryWindow::EntryWindow(Kind kind)
    : Form(kindInfo(kind).entryForm, forms::FormKind::Child), info_(kindInfo(kind)) {
    setCaption(info_.caption);
    setDesignSize(11880, 8070);
    Label3.setCaption(info_.caption);
    Command5.setCaption(info_.action);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(&Label2);
    top->addWidget(&Text4, 1);
    top->addWidget(&Command2);
    top->addStretch(1);
    addPeriodBoxes(*top, Text1, Text3);
    outer->addLayout(top);
    auto* halves = new QHBoxLayout;
    outer->addLayout(halves, 1);

    QVBoxLayout* leftLayout = nullptr;
    QGroupBox* left = productListFrame(DataGrid1, Text5, Command1, Command3, leftLayout);
    leftLayout->insertWidget(0, &Label4);
    halves->addWidget(left, 3);

    QVBoxLayout* rightLayout = nullptr;
    QGroupBox* right = recordPanel(Label3, Label1, Text2, Label6, Label7, rightLayout);
    rightLayout->addWidget(&Command5);
    rightLayout->addStretch(1);
    halves->addWidget(right, 2);

    Text3.setToolTipText("时间显示");
    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Text1.Change = [this] { Text1_Change(); };
    Text3.Change = [this] { Text3_Change(); };
    Text4.GotFocus = [this] { Text4_GotFocus(); };
    Text2.on(&forms::TextBox::Change, [this](int i) { Text2_Change(i); });
    Text2.on(&forms::TextBox::KeyDown, [this](int i, int& code, int shift) { Text2_KeyDown(i, code, shift); });
    Text2.on(&forms::TextBox::KeyPress, [this](int i, int& key) { Text2_KeyPress(i, key); });
}

void EntryWindow::Form_Load() {
    openState = "Open";
    Text1.setText("");
    Text3.setText("");
    Text4.setText("");
    productRs->setFilter("");
    productRs->setSort("日期");
    scopeCode = vb::Variant(std::int16_t(3));
    Fm_Activate();
    rangeStart = vb::Variant("");
    rangeEnd = "";
}

void EntryWindow::Form_Unload(int& /*cancel*/) {
    // An open quantity dialog goes with its window, as its 取消 does.
    if (QuantityDialog* d = openDialog()) d->Unload();
}

void EntryWindow::Fm_Activate() {
    if (openState == "Close") {
        openState = "Open";
        return;
    }
    {
        Quiet quiet(refreshing_);
        DataGrid1.setDataSource(productRs);
        DataGrid1.hideColumn("流水号");
        // The position from before the date lookup moves to the last row.
        showPosition(Text5, productRs);
        if (productRs->RecordCount() == 0) {
            Text1.setText("0000-0-0");
            Text3.setText("0000-0-0");
        } else {
            showFirstAndLastDates(*productRs, true, Text1, Text3);
        }
    }
    if (hasRows(productRs)) {
        followProduct();
    } else {
        clearRecord();
        for (int i = 0; i < 3; ++i) Label7[i].setCaption("0");
    }
    journalStart = vb::Variant(Text1.Text());
    journalEnd = Text3.Text();
    gridTouched = 0;
}

void EntryWindow::clearRecord() {
    for (int i = 0; i < 11; ++i) Text2[i].setText("");
    Text2[kDate].setText(todayText());
    for (int i : {kQuantity, kCost, kDiscount}) Text2[i].setText("0");
}

void EntryWindow::displayRecord() {
    if (!hasRows(productRs)) return;
    if (productRs->EOF_()) productRs->MoveLast();
    else if (productRs->BOF()) productRs->MoveFirst();
    if (!onRow(productRs)) return;
    for (int i = 0; i < 11; ++i) {
        if (i == kDate) continue;  // the date box always shows today
        if (i == kQuantity || i == kCost || i == kPrice) {
            const vb::Variant v = productRs->Fields(kPanel[i]).Value();
            Text2[i].setText(v.isNull() || v.isEmpty() ? "" : vb::numText(vb::CDbl(v)));
        } else {
            Text2[i].setText(fieldText(*productRs, kPanel[i]));
        }
    }
}

void EntryWindow::followProduct() {
    if (onRow(productRs)) {
        clearRecord();
        displayRecord();
        const std::string stock = fieldText(*productRs, "数量");
        Label7[0].setCaption(stock);
        Label7[1].setCaption("0");
        Label7[2].setCaption(stock);
    }
    // With no row (a search that found nothing) the panel keeps its product;
    // the action button opens nothing then.
    if (QuantityDialog* d = openDialog()) d->quantityStep();
}

QuantityDialog* EntryWindow::openDialog() const {
    auto* d = dynamic_cast<QuantityDialog*>(forms::find(info_.dialogForm));
    return d && d->isLoaded() ? d : nullptr;
}

bool EntryWindow::writeProductFields(RowValues& row, std::string& why) {
    // The row takes what the panel holds, typed values included; only
    // 产品编号 stays the number of the product whose stock falls, so the
    // journal never names another product than the one that moved.
    RowValues fields;
    try {
        fields.emplace_back("日期", vb::Variant(vb::Trim(Text2[kDate].Text())));
        fields.emplace_back("产品编号", vb::Variant(fieldText(*productRs, "产品编号")));
        for (int i = 2; i <= 6; ++i) fields.emplace_back(kPanel[i], vb::Variant(vb::Trim(Text2[i].Text())));
        fields.emplace_back("成本", vb::Variant(vb::Val(Text2[kCost].Text())));
    } catch (const std::exception& e) {
        why = describe(e);
    }
    if (why.empty() && !takesRow(*info_.journal.whole, fields, &why)) {
        if (why.empty()) why = "输入数据格式错误或数据类型不匹配！";
    }
    if (!why.empty()) {
        if (info_.writeSaysFailure) say("输入数据格式错误或数据类型不匹配！");
        return false;
    }
    row.insert(row.end(), fields.begin(), fields.end());
    return true;
}

void EntryWindow::Command1_Click(int index) {
    if (!isOpen(productRs)) return;
    if (productRs->RecordCount() == 0) {
        Text5.setText("0/0");
        return;
    }
    gridTouched = vb::vbTrue;
    forms::moveRecord(*productRs, index);
    Text5.setText(forms::positionText(*productRs));
    // A move that stays on its row ("<" on the first) shows the row all the same.
    if (gridTouched != 0) DataGrid1_RowColChange();
}

void EntryWindow::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void EntryWindow::DataGrid1_RowColChange() {
    if (refreshing_ || !isOpen(productRs)) return;
    // The panel follows every change of the current row (keyboard, search,
    // sort, 全库显示 too), so the journal row and the stock change always
    // concern the product shown; the position box follows a click or a
    // record button.
    if (gridTouched != 0) {
        step([this] {
            showRowPosition(*productRs, Text5);
            if (productRs->RecordCount() > 0) gridTouched = 0;
        });
    }
    step([this] { followProduct(); });
}

void EntryWindow::Command2_Click() {
    if (!isOpen(productRs)) return;
    // The panel follows the product the search ends on, not the first row
    // that clearing the old filter passes through.
    std::exception_ptr failure;
    {
        Quiet quiet(refreshing_);
        productRs->setFilter("");
        if (productRs->RecordCount() > 0 && !Text4.Text().empty()) {
            try {
                productRs->setFilter(productSearchFilter(*productRs, vb::Trim(Text4.Text())));
            } catch (const std::exception&) {
                failure = std::current_exception();
                step([] { productRs->setFilter(""); });
            }
        }
    }
    if (!failure) return followProduct();
    step([this] { followProduct(); });
    if (info_.searchShowsError) std::rethrow_exception(failure);
    forms::MsgBox("日期输入错误，请按 2004-2-1 或 2004-11-21 格式输入！", forms::vbOKOnly, "信息提示");
}

void EntryWindow::Command3_Click() {
    if (!isOpen(productRs)) return;
    scopeCode = vb::Variant(std::int16_t(3));
    productRs->setFilter("");
    if (productRs->RecordCount() == 0) Text5.setText("0/0");
}

void EntryWindow::Command5_Click() {
    if (!hasRows(productRs)) return;
    // One dialog: a second click brings it forward with what is typed in it.
    showWindow(info_.dialogForm);
}

void EntryWindow::data_order() {
    if (!hasRows(productRs)) return;
    sortScope = 3;
    showWindow("orderFm1");
}

void EntryWindow::Text1_Change() { journalStart = vb::Variant(Text1.Text()); }

void EntryWindow::Text3_Change() { journalEnd = Text3.Text(); }

void EntryWindow::Text2_Change(int index) {
    // The date box always shows today, whatever is typed.
    if (index == kDate) Text2[kDate].setText(todayText());
}

void EntryWindow::Text2_KeyDown(int index, int& keyCode, int shift) { ringKeyDown(Text2, index, keyCode, shift); }

void EntryWindow::Text2_KeyPress(int index, int& keyAscii) { ringKeyPress(Text2, index, keyAscii); }

void EntryWindow::Text4_GotFocus() {
    Text4.setSelStart(0);
    Text4.setSelLength(int(vb::Len(vb::Trim(Text4.Text()))));
}

// ===========================================================================
// The quantity dialog
// ===========================================================================

QuantityDialog::QuantityDialog(Kind kind)
    : Form(kindInfo(kind).dialogForm, forms::FormKind::TopLevel), info_(kindInfo(kind)) {
    setCaption(info_.caption);
    setDesignSize(6390, 2865);
    setFixedBorder(true);
    Label5[0].setCaption(info_.quantityLabel);
    Label5[1].setCaption(info_.amountLabel);
    Label5[2].setCaption("说    明");

    auto* outer = new QVBoxLayout(this);
    auto* boxes = new QGridLayout(&Picture5);
    for (int i = 0; i < 3; ++i) {
        boxes->addWidget(&Label5[i], i, 0);
        boxes->addWidget(&Text6[i], i, 1);
    }
    outer->addWidget(&Picture5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command1);
    buttons->addWidget(&Command2);
    outer->addLayout(buttons);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Text6.on(&forms::TextBox::Change, [this](int i) { Text6_Change(i); });
    Text6.on(&forms::TextBox::GotFocus, [this](int i) { Text6_GotFocus(i); });
}

EntryWindow* QuantityDialog::entry() const { return dynamic_cast<EntryWindow*>(forms::find(info_.entryForm)); }

void QuantityDialog::Form_Load() {
    // Setting the quantity runs the quantity step once with 0.
    Text6[0].setText("0");
    Text6[1].setText("0");
    Text6[2].setText("");
}

void QuantityDialog::Form_Unload(int& /*cancel*/) { openState = "Close"; }

void QuantityDialog::Text6_Change(int index) {
    if (index == 0) quantityStep();
}

void QuantityDialog::refuseAbove(double stock) {
    const std::string s = vb::numText(stock);
    forms::MsgBox(info_.limitMessage + s, forms::vbOKOnly, "信息提示");
    Text6[0].setText(s);
}

void QuantityDialog::quantityStep() {
    if (!onRow(productRs)) return;
    double q = vb::Val(Text6[0].Text());
    const double stock = productNumber("数量");
    if (q > stock) {
        refuseAbove(stock);  // runs this step again with the stock
        q = vb::Val(Text6[0].Text());
    }
    if (EntryWindow* e = entry()) e->Label7[1].setCaption(q == 0 ? "0" : vb::numText(-q));
    // A typed amount gives way to the amount of the new quantity.
    Text6[1].setText(vb::numText(productNumber("成本") * q));
}

void QuantityDialog::Text6_GotFocus(int index) {
    Text6[index].setSelStart(0);
    const std::string t = Text6[index].Text();
    Text6[index].setSelLength(int(vb::Len(index == 2 ? vb::Trim(t) : t)));
}

void QuantityDialog::writeQuantityFields(RowValues& row) {
    row.emplace_back("数量", vb::Variant(vb::Val(Text6[0].Text())));
    row.emplace_back(info_.amountField, vb::Variant(vb::Val(Text6[1].Text())));
    row.emplace_back("说明", vb::Variant(vb::Trim(Text6[2].Text())));
}

void QuantityDialog::Command1_Click() {
    ado::RecordsetPtr journal = *info_.journal.whole;
    if (!isOpen(journal)) return;
    const double q = vb::Val(Text6[0].Text());
    // A negative quantity is taken as typed: it raises the stock (a return
    // of goods booked as a stock-out corrected, say). Only none is refused.
    if (q == 0) {
        say(info_.zeroMessage);
        return;
    }
    if (forms::MsgBox(info_.question, forms::vbOKCancel | forms::vbQuestion, "信息提示") != forms::vbOK) return;
    EntryWindow* e = entry();
    if (!e || !onRow(productRs)) return;
    RowValues row;
    std::string why;
    if (!e->writeProductFields(row, why)) {
        if (!info_.writeSaysFailure) say(why);
        return;
    }
    writeQuantityFields(row);
    StockMove moved;
    try {
        moved = moveStock(journal, row, productRs, -q, true);
    } catch (const std::exception& ex) {
        e->displayRecord();
        say(describe(ex));
        return;
    }
    if (!moved.written) {
        // The stock stored now is below the quantity: the product shows it,
        // and the quantity is set to it.
        step([] { productRs->Resync(); });
        e->displayRecord();
        refuseAbove(moved.stock);
        return;
    }
    e->Label7[2].setCaption(vb::numText(moved.stock));
    e->displayRecord();
    Unload();
}

void QuantityDialog::Command2_Click() { Unload(); }

}  // namespace stockout
