/*
 * Runs the customer card: a list of customers beside seventeen entry fields for the current one.
 * The shared recordset clientRs is the source of both, and moving in the grid refills the fields.
 * addingMode tells whether the fields hold a new customer or a stored one, and fieldsChanged
 * whether the user typed in them; together they decide what the add and save buttons do. Texts the
 * form sets itself go through filling, so that they do not count as typing. Nothing typed reaches
 * clientRs before a save, which is why cancelling only has to show the stored row again.
 */
#include "sales/dataInputFm1.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <unordered_set>

#include "app/errors.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/fonts.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"
#include "sales/customer_ops.h"

using namespace forms;

namespace {

const char* const title = "信息提示";

// The messages of the card.
const char* const msgAskContinue = "记录已保存，继续添加新客户吗？";
const char* const msgPleaseType = "现在是添加记录状态，请输入数据！";
const char* const msgSaved = "已保存新记录！";
const char* const msgConfirmDelete = "确实要删除该记录吗？";
const char* const msgDeleteWhileAdding = "正在添加数据不能执行该操作！";
const char* const msgBuyWhileAdding = "请先按’保存‘按钮，保存好客户资料，再执行此操作！";
const char* const msgWhileAdding = "正在添加新客户，不能执行此操作！";
const char* const msgNothingFound = "查询结果为零！";
// Refusals that keep clientTable's key sound.
const char* const msgNumberEmpty = "客户编号不能为空！";
const char* const msgNumberTaken = "该客户编号已经存在，请重新输入！";
const char* const msgNumberHasLines = "该客户已有购物记录，不能修改客户编号！";
const char* const msgDeleteFailed = "删除失败，客户资料和购物记录均未删除！";

// The field of clientTable behind each entry field Text3(index).
const std::array<const char*, 17> fieldOf = {
    "客户编号", "联系人", "生日", "电话", "传真", "手机", "Email", "部门", "单位名称",
    "地址", "邮政编码", "地区", "行业", "消费合计", "购买数", "客户级别", "业务员编号"};

// Indexed like fieldOf, but the words differ for the totals: caption 13 消费累计 stands beside the
// field 消费合计, and 14 购物累计 beside 购买数.
const std::array<const char*, 17> labelCaption = {
    "  客户编号", "  联系人", "  生    日", "  电    话", "  传    真", "  手    机    话",
    "  Email", "  部    门", "  单位名称", "  地    址", "  邮政编码", "  地    区",
    "  行   业", "  消费累计", "  购物累计", "  客户级别", " 业务员编号"};

// Fields 13 (消费累计), 14 (购物累计) and 15 (客户级别) are outside the Enter ring.
bool inRing(int index) { return index <= 12 || index == 16; }
// Steps over 13 to 15: 11, 12, 16, 0. Meant for an index that passes inRing; 13 would simply give
// 14.
int nextInRing(int index) { return index == 12 ? 16 : index == 16 ? 0 : index + 1; }
// The inverse walk: 1, 0, 16, 12, 11.
int previousInRing(int index) { return index == 0 ? 16 : index == 16 ? 12 : index - 1; }

using ado::hasRows;
using ado::isOpen;

}  // namespace

// ---------------------------------------------------------------- design ----

dataInputFm1::dataInputFm1() : Form("dataInputFm1", FormKind::Child) {
    setCaption("营销管理");
    setDesignSize(11880, 8370);
    // The handlers are attached after the controls are set up, so nothing done while building
    // reaches them. The data waits for Form_Load.
    layOut();
    wireEvents();
}

dataInputFm1::~dataInputFm1() = default;

void dataInputFm1::layOut() {
    // The list side.
    Frame& frame1 = Frame1[0];
    Text2.setToolTipText("查询入口：客户编号、单位名称、联系人、电话、生日");
    Text2.setMinimumWidth(px(1815));
    Command2.setMinimumWidth(px(975));
    auto* picture1 = new QHBoxLayout(&Picture1);
    picture1->setContentsMargins(px(120), px(120), px(120), px(120));
    picture1->addWidget(&Label1);
    picture1->addWidget(&Text2, 1);
    picture1->addWidget(&Command2);

    // The grid only shows customers; changes go through the entry fields, where the number is
    // checked before it is stored.
    DataGrid1.setAllowUpdate(false);
    DataGrid1.setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1.setMinimumSize(px(3615), px(2000));

    Text1.setReadOnly(true);
    Text1.setFixedWidth(px(1335));
    Command4.setFixedWidth(px(855));
    // Created without a parent; the left layout takes it over when it is added below.
    auto* navigation = new QHBoxLayout;
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->addWidget(new RecordNavigator(Text1, Command1));
    navigation->addWidget(&Command4);
    navigation->addStretch(1);

    auto* left = new QVBoxLayout(&frame1);
    left->addWidget(&Picture1);
    left->addWidget(&DataGrid1, 1);
    left->addLayout(navigation);

    // The customer's side.
    auto* picture2 = new QHBoxLayout(&Picture2);
    picture2->setContentsMargins(px(120), px(120), px(120), px(120));
    picture2->addWidget(&Label2);
    picture2->addStretch(1);
    for (QFrame* line : {&Line1, &Line8}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
    }

    // The field labels are 1080 twips wide, or as wide as the widest caption
    // needs in the installed font ("  手    机    话" needs more), all alike so
    // the boxes beside them stay in line.
    int labelWidth = px(1080);
    for (int i = 0; i < 17; ++i) {
        Label3[i].setCaption(labelCaption[size_t(i)]);
        Label3[i].setBorder(true);
        labelWidth = std::max(labelWidth, Label3[i].sizeHint().width());  // text, border and its indent
    }
    // A second pass, because the common width is known only after all seventeen captions are
    // measured.
    for (int i = 0; i < 17; ++i) {
        Label3[i].setFixedSize(labelWidth, px(240));
        Text3[i].setMinimumWidth(px(2175));
        Text3[i].setSelectAllOnFocus(inRing(i));
    }
    // The totals are kept by the totals computation from the purchase lines;
    // the card shows them and never takes them from the keyboard.
    Text3[13].setLocked(true);
    Text3[14].setLocked(true);

    // Rows as the design stands them: left column, right column, full width.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(px(90));
    // Only the box columns 1 and 3 stretch, sharing spare width 3 to 4; the label columns keep
    // their fixed width.
    fields->setColumnStretch(1, 3);
    fields->setColumnStretch(3, 4);
    int row = 0;
    // Places two fields side by side and moves to the next grid row. A right index of -1 leaves
    // the right half empty, as for the customer number.
    auto pair = [&](int leftIndex, int rightIndex) {
        fields->addWidget(&Label3[leftIndex], row, 0);
        fields->addWidget(&Text3[leftIndex], row, 1);
        if (rightIndex >= 0) {
            fields->addWidget(&Label3[rightIndex], row, 2);
            fields->addWidget(&Text3[rightIndex], row, 3);
        }
        ++row;
    };
    // One field over the full width: its box spans columns 1 to 3.
    auto wide = [&](int index) {
        fields->addWidget(&Label3[index], row, 0);
        fields->addWidget(&Text3[index], row, 1, 1, 3);
        ++row;
    };
    // An empty grid row with a minimum height, counted like the others so that the next fields
    // land below it.
    auto gap = [&](int heightTwips) { fields->setRowMinimumHeight(row++, px(heightTwips)); };
    fields->addWidget(&Line1, row++, 0, 1, 4);
    pair(0, -1);
    pair(1, 2);
    pair(3, 4);
    pair(5, 6);
    pair(7, -1);
    wide(8);
    wide(9);
    fields->addWidget(&Line8, row++, 0, 1, 4);
    pair(10, -1);
    gap(420);
    pair(11, 12);
    pair(13, 14);
    gap(180);
    pair(15, 16);

    Label4.setFont(forms::font("宋体", 10.5));
    Label4.setAutoSize(true);
    Label4.setBackColor(RGB(255, 174, 147));
    Command6.setToolTipText("取消记录修改或取消新客户");
    Command3.setMinimumWidth(px(1215));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&Label4);
    buttons->addStretch(1);
    buttons->addWidget(&Command3);
    for (CommandButton* b : {&Command5, &Command6, &Command8, &Command7}) {
        b->setMinimumWidth(px(975));
        buttons->addWidget(b);
    }

    auto* right = new QVBoxLayout(&Frame2);
    right->addWidget(&Picture2);
    right->addLayout(fields);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    // The two numbers are stretch factors: 3855 to 7695 gives the list about a third of the width,
    // also after resizing.
    root->addWidget(&frame1, 3855);
    root->addWidget(&Frame2, 7695);

    // Enter and Ctrl+arrows follow the ring of the fields; Tab follows it too.
    QWidget* previous = &Text3[0];
    // Chains 0, 1 and so on to 12, then 16, and stops because the field after 16 is 0 again.
    // Fields 13 to 15 are left out of this chain.
    for (int i = nextInRing(0); i != 0; i = nextInRing(i)) {
        setTabOrder(previous, &Text3[i]);
        previous = &Text3[i];
    }
}

void dataInputFm1::wireEvents() {
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Command1.on(&CommandButton::Click, [this](int index) { Command1_Click(index); });
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Text3.on(&TextBox::Change, [this](int index) { Text3_Change(index); });
    Text3.on(&TextBox::GotFocus, [this](int index) { Text3_GotFocus(index); });
    // The key is passed on by reference, so that a handler can set it to 0 and use it up.
    Text3.on(&TextBox::KeyDown, [this](int index, int& keyCode, int shift) { Text3_KeyDown(index, keyCode, shift); });
    Text3.on(&TextBox::KeyPress, [this](int index, int& keyAscii) { Text3_KeyPress(index, keyAscii); });
    Text2.Click = [this] { Text2_Click(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
}

// --------------------------------------------------------------- helpers ----

template <class F>
void dataInputFm1::filling(F&& fill) {
    // The former value is put back, not simply false, so a fill inside another fill does not end
    // the outer one early. It is restored after an exception too; otherwise later typing would go
    // unnoticed and could not be saved.
    const bool was = filling_;
    filling_ = true;
    try {
        fill();
    } catch (...) {
        filling_ = was;
        throw;
    }
    filling_ = was;
}

// Called again after each filter change on clientRs, so the row id and the two profit columns are
// hidden anew with each binding.
void dataInputFm1::bindGrid() {
    DataGrid1.setDataSource(clientRs);
    DataGrid1.hideColumn(std::string("流水号"));
    DataGrid1.hideColumn(std::string("差额利润"));
    DataGrid1.hideColumn(std::string("差额利润率"));
}

// Dereferences clientRs, so it may be called only once the recordset exists.
void dataInputFm1::showPosition() { Text1.setText(positionText(*clientRs)); }

// Changes the look only; callers set addingMode themselves and must keep the two in step.
// Disabling the list frame keeps the user from moving to another customer while a new one is being
// typed.
void dataInputFm1::setAddingLook(bool adding) {
    Label4.setVisible(adding);
    Timer2.setEnabled(adding);
    Command7.setEnabled(!adding);
    Command8.setEnabled(!adding);
    Frame1[0].setEnabled(!adding);
}

// ---------------------------------------------------------------- opening ----

void dataInputFm1::Form_Load() {
    Label4.setVisible(false);
    openState = "Open";
    scopeCode = std::int16_t(1);
    savedClientScope = scopeCode;
    Text2.setBackColor(RGB(233, 233, 233));
    Text2.setText("");
    blinkPhase = 1;
    Timer2.setEnabled(false);
    // The recordsets must be open before the activation step below, which binds the grid to
    // clientRs and reads the dates from buyRs.
    open_rs();
    Fm_Activate_dataInputFm1();

    reopen_rs(counterRs, "Select * From counterCode");
    // With an empty counter table the three next numbers keep the values they had. Client and
    // order numbers stay Variants, so a Null in them survives; the product number is converted at
    // once.
    if (counterRs->RecordCount() >= 1) {
        nextClientNo = counterRs->Fields("counterNum").Value();
        nextOrderNo = counterRs->Fields("counterNum2").Value();
        nextProductNo = vb::CLng(counterRs->Fields("counterNum3").Value());
    }
}

// Opens the three shared recordsets, not only the card's own: buyRs supplies the date range here,
// and productRs is the purchase form's product list.
void dataInputFm1::open_rs() {
    reopen_rs(clientRs, "Select * From clientTable");
    DataGrid1.setDataSource(clientRs);
    showPosition();
    scopeCode = std::int16_t(1);
    savedClientScope = scopeCode;
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productRs, "Select * From productTable");
}

void dataInputFm1::Fm_Activate_dataInputFm1() {
    // After a "Close" the first activation only sets the state back and leaves the card as it is.
    // Any other activation rebuilds it from the current row and ends adding mode.
    if (openState == "Close") {
        openState = "Open";
        return;
    }
    bindGrid();
    showPosition();
    // Cleared first, because record_Display leaves the fields untouched when there is no row to
    // show.
    record_Clear();
    if (hasRows(clientRs)) record_Display();
    else Text1.setText("0");
    set_date1_date2();
    addingMode = 0;
    fieldsChanged = vb::vbFalse;
    gridTouched = vb::vbFalse;
}

// ---------------------------------------------------------- the fields ----

void dataInputFm1::record_Clear() {
    filling([&] {
        // The totals show a number even on an empty card; the other fields are blank.
        for (int i = 0; i <= 16; ++i) Text3[i].setText(i == 13 || i == 14 ? vb::numText(0) : std::string());
    });
    // The grey of these three fields marks a card without a stored customer; record_Display turns
    // them back to the window colour.
    for (int i : {13, 14, 15}) Text3[i].setBackColor(vbButtonFace);
    fieldsChanged = vb::vbFalse;
}

void dataInputFm1::record_Display() {
    // Without a current row nothing is changed, not even the colours, so callers clear the card
    // beforehand.
    if (!hasRows(clientRs) || clientRs->BOF() || clientRs->EOF_()) return;
    filling([&] {
        for (int i = 0; i <= 16; ++i) {
            if (i == 13 || i == 14) continue;
            Text3[i].setText(vb::trimmedText(clientRs->Fields(fieldOf[size_t(i)]).Value()));
        }
        for (int i : {13, 14}) {
            const std::string stored = vb::trimmedText(clientRs->Fields(fieldOf[size_t(i)]).Value());
            // Going through Val shows an empty stored total as 0 instead of a blank.
            Text3[i].setText(vb::numText(vb::Val(stored)));
        }
    });
    for (int i : {13, 14, 15}) Text3[i].setBackColor(vbWindowBackground);
    // The fields now show the stored customer: nothing is changed yet.
    fieldsChanged = vb::vbFalse;
}

// Puts the typed values into the row without storing them. Command5_Click follows with Update, or
// with CancelUpdate when something throws.
void dataInputFm1::record_Write() {
    // A new row counts as a row: the first customer of an empty table is
    // written like any other.
    if (!isOpen(clientRs)) return;
    if (!clientRs->editing() && (clientRs->RecordCount() == 0 || clientRs->BOF() || clientRs->EOF_())) return;
    for (const auto& [field, value] : typedValues()) clientRs->Fields(field) = value;
}

// Gives fifteen of the seventeen fields. The totals 13 and 14 are left out so that saving a card
// cannot overwrite the sums that checkout stores; saveNewClient adds its own zeros for a new row.
std::vector<std::pair<std::string, vb::Variant>> dataInputFm1::typedValues() const {
    std::vector<std::pair<std::string, vb::Variant>> values;
    for (int i = 0; i <= 16; ++i) {
        if (i == 13 || i == 14) continue;
        values.emplace_back(fieldOf[size_t(i)], vb::Variant(vb::Trim(Text3[i].Text())));
    }
    return values;
}

void dataInputFm1::set_date1_date2() {
    // Without purchases both ends of the range become empty instead of keeping old dates.
    if (!hasRows(buyRs)) {
        shownStart = vb::Variant(std::string());
        shownEnd.clear();
        return;
    }
    // Sorting puts the earliest date first and the latest last, so two moves give the range. As a
    // side effect the shared buyRs keeps this sort and stands on its last row.
    buyRs->setSort("日期");
    buyRs->MoveFirst();
    shownStart = buyRs->Fields("日期").Value();
    buyRs->MoveLast();
    shownEnd = vb::textOf(buyRs->Fields("日期").Value());
}

// ------------------------------------------------------------ the grid ----

void dataInputFm1::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void dataInputFm1::DataGrid1_RowColChange() {
    // While adding, the fields hold the new customer; a row change must not overwrite them with a
    // stored one.
    if (addingMode == 1) return;
    // What this handler fails at (the focus on a hidden card, a deleted row)
    // ends it silently; what it already did stays done.
    try {
        if (!hasRows(clientRs)) return;
        // Reading fields needs a current row, so a position past either end is pulled back to the
        // nearest row.
        if (clientRs->EOF_()) clientRs->MoveLast();
        if (clientRs->BOF()) clientRs->MoveFirst();
        showPosition();
        record_Clear();
        record_Display();
        Text3[1].SetFocus();
        gridTouched = vb::vbFalse;
    } catch (const std::exception&) {
    }
}

// Moves the recordset and shows the position, but does not fill the fields; that is the work of
// DataGrid1_RowColChange.
void dataInputFm1::Command1_Click(int index) {
    // Moving away would leave the card half in adding mode, so the user has to save or cancel
    // first.
    if (addingMode == 1) {
        MsgBox(msgWhileAdding, vbOKOnly, title);
        return;
    }
    if (!isOpen(clientRs)) return;
    if (clientRs->RecordCount() == 0) {
        record_Clear();
        Text1.setText("0");
        return;
    }
    gridTouched = vb::vbTrue;
    moveRecord(*clientRs, index);
    showPosition();
}

// ------------------------------------------------------- entry fields ----

void dataInputFm1::Text3_Change(int /*index*/) {
    // Without this test, merely showing a customer would count as an edit.
    if (!filling_) fieldsChanged = vb::vbTrue;
}

void dataInputFm1::Text3_GotFocus(int index) {
    if (!inRing(index)) return;
    TextBox& t = Text3[index];
    t.setSelStart(0);
    t.setSelLength(int(t.text().size()));
}

void dataInputFm1::Text3_KeyPress(int index, int& keyAscii) {
    // Enter in 12 goes to 16, and in 16 back to 0. Setting the key to 0 afterwards uses it up, so
    // the field does not handle it as well.
    if (!inRing(index) || keyAscii != vbKeyReturn) return;
    Text3[nextInRing(index)].SetFocus();
    keyAscii = 0;
}

void dataInputFm1::Text3_KeyDown(int index, int& keyCode, int shift) {
    // The shift state must be Ctrl alone: with Shift held too, the arrow keeps its normal meaning
    // in the text box.
    if (!inRing(index) || shift != vbCtrlMask) return;
    if (keyCode == vbKeyLeft) {
        Text3[previousInRing(index)].SetFocus();
        keyCode = 0;
    } else if (keyCode == vbKeyRight) {
        Text3[nextInRing(index)].SetFocus();
        keyCode = 0;
    }
}

void dataInputFm1::Text2_Click() {
    Text2.setSelStart(0);
    Text2.setSelLength(int(qs(vb::Trim(Text2.Text())).size()));
}

void dataInputFm1::Timer2_Timer() {
    // Switches between two colours while adding. Phase 1 stands for the colour layOut gave the
    // label, so the first tick after loading shows the other one.
    if (blinkPhase != 1) {
        blinkPhase = 1;
        Label4.setBackColor(RGB(255, 174, 147));
    } else {
        Label4.setBackColor(RGB(192, 192, 255));
        blinkPhase = 2;
    }
}

// ------------------------------------------------ customer numbers ----

std::string dataInputFm1::proposeClientNo() const {
    // Without a counter value there is nothing to count up from, so it is returned as text with no
    // search.
    if (nextClientNo.isEmpty() || nextClientNo.isNull()) return vb::textOf(nextClientNo);
    double n = vb::Val(vb::textOf(nextClientNo));
    std::string proposal = vb::numText(n);
    // Reads the table afresh instead of using clientRs, whose filter could hide numbers that are
    // taken.
    ado::RecordsetPtr rs = ado::Recordset::open(dbConnection, "Select 客户编号 From clientTable");
    std::unordered_set<std::string> taken;
    for (long r = 0; r < rs->viewCount(); ++r) taken.insert(vb::numberKey(vb::textOf(rs->cell(r, 0))));
    // With 1001 in the counter and both 1001 and 1002 in use, the proposal becomes 1003. The keys
    // were gathered once, so each try is a lookup in memory and not another query.
    while (taken.count(vb::numberKey(proposal))) {
        n += 1;
        proposal = vb::numText(n);
    }
    return proposal;
}

// Shows the reason itself, so callers only need to stop on false.
bool dataInputFm1::clientNoAccepted(const std::string& number, bool forNewRow) {
    // Numbers compare as in the grids and the import: blanks of every kind,
    // full-width forms and case make no other number.
    if (vb::numberKey(number).empty()) {
        MsgBox(msgNumberEmpty, vbOKOnly, title);
        return false;
    }
    // An edited customer is told apart from others by its row id, so that its own row is not taken
    // for a duplicate; a new one has no row yet and passes 0.
    const std::int64_t self = forNewRow ? 0 : static_cast<std::int64_t>(vb::Val(clientRs->Fields("流水号").Value()));
    if (numberStands(dbConnection, "clientTable", "客户编号", number, self)) {
        MsgBox(msgNumberTaken, vbOKOnly, title);
        return false;
    }
    return true;
}

// Returns false only when the number is refused, with nothing stored and the typing kept. A
// database failure leaves as an exception instead.
bool dataInputFm1::saveNewClient() {
    const std::string number = vb::Trim(Text3[0].Text());
    if (!clientNoAccepted(number, true)) return false;
    // S1 to S5, one transaction: the new row, and the running number, which
    // goes up only when the proposed number was used. A refused value leaves
    // no half-filled row behind.
    std::vector<std::pair<std::string, vb::Variant>> row = typedValues();
    // typedValues carries no totals, so a new customer starts with zeros here. The rate is stored
    // as the text "0", the others as numbers.
    row.emplace_back("消费合计", vb::Variant(0.0));
    row.emplace_back("购买数", vb::Variant(0.0));
    row.emplace_back("差额利润", vb::Variant(0.0));
    row.emplace_back("差额利润率", vb::Variant("0"));
    std::optional<vb::Variant> next;
    // If the proposed 1003 is kept, the counter becomes 1004. If the user types 2000 instead, the
    // counter stays, and 1003 is proposed again next time. Comparing by key lets a mere difference
    // in spelling still count as the proposal.
    if (!proposedClientNo_.empty() && vb::numberKey(number) == vb::numberKey(proposedClientNo_))
        next = vb::Variant(static_cast<long long>(vb::Val(proposedClientNo_)) + 1);
    // A counter that has lost its row keeps no running number: the customer
    // is stored, and the user is told why the number did not go up.
    const std::string counterLost = addNewClient(dbConnection, clientRs, counterRs, row, next);
    // The number in memory moves on only when the counter row has taken it, so that the two stay
    // equal.
    if (!counterLost.empty()) MsgBox(counterLost, vbOKOnly, title);
    else if (next) nextClientNo = *next;
    // S6
    showPosition();
    return true;
}

// ------------------------------------------------------------ buttons ----

void dataInputFm1::Command3_Click() {
    // Set before the cases are told apart, since most paths end in adding mode; the two that leave
    // it switch the look off again.
    setAddingLook(true);
    Text3[1].SetFocus();
    if (!isOpen(clientRs)) return;
    // A query still in force could keep the new row out of the list.
    clientRs->setFilter("");
    bindGrid();

    if (addingMode == 1 && fieldsChanged) {
        // On a refused number the card stays in adding mode with all that was typed, ready for
        // correction.
        if (!saveNewClient()) return;
        const int answer = MsgBox(msgAskContinue, vbYesNo + vbQuestion, title);
        // Reset before the answer is looked at: on Yes the control falls through to the last
        // block, which starts the next new customer; on No the card returns to the stored row.
        addingMode = 0;
        fieldsChanged = vb::vbFalse;
        if (answer == vbNo) {
            setAddingLook(false);
            record_Clear();
            record_Display();
            return;
        }
    } else if (addingMode == 1) {
        // Nothing was typed yet. Cancel leaves adding mode; OK changes nothing, because the last
        // block runs only in mode 0.
        if (MsgBox(msgPleaseType, vbOKCancel + vbQuestion, title) == vbCancel) {
            addingMode = 0;
            setAddingLook(false);
            record_Clear();
            record_Display();
            showPosition();
            return;
        }
    }
    if (addingMode == 0) {
        addingMode = 1;
        record_Clear();
        // Kept in a member, because saveNewClient compares it with the number finally typed to
        // decide whether the counter moves.
        proposedClientNo_ = proposeClientNo();
        filling([&] { Text3[0].setText(proposedClientNo_); });
        // The proposed number alone is not typed input: pressing save now ends adding mode without
        // storing a customer.
        fieldsChanged = vb::vbFalse;
    }
    DoEvents();
}

void dataInputFm1::Command5_Click() {
    if (!isOpen(clientRs)) return;
    Text3[1].SetFocus();
    // Three cases: a new customer with typed data is stored, a new one without any is dropped, and
    // otherwise the changes to the current customer are saved.
    if (addingMode == 1 && fieldsChanged) {
        clientRs->setFilter("");
        bindGrid();
        if (!saveNewClient()) return;
        MsgBox(msgSaved, vbOKOnly, title);
    } else if (addingMode == 1) {
        record_Clear();
        if (hasRows(clientRs)) record_Display();
    } else {
        // Leaves early when there is nothing to save, so an unchanged row is not written.
        if (clientRs->RecordCount() == 0 || !fieldsChanged) return;
        const std::string number = vb::Trim(Text3[0].Text());
        const std::string stored = vb::trimmedText(clientRs->Fields("客户编号").Value());
        // The number checks run only when the number was changed; other edits to a customer with
        // purchases stay possible.
        if (number != stored) {
            if (!clientNoAccepted(number, false)) return;
            // The lines carry the number; a new one would leave them without a customer.
            if (numberStands(dbConnection, "buyList", "客户编号", stored)) {
                MsgBox(msgNumberHasLines, vbOKOnly, title);
                return;
            }
        }
        try {
            record_Write();
            clientRs->Update();
        } catch (...) {
            // A failed save would leave typed values pending in the shared recordset. They are
            // dropped, and the error goes on to the caller; the text boxes are not touched.
            if (clientRs->editing()) clientRs->CancelUpdate();
            throw;
        }
    }
    // Reached after each completed case, while a refusal or an error has left earlier and keeps
    // the mode as it was.
    addingMode = 0;
    fieldsChanged = vb::vbFalse;
    setAddingLook(false);
    showPosition();
    DoEvents();
}

// Serves both for giving up a new customer and for undoing edits: the row still holds its stored
// values, so clearing and showing it again is enough.
void dataInputFm1::Command6_Click() {
    if (!isOpen(clientRs)) return;
    addingMode = 0;
    fieldsChanged = vb::vbFalse;
    record_Clear();
    setAddingLook(false);
    if (clientRs->RecordCount() > 0) record_Display();
    showPosition();
    Text3[1].SetFocus();
}

void dataInputFm1::Command8_Click() {
    if (!hasRows(clientRs)) return;
    // While adding, the current row of clientRs is still some earlier customer, not the one on the
    // screen, so a delete would hit the wrong one.
    if (addingMode == 1) {
        MsgBox(msgDeleteWhileAdding, vbOKOnly, title);
        return;
    }
    if (MsgBox(msgConfirmDelete, vbOKCancel + vbQuestion, title) == vbCancel) return;
    deleteCurrentClient();
}

void dataInputFm1::deleteCurrentClient() {
    // The current row itself goes, whatever other row shares its number.
    const auto [row, number] = storedCustomer(*clientRs);
    const std::vector<std::int64_t> clients{row};
    std::vector<std::int64_t> lines;
    try {
        // The database is changed first, and the recordsets only after it succeeded.
        lines = deleteCustomerWithLines(dbConnection, row, number);
    } catch (const std::exception& e) {
        // The database is as it was, and so are the recordsets: the card
        // stays on the customer.
        MsgBox(std::string(msgDeleteFailed) + "\n" + app::describe(e), vbOKOnly, title);
        return;
    }

    clientRs->Resync(clients);
    // When the last customer was deleted, the position can lie past the end; the card then falls
    // back to the new last row. With no customers left it stays cleared.
    if (clientRs->RecordCount() > 0 && clientRs->EOF_()) clientRs->MoveLast();
    record_Clear();
    if (clientRs->RecordCount() > 0) record_Display();
    showPosition();
    // The filter is lifted so that the deleted lines are brought up to date whatever selection was
    // shown before.
    buyRs->setFilter("");
    buyRs->Resync(lines);
    if (buyRs->RecordCount() > 0 && buyRs->EOF_()) buyRs->MoveLast();
}

void dataInputFm1::Command2_Click() {
    if (addingMode == 1) {
        MsgBox(msgWhileAdding, vbOKOnly, title);
        return;
    }
    if (!hasRows(clientRs)) return;
    const std::string text = vb::Trim(Text2.Text());
    // An empty query keeps the current list; showing all customers is the task of Command4_Click.
    if (text.empty()) return;
    // What was typed is matched literally, wildcards and quotes included;
    // the number also as the card tells numbers apart, so that "１００１"
    // finds 1001 and "1001" finds a card an older file spelled "1001 ".
    const std::string pattern = ado::likeContains(text);
    // A second number pattern is added only when the key differs from what was typed; otherwise it
    // would repeat the first one.
    const std::string key = vb::numberKey(text);
    const std::string byKey = key.empty() || key == text ? std::string()
                                                         : " Or 客户编号 Like " + ado::likeContains(key);
    // The conditions are joined with Or, so a match in one field is enough. The new filter
    // replaces the former one, so a query does not narrow the result of the last.
    clientRs->setFilter(numberFilter(*clientRs, "客户编号", text) + " Or 客户编号 Like " + pattern + byKey +
                        " Or 单位名称 Like " + pattern + " Or 联系人 Like " + pattern + " Or 电话 Like " + pattern +
                        " Or 生日 Like " + pattern);
    bindGrid();
    record_Clear();
    // With no match the card stays cleared and the list empty until the filter is lifted.
    if (clientRs->RecordCount() > 0) record_Display();
    else MsgBox(msgNothingFound, vbOKOnly, title);
}

void dataInputFm1::Command4_Click() {
    if (!isOpen(clientRs)) return;
    clientRs->setFilter("");
    bindGrid();
    showPosition();
}

// A purchase needs a stored customer to belong to, so a card still being added is turned away
// first.
void dataInputFm1::Command7_Click() {
    if (addingMode == 1) {
        MsgBox(msgBuyWhileAdding, vbOKOnly, title);
        return;
    }
    if (!hasRows(clientRs)) return;
    // Taken from the row and not from the text box, so an unsaved change to the number is not
    // used. It is set before the form is shown.
    currentClientNo = vb::trimmedText(clientRs->Fields("客户编号").Value());
    // The purchase form hides the main window while it is shown.
    forms::show("buyFm1");
}
