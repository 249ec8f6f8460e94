/*
 * Runs the product register: the productTable list on one side, the selected product's fields on
 * the other, and commands to add, stock in, delete, search and open related windows. registerMode
 * steers it: 0 is browsing, 1 an open new entry, 2 a stock-in under way. openEntry and
 * Command4_Click leave mode 0, return_A goes back to it. A new product passes the field check, the
 * duplicate check and the takesRow test before storeNewProduct; a stock-in ends in moveStock.
 * writing_ keeps other commands out while a write lets pending events run.
 */
#include "stock/productRegisterFm1.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <unordered_set>

#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/fonts.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"
#include "stock/stock_CountFm1.h"
#include "stock/stock_common.h"

using namespace app;
using namespace stockutil;

namespace {

// The fields of productTable and product_Bank that the entry fields show, by index.
const char* const kFields[11] = {"日期", "产品编号", "品名", "规格", "产地", "厂家",
                                 "计量单位", "数量", "成本", "折扣", "单价"};
// These are positions in kFields and in the Text2 array alike, so the order of the names, the text
// boxes and these values can only be changed together.
enum { kDate = 0, kNumber = 1, kName = 2, kQuantity = 7, kCost = 8, kPrice = 10 };

constexpr forms::Color kMarkerAdd = forms::RGB(255, 174, 147);
constexpr forms::Color kMarkerBlink = forms::RGB(192, 192, 255);
constexpr forms::Color kMarkerStock = forms::RGB(255, 192, 128);

// A number field of an entry passes when it is not empty, not the text "0"
// and reads as a number ("0.0" and "-3" pass).
bool numberPasses(const std::string& t) { return !t.empty() && t != "0" && vb::IsNumeric(t); }

void info(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, "信息提示"); }

// A flag that is set for a scope.
struct Busy {
    // The destructor sets false rather than the former value, so two of these must not overlap on
    // one flag: the inner one would clear it too early. The handlers that create one first return
    // if writing_ is already set.
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
    bool& flag;
};

// The product numbers in use, as the grids and the import compare them.
std::unordered_set<std::string> usedNumbers() {
    // merge adds the journal's keys to those of the product table; a number found in both counts
    // once.
    std::unordered_set<std::string> used = numberKeysOf(dbConnection, "productTable", "产品编号");
    used.merge(numberKeysOf(dbConnection, "product_Bank", "产品编号"));
    return used;
}

}  // namespace

// ===========================================================================
// Design
// ===========================================================================

productRegisterFm1::productRegisterFm1() : Form("productRegisterFm1", forms::FormKind::Child) {
    setCaption("产品登录（入库）");
    setDesignSize(11880, 8520);

    auto* outer = new QVBoxLayout(this);
    auto* halves = new QHBoxLayout;
    outer->addLayout(halves, 1);

    // ---- the left frame: query bar, grid, position and navigation ----
    QVBoxLayout* leftLayout = nullptr;
    QGroupBox* left = productListFrame(DataGrid1, Text1, Command1, Command3, leftLayout);
    auto* query = new QHBoxLayout;
    query->addWidget(&Label2);
    Text3.setToolTipText("查询入口：产品编号、品名、规格、产地、厂家");
    query->addWidget(&Text3, 1);
    query->addWidget(&Command2);
    // Position 0 puts the query bar above what productListFrame has already placed in the layout.
    leftLayout->insertLayout(0, query);
    halves->addWidget(left, 3);

    // ---- the right frame: title, eleven fields, stock figures, markers, buttons ----
    QVBoxLayout* rightLayout = nullptr;
    QGroupBox* right = recordPanel(Label3, Label1, Text2, Label6, Label7, rightLayout);
    auto* markersRow = new QWidget;
    auto* markers = new QHBoxLayout(markersRow);
    markers->setContentsMargins(0, 0, 0, 0);
    int markerHeight = 0;
    for (forms::Label* l : {&Label4, &Label8}) {
        l->setFont(forms::font("宋体", 10.5));
        l->setAlignment(Qt::AlignCenter);
        markers->addWidget(l);
        // The hint is read after the font is set, and the taller of the two markers decides the
        // height of the row.
        markerHeight = std::max(markerHeight, l->sizeHint().height());
    }
    Label4.setBackColor(kMarkerAdd);
    Label8.setBackColor(kMarkerStock);
    // The bands' row is kept while they are hidden: the fields stay where
    // they are when one appears.
    markersRow->setMinimumHeight(markerHeight);
    rightLayout->addWidget(markersRow);
    auto* buttons = new QHBoxLayout;
    for (forms::CommandButton* b : {&Command8, &Command4, &Command5, &Command6, &Command7}) {
        // A button may narrow to its caption, below the style's usual width:
        // the five share the frame's row at the window's own size.
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        // The width is the caption, the style's frame on both sides and a margin of
        // forms::px(180): a caption of 40 pixels with a frame of 2 gives 44 plus the margin.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame + forms::px(180));
        buttons->addWidget(b);
    }
    rightLayout->addLayout(buttons);
    rightLayout->addStretch(1);
    halves->addWidget(right, 2);

    // ---- the command row under both halves ----
    auto* row = new QHBoxLayout;
    for (forms::CommandButton* b : {&Command9, &Command10, &Command11, &Command12, &Command13, &Command14,
                                    &Command15, &Command16})
        row->addWidget(b);
    row->addStretch(1);
    outer->addLayout(row);

    // ---- events ----
    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    Command10.Click = [this] { Command10_Click(); };
    Command11.Click = [this] { Command11_Click(); };
    Command12.Click = [this] { Command12_Click(); };
    Command13.Click = [this] { Command13_Click(); };
    Command14.Click = [this] { Command14_Click(); };
    Command15.Click = [this] { Command15_Click(); };
    Command16.Click = [this] { Command16_Click(); };
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Text2.on(&forms::TextBox::Change, [this](int i) { Text2_Change(i); });
    Text2.on(&forms::TextBox::GotFocus, [this](int i) { Text2_GotFocus(i); });
    // The key is handed on by reference, so the ring handler can change the key the text box goes
    // on to process.
    Text2.on(&forms::TextBox::KeyDown, [this](int i, int& code, int shift) { Text2_KeyDown(i, code, shift); });
    Text2.on(&forms::TextBox::KeyPress, [this](int i, int& key) { Text2_KeyPress(i, key); });
    Timer2.Tick = [this] { Timer2_Timer(); };
    Timer3.Tick = [this] { Timer3_Timer(); };
}

// ===========================================================================
// Load and activation
// ===========================================================================

void productRegisterFm1::Form_Load() {
    // Only the journal is reopened here; productRs is taken as it stands and is bound to the grid
    // in Form_Activate.
    reopen_rs(productBankRs, "Select * From product_Bank");
    Text3.setText("");
    Label7_Clear();
    registerMode = 0;
    writeFailed = false;
    blinkPhase = 1;
    Label4.hide();
    Label8.hide();
    Timer2.setEnabled(false);
}

void productRegisterFm1::Form_Activate() {
    // Mode 1 lets displayRecord and the grid's row changes fill the fields again after
    // Command10_Click has set mode 2 for the stock list.
    stockListMode = 1;
    if (isOpen(productBankRs)) productBankRs->setFilter("");
    if (isOpen(productRs)) {
        // Each activation drops the filter, so a search made here does not outlast a visit to
        // another window.
        productRs->setFilter("");
        DataGrid1.setDataSource(productRs);
        DataGrid1.hideColumn("流水号");
    }
    clearRecord();
    displayRecord();
    Label7_Clear();
    Label7_show();
    showPosition();
    gridTouched = 0;
}

// ===========================================================================
// Procedures of the entry side
// ===========================================================================

void productRegisterFm1::clearRecord() {
    for (int i = 0; i < 11; ++i) Text2[i].setText("");
    Text2[kDate].setText(todayText());
    // Quantity, cost and price start as "0", which numberPasses rejects, so a new entry cannot be
    // saved before all three have been typed.
    Text2[kQuantity].setText("0");
    Text2[kCost].setText("0");
    Text2[kPrice].setText("0");
}

void productRegisterFm1::displayRecord() {
    // With no current row the fields keep their old text, which is why callers that may meet an
    // empty list run clearRecord first.
    if (stockListMode == 2 || !onRow(productRs)) return;
    for (int i = 0; i < 11; ++i) Text2[i].setText(fieldText(*productRs, kFields[i]));
}

namespace {
// The eleven fields of a new row from the entry fields, as they are written.
RowValues entryValues(forms::ControlArray<forms::TextBox>& Text2) {
    RowValues row;
    for (int i = 0; i < 11; ++i) {
        const std::string t = vb::Trim(Text2[i].Text());
        // Val reads the leading number of a text, so "12.5" becomes 12.5 and an empty text 0. The
        // other fields, the date included, go out as trimmed text.
        if (i == kQuantity || i == kCost || i == kPrice) row.emplace_back(kFields[i], vb::Variant(vb::Val(t)));
        else row.emplace_back(kFields[i], vb::Variant(t));
    }
    return row;
}

// The journal row of a stock-in describes the product whose stock rises: its
// own fields, today's date and the quantity added.
RowValues stockInRow(ado::Recordset& product, double added) {
    RowValues row;
    for (int i = 0; i < 11; ++i) {
        // The row must tell the movement and not the resulting stock: for a product with 20 pieces
        // and 5 added, 数量 is 5 and not 25.
        if (i == kDate) row.emplace_back(kFields[i], vb::Variant::date(vb::Today()));
        else if (i == kQuantity) row.emplace_back(kFields[i], vb::Variant(added));
        else row.emplace_back(kFields[i], product.Fields(kFields[i]).Value());
    }
    return row;
}
}  // namespace

void productRegisterFm1::writeRecord() {
    for (const auto& [field, value] : entryValues(Text2)) productRs->Fields(field) = value;
}

void productRegisterFm1::writeRecord15() {
    // The outcome is left in writeFailed and not returned: callers must look at it before
    // storeNewProduct and clear it once they have reported the failure.
    if (takesRow(productBankRs, entryValues(Text2))) return;
    info("输入数据格式错误或数据类型不匹配！");
    writeFailed = true;
}

bool productRegisterFm1::text2_Check() {
    auto t = [this](int i) { return vb::Trim(Text2[i].Text()); };
    // True means refused. The comma expression shows the message and then yields true, so the
    // first faulty field ends the check and the user sees one message at a time.
    if (t(kDate).empty() || !vb::IsDate(t(kDate))) return info("日期格式错误！"), true;
    // The key is tested rather than the text, so a number that has characters but an empty
    // comparison key is refused as well.
    if (vb::numberKey(t(kNumber)).empty()) return info("请输入‘产品编号’！"), true;
    if (t(kName).empty()) return info("请输入‘品名’！"), true;
    if (!numberPasses(t(kQuantity))) return info("请输入产品‘数量’！"), true;
    if (!numberPasses(t(kCost))) return info("请输入‘成本’！"), true;
    if (!numberPasses(t(kPrice))) return info("请输入‘出售价’！"), true;
    return false;
}

bool productRegisterFm1::text2_Check2() {
    auto t = [this](int i) { return vb::Trim(Text2[i].Text()); };
    // The checks of text2_Check without the quantity: a stock-in asks for its amount later in an
    // input box, and a product whose stock is 0 must still pass.
    if (t(kDate).empty() || !vb::IsDate(t(kDate))) return info("日期格式错误！"), true;
    if (vb::numberKey(t(kNumber)).empty()) return info("请输入‘产品编号’！"), true;
    if (t(kName).empty()) return info("请输入‘品名’！"), true;
    if (!numberPasses(t(kCost))) return info("请输入‘成本’！"), true;
    if (!numberPasses(t(kPrice))) return info("请输入‘出售价’！"), true;
    return false;
}

void productRegisterFm1::Label7_show() {
    if (!onRow(productRs)) return;
    // The three captions are the present stock, the amount added and the stock after it. While
    // nothing is added the first and last agree, for instance 20, 0, 20.
    Label7[0].setCaption(fieldText(*productRs, "数量"));
    Label7[1].setCaption("0");
    Label7[2].setCaption(Label7[0].Caption());
}

void productRegisterFm1::Label7_Clear() {
    for (int i = 0; i < 3; ++i) Label7[i].setCaption("0");
}

void productRegisterFm1::return_A() {
    // The common way back to browsing after a save, a failure or a cancel. The entry fields are
    // not touched here, so a caller that wants the current product shown again calls displayRecord
    // itself.
    registerMode = 0;
    Label4.hide();
    Label8.hide();
    Timer2.setEnabled(false);
    Timer3.setEnabled(false);
    setEntryButtons(true, true, true, true, true, true);
    showPosition();
}

void productRegisterFm1::setEntryButtons(bool navigation, bool stockIn, bool save, bool cancel, bool del,
                                         bool entry) {
    // Only the navigation and the five entry buttons are switched. Command2, Command3 and the
    // lower command row stay enabled, so those handlers that must not run during an entry call
    // refusedWhileEntering themselves.
    for (forms::CommandButton& b : Command1) b.setEnabled(navigation);
    Command4.setEnabled(stockIn);
    Command5.setEnabled(save);
    Command6.setEnabled(cancel);
    Command7.setEnabled(del);
    Command8.setEnabled(entry);
}

void productRegisterFm1::showPosition() {
    if (!isOpen(productRs)) return;
    Text1.setText(forms::positionText(*productRs));
}

// Both tables are searched because a deleted product can still have journal rows under its number,
// and a new product with that number would be mixed up with them.
bool productRegisterFm1::numberUsed(const std::string& number) {
    // Compared as the grids and the import compare numbers.
    for (const char* table : {"productTable", "product_Bank"})
        if (numberStands(dbConnection, table, "产品编号", number)) return true;
    return false;
}

std::int32_t productRegisterFm1::proposedNumber() const {
    // The keys are loaded once, so each candidate costs a set look-up and not a query. With
    // nextProductNo at 100 and the numbers 100 and 101 in use, the result is 102. The search stops
    // at INT32_MAX, and duplicateRefused still tests the number on saving.
    const std::unordered_set<std::string> used = usedNumbers();
    std::int32_t n = nextProductNo;
    while (n < INT32_MAX && used.count(std::to_string(n))) ++n;
    return n;
}

// ===========================================================================
// New product, save, stock-in, cancel, delete
// ===========================================================================

bool productRegisterFm1::refusedWhileEntering() {
    if (registerMode != 1) return false;
    info("正在添加新产品，不能执行此操作！");
    return true;
}

void productRegisterFm1::openEntry() {
    Label3.setCaption("新产品登录");
    Label7_Clear();
    clearRecord();
    Text2[kDate].setText(todayText());
    // Kept beside the field so that storeNewProduct can tell an accepted proposal from a number
    // the user typed.
    proposed_ = std::to_string(proposedNumber());
    Text2[kNumber].setText(proposed_);
    // The entry button stays enabled along with save and cancel: pressed again, it stores this
    // entry and opens the next.
    setEntryButtons(false, false, true, true, false, true);
    if (hasRows(productRs)) Text1.setText(std::to_string(productRs->RecordCount()));
    // Until here the mode is not 1, so Text2_Change ignores the values filled in above and reacts
    // only to what the user types from now on.
    registerMode = 1;
    // The focus comes last, so the field already offers the new-data tooltip.
    step([this] { Text2[kName].SetFocus(); });
}

bool productRegisterFm1::duplicateRefused() {
    if (!numberUsed(vb::Trim(Text2[kNumber].Text()))) return false;
    info("产品编号重复，请重新定义！");
    return true;
}

bool productRegisterFm1::storeNewProduct(const char* failure) {
    const std::string number = vb::Trim(Text2[kNumber].Text());
    // The counter moves on only when the proposed number was kept.
    std::optional<std::int32_t> next;
    // A proposal of 102 that was kept gives 103, even when the counter stood at 100 because 100
    // and 101 were taken. With a typed number next stays empty.
    if (!proposed_.empty() && number == proposed_) next = vb::CLng(vb::Variant(vb::Val(proposed_) + 1));
    try {
        addNewProduct(productBankRs, productRs, counterRs, entryValues(Text2), next);
    } catch (const std::exception& e) {
        showError(e);
        info(failure);
        return false;
    }
    // The counter in memory follows only after addNewProduct has returned without an exception, so
    // after a failure the same number is proposed again.
    if (next) nextProductNo = *next;
    return true;
}

void productRegisterFm1::Command8_Click() {
    if (writing_) return;
    if (registerMode == 2) return;
    Label4.show();
    Timer2.setEnabled(true);
    if (!isOpen(productBankRs)) return;
    if (registerMode == 0) {
        openEntry();
        return;
    }
    // An entry is open: register it, then open the next one at once.
    if (text2_Check()) return;
    if (duplicateRefused()) return;
    // DoEvents below handles waiting clicks, and the flag makes the other commands return at once
    // until this save is over.
    Busy busy(writing_);
    writeRecord15();
    // The events may close this window. The guarded pointer turns null once the object is
    // destroyed, and isLoaded covers a window that was unloaded but still exists.
    QPointer<productRegisterFm1> self(this);
    forms::DoEvents();
    if (!self || !isLoaded()) return;
    if (writeFailed) {
        writeFailed = false;
        info("新产品登录失败！");
        return_A();
        return;
    }
    if (!storeNewProduct("新产品登录失败！")) {
        return_A();
        return;
    }
    showPosition();
    // Back to 0 before the next entry opens, so that Text2_Change does not take the resetting of
    // the quantity field for typing.
    registerMode = 0;
    openEntry();
}

void productRegisterFm1::Command5_Click() {
    if (writing_) return;
    if (!isOpen(productBankRs)) return;
    // While browsing there is nothing to save: nothing is written and nothing said.
    if (registerMode != 1) return;
    if (text2_Check()) return;
    Label4.hide();
    Label8.hide();
    Timer2.setEnabled(false);
    Timer3.setEnabled(false);
    if (duplicateRefused()) return;
    writeRecord15();
    if (writeFailed) {
        writeFailed = false;
        info("登录新产品失败！");
        Label3.setCaption("显示产品数据");
        return_A();
        return;
    }
    if (!storeNewProduct("登录新产品失败！")) {
        Label3.setCaption("显示产品数据");
        return_A();
        return;
    }
    // The resulting stock is read from the current row of productRs and not from the typed text.
    if (onRow(productRs)) Label7[2].setCaption(fieldText(*productRs, "数量"));
    Label3.setCaption("显示产品数据");
    // The window is back in browsing mode before the message appears, with its buttons and markers
    // already reset.
    return_A();
    info("数据已保存！");
}

void productRegisterFm1::Command4_Click() {
    if (writing_) return;
    Label8.show();
    Timer3.setEnabled(true);
    if (!isOpen(productBankRs) || !isOpen(productRs)) return;
    // Puts the mode, the markers and the buttons back. Once registerMode is 2 each return goes
    // through it, apart from the one for a window that has gone.
    auto finish = [this] {
        showPosition();
        return_A();
    };
    if (registerMode != 0) return finish();
    Label3.setCaption("增加库存");
    Text2[kDate].setText(todayText());
    step([this] { Text2[kName].SetFocus(); });
    setEntryButtons(false, false, false, false, false, false);
    // Mode 2 keeps DataGrid1_RowColChange from refilling the fields while the dialogs are open and
    // the stock is being written.
    registerMode = 2;
    if (text2_Check2()) return finish();
    // The stock goes to the product the list stands on.
    if (!onRow(productRs)) return finish();
    const std::string typed = forms::InputBox("请输入产品数量：", "输入数字", "");
    // An empty or non-numeric answer ends the stock-in without a message and with nothing written.
    if (vb::Trim(typed).empty() || !vb::IsNumeric(typed)) return finish();
    // 0 and negative quantities are taken as they are: a negative one is how
    // a stock-in typed too high is corrected.
    const double added = vb::Val(typed);
    if (forms::MsgBox("该产品将增加数：" + typed, forms::vbOKCancel | forms::vbQuestion, "信息提示") != forms::vbOK)
        return finish();
    Text2[kQuantity].setText(typed);

    Busy busy(writing_);
    // The recordset and the row are fixed before the window yields to events, so the write below
    // goes to the product the user confirmed.
    ado::RecordsetPtr product = productRs;
    const ado::Recordset::Bookmark mark = product->getBookmark();
    const RowValues row = stockInRow(*product, added);
    if (!takesRow(productBankRs, row)) {
        info("输入数据格式错误或数据类型不匹配！");
        // Only noted here: the failure is reported after the events have run, in the same branch
        // that handles a lost row.
        writeFailed = true;
    }
    QPointer<productRegisterFm1> self(this);
    forms::DoEvents();
    if (!self || !isLoaded()) return;
    // A click in the grid while the window yielded does not change the product.
    if (!writeFailed && !step([&] { product->setBookmark(mark); })) writeFailed = true;
    if (writeFailed) {
        writeFailed = false;
        info("增加库存失败！");
        return finish();
    }
    try {
        moveStock(productBankRs, row, product, added);
    } catch (const std::exception& e) {
        // A failed move can leave the cursor on another row; the bookmark brings the list back to
        // the product.
        step([&] { product->setBookmark(mark); });
        showError(e);
        info("增加库存失败！");
        return finish();
    }
    Label7[1].setCaption(typed);
    // Read back from the product's row after the move, so the label shows what the table holds and
    // not a sum made here.
    Label7[2].setCaption(fieldText(*product, "数量"));
    // Replaces the typed amount in the quantity field with the product's whole stock.
    displayRecord();
    finish();
}

void productRegisterFm1::Command6_Click() {
    if (writing_) return;
    if (!isOpen(productRs)) return;
    // There is nothing to undo in the tables, because a new entry exists only in the text fields
    // until it is saved.
    clearRecord();
    if (hasRows(productRs)) {
        displayRecord();
        Label7_show();
    }
    Label3.setCaption("产品数据显示");
    return_A();
}

void productRegisterFm1::Command7_Click() {
    if (writing_) return;
    if (registerMode == 1) return info("正在添加新产品，不能执行此操作！");
    if (registerMode == 2) return info("正在追加产品数量，不能执行此操作！");
    if (!onRow(productRs)) return;
    if (forms::MsgBox("确实要删除此记录吗？", forms::vbOKCancel | forms::vbQuestion, "信息提示") != forms::vbOK) return;
    // Only the product's row is deleted. Its rows in product_Bank stay, so usedNumbers still
    // counts the number and it is not proposed again.
    productRs->Delete();
    // A deleted row stays current until the cursor moves, and its fields cannot be read. After the
    // last row the cursor lands at the end and is brought back: deleting row 5 of 5 shows row 4.
    productRs->MoveNext();
    if (productRs->EOF_() && productRs->RecordCount() > 0) productRs->MoveLast();
    clearRecord();
    if (hasRows(productRs)) displayRecord();
    showPosition();
}

// ===========================================================================
// Fields: change, focus, keys; the blinking marker
// ===========================================================================

void productRegisterFm1::Text2_Change(int index) {
    // Only an open entry mirrors its quantity as the amount added; while browsing, displayRecord
    // changes the same field and must not alter the label.
    if (index == kQuantity && registerMode == 1) Label7[1].setCaption(vb::Trim(Text2[kQuantity].Text()));
}

void productRegisterFm1::Text2_GotFocus(int index) {
    // The date and the number, which openEntry fills in by itself, get no prompt. For the other
    // fields it is cleared again when they are entered outside a new entry.
    if (index < 2) return;
    Text2[index].setToolTipText(registerMode == 1 ? "请输入新数据" : "");
}

void productRegisterFm1::Text2_KeyDown(int index, int& keyCode, int shift) { ringKeyDown(Text2, index, keyCode, shift); }

void productRegisterFm1::Text2_KeyPress(int index, int& keyAscii) { ringKeyPress(Text2, index, keyAscii); }

void productRegisterFm1::Timer2_Timer() {
    // Each tick shows one colour and sets the phase for the other, so a full blink takes two
    // ticks. Timer3_Timer keeps its phase in the same blinkPhase.
    if (blinkPhase == 1) {
        Label4.setBackColor(kMarkerBlink);
        blinkPhase = 2;
    } else {
        Label4.setBackColor(kMarkerAdd);
        blinkPhase = 1;
    }
}

void productRegisterFm1::Timer3_Timer() {
    if (blinkPhase == 1) {
        Label8.setBackColor(kMarkerBlink);
        blinkPhase = 2;
    } else {
        Label8.setBackColor(kMarkerStock);
        blinkPhase = 1;
    }
}

// ===========================================================================
// The list side: navigation, row change, query, whole list
// ===========================================================================

void productRegisterFm1::Command1_Click(int index) {
    if (writing_) return;
    if (refusedWhileEntering()) return;
    if (!isOpen(productRs)) return;
    if (productRs->RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    forms::moveRecord(*productRs, index);
    showPosition();
}

void productRegisterFm1::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void productRegisterFm1::DataGrid1_RowColChange() {
    if (!hasRows(productRs)) return;
    // In modes 1 and 2 the fields hold the user's input, which a row change must not overwrite;
    // with stockListMode 2 the register is handing over to the stock list.
    if (registerMode == 1 || registerMode == 2 || stockListMode == 2) return;
    // A row being edited or already deleted is left alone: moving off it or reading its fields
    // here would interfere with the command at work on it, such as Command7_Click between Delete
    // and MoveNext.
    if (productRs->editing() || productRs->currentDeleted()) return;
    if (productRs->BOF()) productRs->MoveFirst();
    else if (productRs->EOF_()) productRs->MoveLast();
    showPosition();
    clearRecord();
    displayRecord();
    Label7_Clear();
    Label7_show();
    gridTouched = 0;
}

void productRegisterFm1::Command2_Click() {
    if (writing_) return;
    if (refusedWhileEntering()) return;
    if (!hasRows(productRs) || Text3.Text().empty()) return;
    try {
        // The filter is set on the shared recordset, so it lasts until something clears it, such
        // as Command3_Click or the next activation.
        productRs->setFilter(productSearchFilter(*productRs, vb::Trim(Text3.Text())));
        showPosition();
        clearRecord();
        displayRecord();
    } catch (const std::exception&) {
        info("日期输入错误，请按 2004-2-1 或 2004-11-21 格式输入！");
    }
}

void productRegisterFm1::Command3_Click() {
    if (writing_) return;
    if (refusedWhileEntering()) return;
    if (!isOpen(productRs)) return;
    productRs->setFilter("");
    if (productRs->RecordCount() > 0) {
        DataGrid1.setDataSource(productRs);
        DataGrid1.hideColumn("流水号");
        showPosition();
    } else {
        Text1.setText("0/0");
    }
}

// ===========================================================================
// The command row: windows opened beside the register, which hides
// ===========================================================================

bool productRegisterFm1::openAndHide(const char* formName) {
    if (!available(formName)) return false;
    if (!showWindow(formName)) return false;
    // Hidden only after the other window is shown, so a refusal leaves the user with the register
    // still on screen.
    Hide();
    return true;
}

void productRegisterFm1::Command9_Click() {
    if (writing_) return;
    if (!isOpen(buyRs)) return;
    // Cleared before the count, or a leftover filter that matches nothing would make the purchases
    // look empty and the command do nothing.
    buyRs->setFilter("");
    if (buyRs->RecordCount() == 0) return;
    openAndHide("statisticFm2");
}

void productRegisterFm1::Command10_Click() {
    if (writing_) return;
    if (refusedWhileEntering()) return;
    if (!isOpen(productRs)) return;
    productRs->setFilter("");
    if (productRs->RecordCount() == 0) return;
    // Asked here although openAndHide asks again: once stockListMode is 2 the register stops
    // showing records until it is activated, so the mode must not change for a window that is
    // unavailable.
    if (!available("stockFm1")) return;
    stockListMode = 2;
    openAndHide("stockFm1");
}

void productRegisterFm1::Command11_Click() {
    if (writing_) return;
    if (refusedWhileEntering()) return;
    if (!hasRows(productBankRs)) return;
    openAndHide("stock_BankFm1");
}

void productRegisterFm1::openStockOut(const char* formName, ado::RecordsetPtr& journal, const char* statement) {
    if (writing_) return;
    if (!hasRows(productRs)) return;
    // Tested before the journal is reopened, so a refused command leaves that shared recordset as
    // it was. journal refers to returnRs, outOfBankRs or noUseRs itself, so the refill is there
    // when the window opens.
    if (!available(formName)) return;
    reopen_rs(journal, statement);
    if (!isOpen(journal)) return;
    openAndHide(formName);
}

void productRegisterFm1::Command14_Click() { openStockOut("stock_ReturnFm1", returnRs, "Select * From return_Bank"); }

void productRegisterFm1::Command15_Click() {
    openStockOut("stock_out_of_BankFm1", outOfBankRs, "Select * From out_of_Bank");
}

void productRegisterFm1::Command16_Click() { openStockOut("stock_no_use_BankFm1", noUseRs, "Select * From no_use_Bank"); }

// ---- stocktaking ----

namespace {
// Shows the sheet's window; one that is loaded already shows the sheet just opened.
bool showSheet(productRegisterFm1& register_) {
    // Has to be read before showWindow, which loads the window and would make the answer true each
    // time.
    const bool wasLoaded = forms::find("stock_CountFm1") != nullptr;
    if (!available("stock_CountFm1") || !showWindow("stock_CountFm1")) return false;
    if (wasLoaded)
        if (auto* w = dynamic_cast<stock_CountFm1*>(forms::find("stock_CountFm1"))) w->Fm_Activate_stock_CountFm1();
    register_.Hide();
    return true;
}
}  // namespace

void productRegisterFm1::Command12_Click() {
    if (writing_) return;
    // Any failure, a missing sheet above all, ends the command without a word.
    stockCountRs = ado::Recordset::create();
    // The new recordset made above is still closed if this fails, so no rows of an earlier sheet
    // remain in stockCountRs.
    if (!step([] { reopen_rs(stockCountRs, "Select * From stock_Count_Bank"); })) return;
    if (!hasRows(stockCountRs)) return;
    showSheet(*this);
}

void productRegisterFm1::Command13_Click() {
    if (writing_) return;
    if (!isOpen(productRs)) return;
    // Without this a search that matched nothing would make the test below take the product table
    // for empty.
    step([] { productRs->setFilter(""); });
    if (!hasRows(productRs)) return;
    bool rows = false;
    try {
        // A failure arrives as an exception and is shown; false means a sheet without rows, and
        // the command then ends with no window opened.
        rows = makeStockCountSheet();
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (!rows) return;
    showSheet(*this);
}
