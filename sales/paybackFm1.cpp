#include "sales/paybackFm1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/errors.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/long_work.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/keys.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"
#include "sales/line_rules.h"
#include "sales/order_ops.h"
#include "sales/rows.h"

using namespace forms;
using vb::Variant;

namespace {

using salesline::storedNumber;

const char* const title = "信息提示";
const char* const msgNoOrder = "无此订单号！";
const char* const msgAskDeleteOrder = "确实要删除该订单吗？";
const char* const msgAskDeleteLine = "确实要删除该记录吗？";
const char* const deleteTitle = "删除提示";
const char* const msgNoProduct = "库存中无此产品";
const char* const msgNoStock = "该产品已无库存！";
const char* const msgOverStock = "超出库存数，该产品现有库存";
const char* const msgQuantity = "请输入数量！";
// The boxes whose number is stored, in the order they are checked, each
// with the word that asks for it.
const std::pair<int, const char*> numberBoxes[] = {
    {8, "请输入单价！"}, {10, msgQuantity}, {11, "请输入应付！"}, {13, "请输入实付！"}};
const char* const msgDate = "请重新输入日期，按 2004-1-1 或 2004-10-10格式输入！";

// The lines grid hides the serial number and the line's cost and margin.
const char* const hiddenLineColumns[] = {"流水号", "成本", "差额利润"};

using ado::hasRows;
using ado::isOpen;
bool onRow(const ado::RecordsetPtr& rs) { return hasRows(rs) && !rs->BOF() && !rs->EOF_(); }


std::string trimmed(const ado::RecordsetPtr& rs, const char* field) {
    return vb::trimmedText(rs->Fields(field).Value());
}

// "errors ignored step by step"
template <class F>
void step(F&& f) {
    vb::resumeNext(std::forward<F>(f));
}

// A step that reads the order's lines from the file: a failure there (the
// file busy, cut short or failing) is shown, once, so that an order is never
// shown without lines that could not be read; the block still goes on.
template <class F>
void readingStep(bool& told, F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const vb::VbError& e) {
        if (!told) app::showError(e);
        told = true;
    }
}

void clearFilter(const ado::RecordsetPtr& rs) {
    if (isOpen(rs) && !rs->Filter().empty()) rs->setFilter("");
}

// fillingEditor is 2 for the length of an action and 1 after it, also when
// the action ends with an error.
struct Filling {
    std::int16_t& flag;
    explicit Filling(std::int16_t& f) : flag(f) { flag = 2; }
    ~Filling() { flag = 1; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- design ----

paybackFm1::paybackFm1() : Form("paybackFm1", FormKind::Child) {
    setCaption("订单维护");
    setDesignSize(11880, 8370);
    layoutControls();
    wireEvents();
}

paybackFm1::~paybackFm1() = default;

void paybackFm1::layoutControls() {
    // The orders and their lines.
    Text1.setToolTipText("输入订单号");
    auto* strip1 = new QHBoxLayout(&Picture1);
    strip1->setContentsMargins(px(120), px(60), px(120), px(60));
    strip1->addWidget(&Label1);
    strip1->addWidget(&Text1, 1);
    strip1->addWidget(&Command6);

    for (DataGrid* g : {&DataGrid2, &DataGrid1}) {
        g->setAllowUpdate(false);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    DataGrid2.setMinimumHeight(px(1800));
    DataGrid1.setMinimumHeight(px(2400));
    Text2.setReadOnly(true);
    Text5.setReadOnly(true);

    auto* lineBar = new QHBoxLayout;
    lineBar->setContentsMargins(0, 0, 0, 0);
    lineBar->addWidget(new RecordNavigator(Text5, Command5));
    lineBar->addStretch(1);
    lineBar->addWidget(&Command2);

    auto* left = new QVBoxLayout(&Frame2);
    left->addWidget(&Picture1);
    left->addWidget(&DataGrid2, 2);
    left->addWidget(new RecordNavigator(Text2, Command1), 0, Qt::AlignLeft);
    left->addWidget(&DataGrid1, 3);
    left->addLayout(lineBar);

    // The line editor.
    Text3.setToolTipText("购买该产品总数");
    Text3.setReadOnly(true);
    // Room for a big shop's totals, so that they show whole and the strip
    // keeps its width from one order to the next.
    const QString bigAmount = QStringLiteral("99999999.99");
    Text3.setFixedWidth(Text3.widthToShow(bigAmount));
    for (Label* l : {&Label5, &Label7}) l->setMinimumWidth(l->fontMetrics().horizontalAdvance(bigAmount));
    // The order and the product's total on one row, the order's totals on
    // the next: in one row they would not fit the window at its own size.
    auto* strip2 = new QVBoxLayout(&Picture2);
    strip2->setContentsMargins(px(120), px(60), px(120), px(60));
    strip2->setSpacing(px(30));
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(&Label3);
    orderRow->addStretch(1);
    orderRow->addWidget(&Text3);
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addWidget(&Label4);
    totalsRow->addWidget(&Label5);
    totalsRow->addSpacing(px(240));
    totalsRow->addWidget(&Label6);
    totalsRow->addWidget(&Label7);
    totalsRow->addStretch(1);
    strip2->addLayout(orderRow);
    strip2->addLayout(totalsRow);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(px(60));
    for (int i = 0; i < 14; ++i) {
        Label2[i].setBorder(true);
        Label2[i].setFixedSize(px(1080), px(270));
        Text4[i].setSelectAllOnFocus(true);
        // Room for a date or a big line's amount; the boxes share what the window has beyond that.
        Text4[i].setMinimumWidth(std::max(Text4[i].widthToShow(QStringLiteral("2004-10-10")), Text4[i].widthToShow(bigAmount)));
        const int row = i % 7, column = (i / 7) * 3;
        boxes->addWidget(&Label2[i], row, column);
        boxes->addWidget(&Text4[i], row, column + 1);
    }
    boxes->addWidget(&UpDown1, 10 % 7, 5);
    boxes->addWidget(&UpDown2, 12 % 7, 5);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(4, 1);
    // A line keeps its order, its customer and its product: moving a line to
    // another of them would leave the stock and the totals of both wrong.
    for (int i = 0; i <= 2; ++i) Text4[i].setLocked(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command3.setMinimumWidth(px(975));
    Command4.setMinimumWidth(px(975));
    buttons->addWidget(&Command3);
    buttons->addWidget(&Command4);

    auto* right = new QVBoxLayout(&Frame1);
    right->addWidget(&Picture2);
    right->addLayout(boxes);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    root->addWidget(&Frame2, 5);
    root->addWidget(&Frame1, 6);

    for (int i = 0; i < 14; ++i) setTabOrder(&Text4[i], &Text4[(i + 1) % 14]);
}

void paybackFm1::wireEvents() {
    // A click acts on the row it picked: the grid reports the click before it
    // moves its recordset, so the action runs once the press is through.
    auto afterPick = [this](void (paybackFm1::*action)()) {
        forms::queueCommand(this, [this, action] { (this->*action)(); });
    };
    Text1.Click = [this] { Text1_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    DataGrid2.Click = [afterPick] { afterPick(&paybackFm1::DataGrid2_Click); };
    DataGrid2.RowColChange = [this] { DataGrid2_RowColChange(); };
    Command1.on(&CommandButton::Click, [this](int index) { Command1_Click(index); });
    DataGrid1.Click = [afterPick] { afterPick(&paybackFm1::DataGrid1_Click); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Command5.on(&CommandButton::Click, [this](int index) { Command5_Click(index); });
    Command2.Click = [this] { Command2_Click(); };
    Text4.on(&TextBox::Change, [this](int index) { Text4_Change(index); });
    Text4.on(&TextBox::GotFocus, [this](int index) { Text4_GotFocus(index); });
    Text4.on(&TextBox::KeyDown, [this](int index, int& keyCode, int shift) { Text4_KeyDown(index, keyCode, shift); });
    Text4.on(&TextBox::KeyPress, [this](int index, int& keyAscii) { Text4_KeyPress(index, keyAscii); });
    UpDown1.UpClick = [this] { UpDown1_UpClick(); };
    UpDown1.DownClick = [this] { UpDown1_DownClick(); };
    UpDown2.UpClick = [this] { UpDown2_UpClick(); };
    UpDown2.DownClick = [this] { UpDown2_DownClick(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
}

// --------------------------------------------------------------- helpers ----

void paybackFm1::bindLines() {
    DataGrid1.setDataSource(oneClientRs);
    for (const char* c : hiddenLineColumns) DataGrid1.hideColumn(std::string(c));
}

void paybackFm1::showOrderPosition() {
    if (isOpen(productClientRs)) Text2.setText(positionText(*productClientRs));
}

void paybackFm1::showLinePosition() {
    if (isOpen(oneClientRs)) Text5.setText(positionText(*oneClientRs));
}

void paybackFm1::sumOrderLines(double& quantity, double& paid) {
    quantity = 0;
    paid = 0;
    if (!hasRows(oneClientRs)) return;
    ado::Recordset& rs = *oneClientRs;
    const int q = rs.fieldIndex("数量"), p = rs.fieldIndex("实付");
    vb::Sum quantities, amounts;
    if (rs.editing() || q < 0 || p < 0) {
        // A move writes the waiting edit first, as it always has; a missing
        // field fails as the field's name says.
        rs.MoveFirst();
        while (!rs.EOF_()) {
            quantities += storedNumber(rs.Fields("数量").Value());
            amounts += storedNumber(rs.Fields("实付").Value());
            rs.MoveNext();
        }
    } else {
        // Read in place: the lines grid need not follow the set through every line.
        for (long r = 0, n = rs.viewCount(); r < n; ++r) {
            quantities += storedNumber(rs.cell(r, q));
            amounts += storedNumber(rs.cell(r, p));
        }
    }
    quantity = quantities.value();
    paid = amounts.value();
    rs.MoveLast();
}

void paybackFm1::showOrderTotals(double quantity, double paid) {
    Label5.setCaption(vb::numText(quantity));
    Label7.setCaption(vb::numText(paid));
}

void paybackFm1::showBoughtOfProduct(const std::string& clientNo, const std::string& productNo) {
    buyRs->setFilter(numberFilter(*buyRs, "客户编号", clientNo) + " And " + numberFilter(*buyRs, "产品编号", productNo));
    vb::Sum bought;
    if (buyRs->RecordCount() > 0) {
        buyRs->MoveFirst();
        while (!buyRs->EOF_()) {
            bought += storedNumber(buyRs->Fields("数量").Value());
            buyRs->MoveNext();
        }
    }
    Text3.setText(vb::numText(bought.value()));
}

bool paybackFm1::showsLine() const {
    return !shownSerial_.isEmpty() && !shownRs_.expired() && shownRs_.lock() == oneClientRs;
}

bool paybackFm1::gotoShownLine() {
    if (!showsLine() || !hasRows(oneClientRs)) return false;
    const int serial = oneClientRs->fieldIndex("流水号");
    if (serial < 0) return false;
    const long n = oneClientRs->viewCount();
    for (long row = 0; row < n; ++row) {
        if (oneClientRs->cell(row, serial) == shownSerial_) {
            if (oneClientRs->currentViewRow() != row) oneClientRs->setCurrentViewRow(row);
            return true;
        }
    }
    return false;
}

void paybackFm1::forgetShownLine() {
    shownRs_.reset();
    shownSerial_ = Variant();
}

namespace {
// The product in productRs (its filter cleared), searched from its first row.
bool findProduct(const std::string& productNo) {
    clearFilter(productRs);
    if (!hasRows(productRs)) return false;
    return findNumber(*productRs, "产品编号", productNo);
}
}  // namespace

bool paybackFm1::findClient(const std::string& clientNo) {
    clearFilter(clientRs);
    if (!hasRows(clientRs)) return false;
    if (findNumber(*clientRs, "客户编号", clientNo)) return true;
    clientRs->MoveLast();
    return false;
}

void paybackFm1::setBusy(bool on) {
    deleting_ = on;
    Frame1.setEnabled(!on);
    Frame2.setEnabled(!on);
}

// ---------------------------------------------------------------- opening ----

void paybackFm1::Form_Load() { Fm_Activate_paybackFm1(); }

void paybackFm1::Form_Unload(int& cancel) {
    // An order half-way through its deletion is finished first.
    if (deleting_) {
        cancel = 1;
        return;
    }
    // The order list and the chosen order's lines were read for this window
    // alone, and every opening reads them again: they go with it, unless the
    // window that takes its place shows them.
    const auto heldByGrids = [this](const ado::RecordsetPtr& rs) {
        return long(DataGrid1.DataSource() == rs) + long(DataGrid2.DataSource() == rs);
    };
    release_rs(productClientRs, heldByGrids(productClientRs));
    release_rs(oneClientRs, heldByGrids(oneClientRs));
}

void paybackFm1::Fm_Activate_paybackFm1() {
    fillingEditor = 2;
    step([&] { openOrderList(); });
    step([&] { reopen_rs(buyRs, "Select * From buyList "); });
    // A click on an order sums what its customer bought of its first line's
    // product from the purchase lines filtered to the customer: their index
    // is made while the window opens, not at the first click.
    step([&] { salesrows::indexByCustomer(buyRs); });
    step([&] { reopen_rs(productRs, "Select * From productTable "); });
    // The empty copy of buyList behind the lines grid until an order is chosen.
    step([&] {
        guard([&] { resetOrderLinesCopy(dbConnection); });
    });
    step([&] {
        reopen_rs(oneClientRs, "Select * From buyList3 ");
        bindLines();
    });
    step([&] { Text1.setText(""); });
    orderChosen = 0;
    forgetShownLine();
    step([&] { record_Clear(); });
    Label5.setCaption("0");
    Label7.setCaption("0");
    Text3.setText("0");
    fillingEditor = 1;
    step([&] { showOrderPosition(); });
    step([&] { showLinePosition(); });
}

// --------------------------------------------------------- the editor ----

void paybackFm1::record_Clear() {
    for (int i = 0; i <= 9; ++i) Text4[i].setText("");
    for (int i = 10; i <= 13; ++i) Text4[i].setText("0");
}

void paybackFm1::record_Display() {
    if (!onRow(oneClientRs)) return;
    ado::Recordset& rs = *oneClientRs;
    auto show = [&](int box, const char* field, bool trim) {
        const Variant v = rs[field].Value();
        Text4[box].setText(trim ? vb::trimmedText(v) : vb::textOf(v));
    };
    show(0, "订单号", true);
    show(1, "客户编号", true);
    show(2, "产品编号", true);
    show(3, "日期", true);
    show(4, "品名", true);
    show(5, "产地", true);
    show(6, "规格", true);
    show(7, "厂家", true);
    show(8, "单价", true);
    show(9, "计量单位", true);
    show(10, "数量", false);
    show(11, "合计", false);
    show(12, "折扣", true);
    show(13, "实付", false);
    shownRs_ = oneClientRs;
    shownSerial_ = rs["流水号"].Value();
    rememberShownTexts();
}

void paybackFm1::rememberShownTexts() {
    for (int i = 0; i < 14; ++i) shownTexts_[size_t(i)] = Text4[i].Text();
}

OrderLineEdit paybackFm1::record_Write() const {
    OrderLineEdit e;
    if (!isOpen(oneClientRs)) return e;
    ado::Recordset& rs = *oneClientRs;
    auto text = [&](const char* field, int box) { return vb::Trim(vb::Left(Text4[box].Text(), rs[field].DefinedSize())); };
    // A box left as shown keeps the stored value, also one it could not show
    // as a number or a date (an empty 单价).
    const auto number = [&](int box) -> std::optional<double> {
        if (leftAsShown(box)) return std::nullopt;
        return vb::Val(Text4[box].Text());
    };
    if (!leftAsShown(3)) e.date = Variant::date(vb::CDate(Variant(vb::Trim(vb::Left(Text4[3].Text(), 10)))));
    e.name = text("品名", 4);
    e.origin = text("产地", 5);
    e.specText = text("规格", 6);
    e.maker = text("厂家", 7);
    e.price = number(8);
    e.unit = text("计量单位", 9);
    e.quantity = number(10);
    // The amounts as the boxes show them: they follow 数量 and 折扣 as those
    // are typed, and an amount typed over them is what was agreed.
    e.total = number(11);
    e.discount = vb::Left(vb::Trim(Text4[12].Text()), rs["折扣"].DefinedSize());
    e.paid = number(13);
    return e;
}

bool paybackFm1::stock_check() {
    const double wanted = vb::Val(Text4[10].Text());
    if (wanted < 0) {
        MsgBox(msgQuantity, vbOKOnly, title);
        return false;
    }
    // A line of nothing takes nothing from the stock.
    if (wanted == 0) return true;
    // The line shown as stored: its product and the quantity it already took.
    if (!showsLine() || !isOpen(oneClientRs)) return false;
    const int serialCol = oneClientRs->fieldIndex("流水号");
    const int productCol = oneClientRs->fieldIndex("产品编号");
    const int quantityCol = oneClientRs->fieldIndex("数量");
    long row = -1;
    for (long r = 0, n = oneClientRs->viewCount(); r < n && row < 0; ++r)
        if (oneClientRs->cell(r, serialCol) == shownSerial_) row = r;
    if (row < 0) return false;
    const std::string productNo = vb::trimmedText(oneClientRs->cell(row, productCol));
    const double taken = storedNumber(oneClientRs->cell(row, quantityCol));

    // A line that takes no more than it holds is corrected whatever the
    // stock: a stock below zero must not pin a wrong price or date.
    if (wanted <= taken) return true;
    const bool found = findProduct(productNo);
    const double stock = found ? storedNumber(productRs->Fields("数量").Value()) : 0;
    if (stock + taken - wanted >= 0) return true;
    if (!found) MsgBox(msgNoProduct, vbOKOnly, title);
    else if (stock <= 0) MsgBox(msgNoStock, vbOKOnly, title);
    else MsgBox(msgOverStock + vb::numText(stock), vbOKOnly, title);
    return false;
}

void paybackFm1::Text4_Change(int index) {
    if (deleting_ || fillingEditor == 2 || !hasRows(oneClientRs) || !showsLine()) return;
    if (index == 10) {
        // No quantity takes stock: 0 (or less) is computed as it stands; 保存 refuses less.
        if (vb::Val(Text4[10].Text()) > 0 && !stock_check()) return;
    } else if (index != 12) {
        // A price typed alone leaves the amounts as they stand: the boxes show
        // what is stored, and an amount agreed before it is kept.
        return;
    }
    const double due = vb::Val(Text4[8].Text()) * vb::Val(Text4[10].Text());
    double paid;
    const std::string d = Text4[12].Text();
    if (d == "0" || d.empty()) {
        Text4[12].setText("100");
        paid = due;
    } else {
        const double v = vb::Val(d);
        if (v <= 0 || v >= 100) Text4[12].setText("100");
        paid = vb::Val(Text4[12].Text()) * due / 100;
    }
    Text4[11].setText(vb::numText(due));
    Text4[13].setText(vb::numText(paid));
}

void paybackFm1::Text4_GotFocus(int index) { Text4[index].selectAll_(); }

void paybackFm1::Text4_KeyDown(int index, int& keyCode, int shift) {
    if (shift != vbCtrlMask) return;
    if (keyCode == vbKeyRight) {
        Text4[(index + 1) % 14].SetFocus();
        keyCode = 0;
    } else if (keyCode == vbKeyLeft) {
        Text4[(index + 13) % 14].SetFocus();
        keyCode = 0;
    }
}

void paybackFm1::Text4_KeyPress(int index, int& keyAscii) {
    if (keyAscii != vbKeyReturn) return;
    Text4[(index + 1) % 14].SetFocus();
    keyAscii = 0;
}

void paybackFm1::UpDown1_UpClick() { Text4[10].setText(vb::numText(vb::Val(Text4[10].Text()) + 1)); }

void paybackFm1::UpDown1_DownClick() {
    Text4[10].setText(vb::numText(vb::Val(Text4[10].Text()) - 1));
    if (vb::Val(Text4[10].Text()) <= 0) Text4[10].setText("0");
}

void paybackFm1::UpDown2_UpClick() {
    Text4[12].setText(vb::numText(vb::Val(Text4[12].Text()) + 1));
    if (vb::Val(Text4[12].Text()) >= 100) Text4[12].setText("100");
}

void paybackFm1::UpDown2_DownClick() {
    Text4[12].setText(vb::numText(vb::Val(Text4[12].Text()) - 1));
    if (vb::Val(Text4[12].Text()) <= 0) Text4[12].setText("0");
}

// ------------------------------------------------------------------ 保存 ----

void paybackFm1::Command3_Click() {
    if (deleting_ || orderChosen == 0 || !hasRows(oneClientRs) || !showsLine()) return;
    Filling filling(fillingEditor);
    // Refused before anything is written.
    if (!leftAsShown(3) && !vb::IsDate(vb::Trim(vb::Left(Text4[3].Text(), 10)))) {
        MsgBox(msgDate, vbOKOnly, title);
        return;
    }
    // A box of letters reads as 0: stored, it would be an amount or a
    // quantity nobody typed, and the stock would move by it.
    for (const auto& [box, message] : numberBoxes)
        if (!leftAsShown(box) && !vb::IsNumeric(vb::Trim(Text4[box].Text()))) {
            MsgBox(message, vbOKOnly, title);
            return;
        }
    // A quantity left as shown takes nothing more from the stock, whatever
    // it is (a return stands as a line below zero).
    if (!leftAsShown(10) && !stock_check()) return;
    if (!gotoShownLine()) return;

    oldQuantity = storedNumber(oneClientRs->Fields("数量").Value());
    currentProductNo = trimmed(oneClientRs, "产品编号");
    currentClientNo = trimmed(oneClientRs, "客户编号");
    const std::string clientNo = currentClientNo, productNo = currentProductNo;
    payback();
    // The boxes show the amounts as they were stored.
    gotoShownLine();
    Text4[11].setText(vb::textOf(oneClientRs->Fields("合计").Value()));
    Text4[12].setText(vb::trimmedText(oneClientRs->Fields("折扣").Value()));
    Text4[13].setText(vb::textOf(oneClientRs->Fields("实付").Value()));
    rememberShownTexts();

    double quantity = 0, paid = 0;
    sumOrderLines(quantity, paid);
    // The grid marks the saved line again: the line the editor shows, which
    // "删除" takes next.
    gotoShownLine();
    showOrderTotals(quantity, paid);
    showBoughtOfProduct(clientNo, productNo);
    fillingEditor = 1;
    MsgBox("总计购物数：" + vb::numText(quantity) + "\r\n" + "总计金额数：" + vb::numText(paid), vbOKOnly, title);
}

void paybackFm1::payback() {
    if (!hasRows(oneClientRs) || !showsLine()) return;
    // The line, its stock and its customer's totals are written together,
    // from what the database holds at that moment.
    const OrderWrite w = saveOrderLine(dbConnection, shownSerial_.integer(), record_Write());
    oldQuantity = w.oldQuantity;
    currentProductNo = w.productNo;
    currentClientNo = w.clientNo;
    showWritten(w);
    if (w.productFound) {
        oldQuantity = 0;
        currentProductNo = "";
    }
}

void paybackFm1::cost_profit_num() {
    std::vector<std::int64_t> written;
    orderClientTotals(dbConnection, currentClientNo, written);
    clearFilter(clientRs);
    if (isOpen(clientRs)) clientRs->Resync(written);
}

void paybackFm1::showWritten(const OrderWrite& w) {
    for (ado::RecordsetPtr* rs : {&oneClientRs, &buyRs})
        if (isOpen(*rs)) (*rs)->Resync(w.lines);
    if (isOpen(productRs)) productRs->Resync(w.products);
    clearFilter(clientRs);
    if (isOpen(clientRs)) clientRs->Resync(w.clients);
    findClient(w.clientNo);
}

// ------------------------------------------------------------------ 删除 ----

void paybackFm1::Command4_Click() {
    if (deleting_ || orderChosen == 0 || !onRow(oneClientRs)) return;
    Filling filling(fillingEditor);
    if (MsgBox(msgAskDeleteLine, vbOKCancel | vbQuestion, deleteTitle) != vbOK) return;
    // The line the lines grid marks, which the arrows move without showing it.
    if (!onRow(oneClientRs)) return;
    const Variant serial = oneClientRs->Fields("流水号").Value();
    const bool shownGoes = showsLine() && serial == shownSerial_;

    // The line goes with its stock given back (whether or not its customer is
    // still there) and its customer's totals, in one write.
    const OrderWrite w = deleteOrderLine(dbConnection, serial.integer());
    oldQuantity = w.oldQuantity;
    currentClientNo = w.clientNo;
    showWritten(w);
    double quantity = 0, paid = 0;
    const bool remain = oneClientRs->RecordCount() > 0;
    if (remain) {
        sumOrderLines(quantity, paid);
    } else {
        // The order number leaves the order list, which shows its first order.
        productClientRs->Forget("订单号 = " + ado::quote(chosenOrder_));
        DataGrid2.setDataSource(productClientRs);
    }
    showBoughtOfProduct(w.clientNo, w.productNo);
    // Nothing can be saved into a line that is gone; another line shown
    // stays in the editor.
    if (shownGoes || !remain) {
        record_Clear();
        forgetShownLine();
    }
    if (!remain) orderChosen = 0;
    showOrderTotals(quantity, paid);
    showLinePosition();
    fillingEditor = 1;
    if (w.clientFound && w.productFound)
        MsgBox("总计购物数：" + vb::numText(quantity) + "\r\n" + "总计金额数：" + vb::numText(paid), vbOKOnly,
               title);
}

// ------------------------------------------------------- orders and lines ----

void paybackFm1::Text1_Click() {
    Text1.setSelStart(0);
    Text1.setSelLength(int(vb::Len(vb::Trim(Text1.Text()))));
}

void paybackFm1::Command6_Click() {
    if (!hasRows(productClientRs)) return;
    // An order number is read as the other numbers are: full-width digits
    // (an input method in full-width mode) and blanks of every kind are no
    // other number; the whole number must match.
    const std::string wanted = vb::Trim(Text1.Text());
    if (vb::numberKey(wanted).empty()) return;
    if (!findNumber(*productClientRs, "订单号", wanted)) {
        productClientRs->MoveLast();
        MsgBox(msgNoOrder, vbOKOnly, title);
    }
    showOrderPosition();
}

void paybackFm1::DataGrid2_RowColChange() {
    try {
        showOrderPosition();
    } catch (...) {
        // The order list's row change ends silently at its first error: the
        // position box keeps what it showed.
    }
}

void paybackFm1::Command1_Click(int index) {
    if (deleting_ || !isOpen(productClientRs)) return;
    if (productClientRs->RecordCount() == 0) {
        Text2.setText("0/0");
        return;
    }
    moveRecord(*productClientRs, index);
    showOrderPosition();
}

void paybackFm1::DataGrid2_Click() {
    if (deleting_) return;
    chooseOrder();
}

void paybackFm1::openOrderList() {
    reopen_rs(productClientRs, kOrderNumbersStatement);
    orderSpellings_ = orderSpellings(*productClientRs);
    if (!orderSpellings_.empty()) reopen_rs(productClientRs, kOneRowPerOrderStatement);
    DataGrid2.setDataSource(productClientRs);
}

std::vector<std::string> paybackFm1::spellingsOf(const std::string& entry) const {
    const auto it = orderSpellings_.find(vb::numberKey(entry));
    return it == orderSpellings_.end() ? std::vector<std::string>{entry} : it->second;
}

void paybackFm1::chooseOrder() {
    fillingEditor = 2;
    bool told = false;
    readingStep(told, [&] { reopen_rs(oneClientRs, "Select * From buyList "); });
    // The entry clicked is the order shown: every spelling of its number.
    chosenOrder_.clear();
    chosenSpellings_.clear();
    step([&] {
        chosenOrder_ = vb::textOf(productClientRs->Fields("订单号").Value());
        chosenSpellings_ = spellingsOf(chosenOrder_);
    });
    step([&] { Label3.setCaption("订单号： " + vb::Trim(chosenOrder_)); });
    readingStep(told, [&] {
        std::string criterion;
        for (const std::string& spelling : chosenSpellings_)
            criterion += (criterion.empty() ? "" : " Or ") + std::string("订单号 = ") + ado::quote(spelling);
        oneClientRs->setFilter(chosenSpellings_.size() == 1 ? criterion : "(" + criterion + ")");
    });
    step([&] { bindLines(); });
    step([&] { showLinePosition(); });
    double quantity = 0, paid = 0;
    step([&] { sumOrderLines(quantity, paid); });
    step([&] { showOrderTotals(quantity, paid); });
    step([&] {
        if (!onRow(oneClientRs)) {
            Text3.setText("0");
            return;
        }
        showBoughtOfProduct(trimmed(oneClientRs, "客户编号"), trimmed(oneClientRs, "产品编号"));
    });
    forgetShownLine();
    step([&] { record_Clear(); });
    step([&] { record_Display(); });
    orderChosen = 1;
    step([&] {
        Text4[10].SetFocus();
        Text4[10].selectAll_();
    });
    fillingEditor = 1;
}

void paybackFm1::DataGrid1_Click() {
    if (deleting_) return;
    showClickedLine();
}

void paybackFm1::showClickedLine() {
    if (!hasRows(oneClientRs) || !onRow(oneClientRs)) return;
    Filling filling(fillingEditor);
    record_Clear();
    record_Display();
    const ado::Recordset::Bookmark mark = oneClientRs->getBookmark();
    double quantity = 0, paid = 0;
    sumOrderLines(quantity, paid);
    oneClientRs->setBookmark(mark);
    showOrderTotals(quantity, paid);
    showBoughtOfProduct(trimmed(oneClientRs, "客户编号"), trimmed(oneClientRs, "产品编号"));
    Text4[10].SetFocus();
    Text4[10].selectAll_();
}

void paybackFm1::DataGrid1_RowColChange() { showLinePosition(); }

void paybackFm1::Command5_Click(int index) {
    if (deleting_ || !isOpen(oneClientRs)) return;
    if (oneClientRs->RecordCount() == 0) {
        Text5.setText("0/0");
        return;
    }
    moveRecord(*oneClientRs, index);
    showLinePosition();
}

// ------------------------------------------------------ 删除整个订单 ----

void paybackFm1::Command2_Click() {
    if (deleting_ || orderChosen == 0 || !hasRows(oneClientRs)) return;
    if (MsgBox(msgAskDeleteOrder, vbOKCancel | vbQuestion, deleteTitle) != vbOK) return;

    struct Busy {
        paybackFm1& w;
        explicit Busy(paybackFm1& f) : w(f) { w.setBusy(true); }
        ~Busy() { w.setBusy(false); }
    } busy(*this);
    const OrderWrite w = deleteOrder(dbConnection, chosenSpellings_);
    // The order leaves the list; its customers' totals no longer count it.
    clearFilter(buyRs);
    showWritten(w);
    showLinePosition();
    if (!w.lines.empty()) productClientRs->Forget("订单号 = " + ado::quote(chosenOrder_));
    DataGrid2.setDataSource(productClientRs);
    if (w.clientFound) currentClientNo = w.clientNo;
    orderChosen = 0;
    // Label3 still names the order just deleted.
    {
        Filling filling(fillingEditor);
        record_Clear();
    }
    forgetShownLine();
    Label5.setCaption("0");
    Label7.setCaption("0");
    Text3.setText("0");
}

// ------------------------------------------------- reached by no command ----

void paybackFm1::search() {
    if (!onRow(buyRs) || !isOpen(productRs)) return;
    findProduct(trimmed(buyRs, "产品编号"));
    Text1.setText(positionText(*productRs));
}

void paybackFm1::rs2_6_refresh() {
    if (!onRow(oneClientRs)) return;
    const std::string order = trimmed(oneClientRs, "订单号");
    Label3.setCaption("订单号： " + order);
    clearFilter(buyRs);
    buyRs->setFilter("订单号 = " + ado::quote(order));
}
