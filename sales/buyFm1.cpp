/*
 * Sells products to one customer. Picking a product fills the fourteen Text4 boxes, Command2_Click
 * checks them and writes them as a line of the cart table, and checkout turns the cart into an
 * order and rereads the shared recordsets. Cart lines can also be edited in DataGrid2, where
 * recomputeCartLine corrects them. The member fillingLine mutes Text4_Change while code fills the
 * boxes, lineMode is 0 for no line, 1 for a new one and 2 for one in the cart, and lineChanged
 * tells whether there is something to write.
 */
#include "sales/buyFm1.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "app/list_window.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/schema.h"
#include "data/shared_rs.h"
#include "platform/forms/core.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/keys.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"
#include "sales/checkout.h"
#include "sales/line_rules.h"
#include "sales/rows.h"

using namespace forms;

namespace {

using salesline::storedNumber;

const char* const title = "信息提示";
const char* const cartTable = "buyCart";

// The position here is the index of the Text4 box used throughout the handlers: 0 to 2 are the
// keys, 3 the date, 8 the price, 10 the quantity, 11 the amount due, 12 the discount and 13 the
// amount paid. Moving an entry means changing those indexes too.
const std::array<const char*, 14> boxCaption = {
    " 订 单 号", " 客户编号 ", " 产品编号", " 时    间", " 品    名", " 产    地", " 规    格",
    " 厂    家", " 单    价", " 计量单位", " 数    量", " 应    付", " 折    扣", " 实    付"};

using ado::hasRows;
using ado::isOpen;
// A recordset with rows may still have none to read: its cursor can stand before the first row,
// after the last or on a deleted one.
bool onRow(const ado::RecordsetPtr& rs) { return hasRows(rs) && !rs->BOF() && !rs->EOF_() && !rs->currentDeleted(); }


// Reads the current row, so the caller must have placed the cursor on one first.
std::string trimmed(const ado::RecordsetPtr& rs, const char* field) {
    return vb::trimmedText(rs->Fields(field).Value());
}

// These fields tie a cart line to its order, customer and product; recomputeCartLine puts an edit
// of one of them back.
bool isLineKey(const std::string& field) {
    return vb::compareText(field, "订单号") == 0 || vb::compareText(field, "客户编号") == 0 ||
           vb::compareText(field, "产品编号") == 0;
}

// The stock that productTable holds for a product (its first row of that
// number), whatever the product list shows; false when there is none.
bool stockOf(const std::string& productNo, double& stock) {
    // Set first, so that a caller that ignores the result sees a product without a row as having a
    // stock of 0.
    stock = 0;
    if (productNo.empty()) return false;
    // The condition comes as SQL text with its parameters; both must go into the same statement.
    const NumberCondition product = numberCondition(dbConnection, "productTable", "产品编号", productNo);
    ado::RecordsetPtr rs = ado::Recordset::open(
        dbConnection, "Select 数量 From productTable Where " + product.text + " Order By 流水号", product.params);
    if (rs->EOF_()) return false;
    stock = storedNumber(rs->Fields(0).Value());
    return true;
}

// Databases made before the cart had a table of its own lack it: it is made
// from the delivered schema, with buyList's fields in buyList's order.
void ensureCartTable() {
    // An existing table is left as it stands, so a field added to the schema later does not reach
    // it through here.
    if (dbConnection.tableExists(cartTable)) return;
    const data::TableDef* def = data::findTable(cartTable);
    if (!def) forms::raise(vb::err::NoSuchTable, "表 buyCart 不存在。");
    std::string sql = std::string("Create Table ") + cartTable + " (";
    bool first = true;
    for (const data::FieldDef& f : def->fields) {
        // The comma goes before each field but the first, which leaves none behind the last.
        if (!first) sql += ", ";
        first = false;
        sql += "\"" + std::string(f.name) + "\" " + data::declaration(f);
    }
    dbConnection.Execute(sql + ")");
}

// The first row of the product list's view holding the product; -1 when none.
long viewRowOfProduct(const std::string& productNo) {
    const int key = productRs->fieldIndex("产品编号");
    // The number is turned into its key once, before the loop, and holdsNumber compares the cells
    // with that key rather than with the text as typed.
    const std::string wanted = vb::numberKey(productNo);
    for (long r = 0, n = productRs->viewCount(); r < n; ++r)
        if (holdsNumber(productRs->cell(r, key), wanted)) return r;
    return -1;
}

// Puts clientRs on the row of currentClientNo (the row the customer card left
// it on, or the first row of that number in its view). False when it has none.
bool locateClient() {
    if (!hasRows(clientRs)) return false;
    const int col = clientRs->fieldIndex("客户编号");
    if (col < 0) return false;
    const std::string wanted = vb::numberKey(currentClientNo);
    const long current = clientRs->currentViewRow();
    // The current row is tried first: when several rows carry the number, the one already chosen
    // stays chosen.
    if (current >= 0 && holdsNumber(clientRs->cell(current, col), wanted)) return true;
    for (long r = 0; r < clientRs->viewCount(); ++r)
        if (holdsNumber(clientRs->cell(r, col), wanted)) {
            // Moves the cursor of the shared recordset, which the fields read from clientRs
            // afterwards depend on.
            clientRs->setCurrentViewRow(r);
            return true;
        }
    return false;
}

// The product grid's 数量 cell of the line's product shows the stock that
// would remain after the line; the recordset and the database keep the stock.
class RemainingStockDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::string productNo;  // "" shows the stored values everywhere
    std::string remaining;
    // Set by bindProducts for the recordset in the grid. While keyColumn is -1, textAt returns the
    // stored text.
    int keyColumn = -1, stockColumn = -1;

    // With a stock of 10 and a line of 3, remaining is "7": the 数量 cell of that product reads 7,
    // and the other cells keep their stored text.
    QString textAt(const QModelIndex& index) const {
        const QString stored = index.data(Qt::DisplayRole).toString();
        if (productNo.empty() || keyColumn < 0 || index.column() != stockColumn) return stored;
        // The test for an empty key keeps a row without a number from matching a product number
        // whose key is empty too.
        const std::string key = vb::numberKey(ss(index.siblingAtColumn(keyColumn).data(Qt::DisplayRole).toString()));
        return !key.empty() && key == vb::numberKey(productNo) ? qs(remaining) : stored;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Replaces the text to be painted and nothing else; the model still returns the stored
        // value.
        if (!productNo.empty()) option->text = textAt(index);
    }
};

// Sets a flag for the length of a scope.
struct Flag {
    bool& flag;
    explicit Flag(bool& f, bool value = true) : flag(f) { flag = value; }
    // Sets false rather than the value found on entry, so an inner Flag on the same variable also
    // ends the state an outer one had set.
    ~Flag() { flag = false; }
};

}  // namespace

// ---------------------------------------------------------------- design ----

buyFm1::buyFm1() : Form("buyFm1", FormKind::TopLevel) {
    setCaption("购买");
    setDesignSize(12000, 8400);
    setHidesMainWindow(true);
    // Laying out comes before wiring, so nothing set on a control while the window is built can
    // reach a handler.
    layOut();
    wireEvents();
}

buyFm1::~buyFm1() = default;

// Puts the products (Frame2) and the line (Frame1) side by side on one page, and the cart view
// (Frame3) in the same place on top of it.
void buyFm1::layOut() {
    // The customer.
    auto* header = new QHBoxLayout(&Picture1);
    header->setContentsMargins(px(120), px(60), px(120), px(60));
    for (Label* l : {&Label5, &Label6, &Label7, &Label8}) header->addWidget(l);
    // Index 2 places the gap behind the first two labels, between Label6 and Label7.
    header->insertSpacing(2, px(600));
    header->addStretch(1);

    // The products.
    Text3.setToolTipText("查询入口：产品编号、品名、规格、产地、厂家");
    auto* strip3 = new QHBoxLayout(&Picture3);
    strip3->setContentsMargins(px(120), px(60), px(120), px(60));
    strip3->addWidget(&Label1);
    strip3->addWidget(&Text3, 1);
    strip3->addWidget(&Command5);
    DataGrid1.setMinimumSize(px(4200), px(3000));
    // A view does not take ownership of its delegate; the grid as parent deletes it.
    stockDelegate_ = new RemainingStockDelegate(&DataGrid1);
    DataGrid1.setItemDelegate(stockDelegate_);
    Text1.setReadOnly(true);
    Text1.setFixedWidth(px(1335));
    auto* nav1 = new QHBoxLayout;
    nav1->setContentsMargins(0, 0, 0, 0);
    nav1->addWidget(new RecordNavigator(Text1, Command6));
    nav1->addWidget(&Command10);
    nav1->addStretch(1);
    auto* left = new QVBoxLayout(&Frame2);
    left->addWidget(&Picture3);
    left->addWidget(&DataGrid1, 1);
    left->addLayout(nav1);

    // The line.
    Text8.setToolTipText("购买该产品累积数");
    Text8.setLocked(true);
    Text8.setFixedWidth(px(900));
    auto* strip2 = new QHBoxLayout(&Picture2);
    strip2->setContentsMargins(px(120), px(60), px(120), px(60));
    for (Label* l : {&Label12, &Label13, &Label14, &Label15}) strip2->addWidget(l);
    strip2->addStretch(1);
    strip2->addWidget(&Text8);
    auto* boxes = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        Label21[i].setCaption(boxCaption[size_t(i)]);
        Label21[i].setBorder(true);
        Label21[i].setFixedWidth(px(1080));
        Text4[i].setMinimumWidth(px(2400));
        Text4[i].setSelectAllOnFocus(true);
        boxes->addWidget(&Label21[i], i, 0);
        boxes->addWidget(&Text4[i], i, 1);
    }
    // The keys belong to the form: the open order, the customer, the product chosen.
    for (int i = 0; i < 3; ++i) Text4[i].setLocked(true);
    // Rows 10 and 12 are the quantity and the discount, the two boxes the UpDown handlers change.
    boxes->addWidget(&UpDown1, 10, 2);
    boxes->addWidget(&UpDown2, 12, 2);
    boxes->setColumnStretch(1, 1);
    // The line's buttons at their caption's width: the style's least width of
    // a button would carry the window past a screen of 800 px.
    auto* buttons1 = new QHBoxLayout;
    for (CommandButton* b : {&Command2, &Command13, &Command1, &Command9, &Command4}) {
        b->setWidthForCaption(px(855));
        buttons1->addWidget(b);
    }
    auto* right = new QVBoxLayout(&Frame1);
    right->addWidget(&Picture2);
    right->addLayout(boxes);
    right->addStretch(1);
    right->addLayout(buttons1);

    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(&Frame2, 3);
    pageLayout->addWidget(&Frame1, 2);

    // The cart view, over both.
    auto* strip = new QHBoxLayout;
    for (Label* l : {&Label3, &Label16, &Label17, &Label18, &Label19, &Label4, &Label9, &Label10, &Label11})
        strip->addWidget(l);
    strip->insertSpacing(1, px(600));
    strip->addStretch(1);
    Text2.setReadOnly(true);
    Text2.setFixedWidth(px(1335));
    DataGrid2.setAllowUpdate(true);
    auto* nav3 = new QHBoxLayout;
    nav3->addWidget(new RecordNavigator(Text2, Command3));
    nav3->addStretch(1);
    for (CommandButton* b : {&Command12, &Command7, &Command8, &Command11}) nav3->addWidget(b);
    auto* cart = new QVBoxLayout(&Frame3);
    cart->addLayout(strip);
    cart->addWidget(&DataGrid2, 1);
    cart->addLayout(nav3);
    // Without a filled background the page underneath would show through the cart view.
    Frame3.setAutoFillBackground(true);

    auto* stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    // Page and cart view share cell 0,0, so showing or hiding Frame3 switches between them without
    // a new layout.
    stack->addWidget(page, 0, 0);
    stack->addWidget(&Frame3, 0, 0);
    Frame3.raise();

    auto* root = new QVBoxLayout(this);
    root->addWidget(&Picture1);
    root->addLayout(stack, 1);

    // The last pair is 12 and 13; going on to i = 13 would reach past the fourteen boxes.
    for (int i = 0; i + 1 < 14; ++i) setTabOrder(&Text4[i], &Text4[i + 1]);
}

void buyFm1::wireEvents() {
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Command6.on(&CommandButton::Click, [this](int i) { Command6_Click(i); });
    Command5.Click = [this] { Command5_Click(); };
    Text3.Click = [this] { Text3_Click(); };
    Command10.Click = [this] { Command10_Click(); };
    Text4.on(&TextBox::Change, [this](int i) { Text4_Change(i); });
    // The key is passed by reference: a handler that sets it to 0 has dealt with it, and the box
    // does not act on it.
    Text4.on(&TextBox::KeyDown, [this](int i, int& keyCode, int shift) { Text4_KeyDown(i, keyCode, shift); });
    Text4.on(&TextBox::KeyPress, [this](int i, int& keyAscii) { Text4_KeyPress(i, keyAscii); });
    UpDown1.UpClick = [this] { UpDown1_UpClick(); };
    UpDown1.DownClick = [this] { UpDown1_DownClick(); };
    UpDown2.UpClick = [this] { UpDown2_UpClick(); };
    UpDown2.DownClick = [this] { UpDown2_DownClick(); };
    Command2.Click = [this] { Command2_Click(); };
    Command13.Click = [this] { Command13_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    DataGrid2.Click = [this] { DataGrid2_Click(); };
    DataGrid2.RowColChange = [this] { DataGrid2_RowColChange(); };
    DataGrid2.AfterColEdit = [this](int column) { DataGrid2_AfterColEdit(column); };
    // The grid reports the column of an edit; its row is the cell the model was told of.
    QObject::connect(DataGrid2.model(), &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex& a, const QModelIndex& b) {
                         // A change that spans several cells is not one edit and leaves the noted
                         // row alone. The row is used up by recomputeCartLine, which sets it back
                         // to -1.
                         if (a == b && a.isValid()) editedCartRow_ = a.row();
                     });
    Command3.on(&CommandButton::Click, [this](int i) { Command3_Click(i); });
    Command12.Click = [this] { Command12_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command11.Click = [this] { Command11_Click(); };
}

// ------------------------------------------------------------- lifecycle ----

void buyFm1::Form_Load() {
    // The cart of an earlier opening is thrown away.
    ensureCartTable();
    // Needs the table made above, and runs before the cart is opened so that cartRs starts without
    // rows.
    dbConnection.Execute(std::string("Delete * From ") + cartTable);
    cartRs = ado::Recordset::open(dbConnection, std::string("Select * From ") + cartTable);
    DataGrid2.setDataSource(cartRs);
    DataGrid2.showOnly({"产品编号", "品名", "单价", "数量", "合计", "折扣", "实付"});

    // Stays set until Form_Activate: clearing the boxes below must not count as the user changing
    // a line or start a stock test.
    fillingLine = true;
    Text2.setText("0/0");

    // Opened before bindProducts, which looks up its column numbers in this recordset.
    reopen_rs(productRs, "Select * From productTable");
    bindProducts();
    showProductPosition();
    // Every checkout filters the purchase lines to the customer: their index
    // is made while the window opens, not in the middle of the first checkout.
    salesrows::indexByCustomer(buyRs);

    record_Clear3();
    lineMode = 0;
    lineChanged = false;
    Text3.setText("");
    Frame3.hide();
    Label13.setCaption("0");
    Label15.setCaption("0");
    Text8.setText("0");

    // A customer that is not found does not stop the window; its two labels just stay empty.
    const bool found = locateClient();
    Label6.setCaption(found ? trimmed(clientRs, "单位名称") : "");
    Label8.setCaption(found ? trimmed(clientRs, "联系人") : "");
}

void buyFm1::Form_Activate() {
    // The quantity box takes the focus unless the cart view covers it.
    if (Frame3.isHidden()) vb::resumeNext([&] { Text4[10].SetFocus(); });
    // Loading is over, and from here a change in the boxes counts as the user's.
    fillingLine = false;
    // A row change that comes from binding or activating the grid must not pass for a pick by the
    // user.
    gridTouched = 0;
    // Coming back to the window while the cart view is shown keeps its
    // recomputation of cell edits.
    cartViewOpen = !Frame3.isHidden();
}

void buyFm1::Form_Unload(int& cancel) {
    // The cart is being emptied line by line: the loop must finish first.
    if (emptyingCart_) cancel = 1;
}

// --------------------------------------------------------------- helpers ----

void buyFm1::bindProducts() {
    DataGrid1.setDataSource(productRs);
    DataGrid1.hideColumn("流水号");
    DataGrid1.hideColumn("成本");
    auto* d = static_cast<RemainingStockDelegate*>(stockDelegate_);
    // Looked up again at each binding, since the numbers belong to the recordset just bound; a
    // closed one gives -1 and switches the replacement off.
    d->keyColumn = isOpen(productRs) ? productRs->fieldIndex("产品编号") : -1;
    d->stockColumn = isOpen(productRs) ? productRs->fieldIndex("数量") : -1;
}

namespace {

// A position box is written where its text changes: a checkout shows both
// positions more than once, and each writing lays the text out again.
void showPosition(TextBox& box, const std::string& position) {
    if (box.Text() != position) box.setText(position);
}

}  // namespace

void buyFm1::showProductPosition() { showPosition(Text1, hasRows(productRs) ? positionText(*productRs) : "0/0"); }

void buyFm1::showCartPosition() { showPosition(Text2, hasRows(cartRs) ? positionText(*cartRs) : "0/0"); }

// A closed cart counts as empty, so the handlers that test this first need no separate test for an
// open recordset.
long buyFm1::cartCount() const { return isOpen(cartRs) ? cartRs->RecordCount() : 0; }

// Adds up the cart's view cell by cell, hands the sums back through the parameters and writes them
// to the labels of both the line pane and the cart view.
void buyFm1::showCartTotals(double& quantity, double& paid) {
    quantity = 0;
    paid = 0;
    if (isOpen(cartRs)) {
        const int q = cartRs->fieldIndex("数量"), p = cartRs->fieldIndex("实付");
        vb::Sum quantities, amounts;
        for (long r = 0; r < cartRs->viewCount(); ++r) {
            quantities += storedNumber(cartRs->cell(r, q));
            amounts += storedNumber(cartRs->cell(r, p));
        }
        quantity = quantities.value();
        paid = amounts.value();
        // Reading by cell left the cursor alone, but this moves it to the last line; a caller that
        // needs another line must go there afterwards.
        if (cartRs->RecordCount() > 0) cartRs->MoveLast();
    }
    Label13.setCaption(vb::numText(quantity));
    Label15.setCaption(vb::numText(paid));
    Label9.setCaption(Label13.Caption());
    Label11.setCaption(Label15.Caption());
    Text8.setText(vb::numText(quantity + earlierQuantity));
}

void buyFm1::showRemaining(const std::string& productNo, double remaining) {
    auto* d = static_cast<RemainingStockDelegate*>(stockDelegate_);
    d->productNo = productNo;
    d->remaining = vb::numText(remaining);
    // The model has not changed and reports nothing, so the grid has to be told to repaint.
    DataGrid1.viewport()->update();
}

// Asks the delegate rather than the recordset, and so returns what the user sees, the remaining
// stock included. A closed list or an unknown field gives an empty text.
std::string buyFm1::DataGrid1_shownText(long viewRow, const std::string& fieldName) const {
    if (!isOpen(productRs)) return "";
    const int col = productRs->fieldIndex(fieldName);
    if (col < 0) return "";
    const QModelIndex index = DataGrid1.model()->index(int(viewRow), col);
    return ss(static_cast<RemainingStockDelegate*>(stockDelegate_)->textAt(index));
}

// Disabling a widget disables its children too, so these three frames cover the grids, boxes and
// buttons of the window.
void buyFm1::setCommandsEnabled(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(&Frame1), static_cast<QWidget*>(&Frame2),
                       static_cast<QWidget*>(&Frame3)})
        w->setEnabled(on);
}

// ------------------------------------------------------ choosing a product ----

void buyFm1::GataGrid1_show() {
    if (!hasRows(productRs)) return;
    // Filling the boxes below must not run Text4_Change, which would mark the line as changed and
    // recompute its amounts halfway.
    Flag filling(fillingLine);
    try {
        if (productRs->BOF()) productRs->MoveFirst();
        else if (productRs->EOF_()) productRs->MoveLast();
        double stock = 0;
        // The result is not needed: a product missing from the table leaves the stock at 0 and is
        // reported as sold out below. The table is asked because the list may hold an older
        // figure.
        stockOf(trimmed(productRs, "产品编号"), stock);
        if (stock <= 0) {
            MsgBox("该产品已售完！", vbOKOnly, title);
            return;
        }
        showProductPosition();
        lineCost = storedNumber(productRs->Fields("成本").Value());
        // Reads the product number from the current row of productRs, so the cursor must be
        // settled before this.
        product_Num3();
        record_Clear3();
        // Fills Text4[2], which check_Repeat_ProductNum reads as the product to look for; the two
        // cannot change places.
        Record_display3();
        // Takes away the remaining stock shown for the product chosen before.
        showRemaining("", 0);
        if (check_Repeat_ProductNum()) {
            MsgBox("已选购该产品！", vbOKOnly, title);
            record_Clear5();
            // Lifted before the cart line is shown, so its quantity passes through Text4_Change
            // and the grid shows what remains: 4 in the line out of a stock of 9 shows 5.
            fillingLine = false;
            Record_display5();
            lineMode = 2;
        } else {
            lineMode = 1;
            fillingLine = false;
        }
        vb::resumeNext([&] { Text4[10].SetFocus(); });
        // Comes last because showing a cart line with fillingLine off sets the flag; what counts
        // is a change made after the choice.
        lineChanged = false;
    } catch (const std::exception&) {
        // Choosing a product stops without a word; the boxes keep what they show.
    }
}

// Adds up what the customer has already bought of the current product, from buyList itself, so a
// filter on buyRs does not change the sum.
void buyFm1::product_Num3() {
    earlierQuantity = 0;
    try {
        if (hasRows(buyRs)) {
            const NumberCondition client = numberCondition(dbConnection, "buyList", "客户编号", currentClientNo);
            const NumberCondition product = numberCondition(dbConnection, "buyList", "产品编号", trimmed(productRs, "产品编号"));
            // The parameters follow the question marks of the statement: those of the customer
            // first, then those of the product.
            ado::Params both = client.params;
            both.insert(both.end(), product.params.begin(), product.params.end());
            ado::RecordsetPtr lines = ado::Recordset::open(
                dbConnection,
                "Select 数量 From buyList Where " + client.text + " And " + product.text + " Order By 流水号", both);
            // Each addition is turned back into a whole number, not just the final sum: 1.4 and
            // 1.4 give 1, then 2.4 and so 2, where rounding once would give 3.
            std::int32_t sum = 0;
            for (; !lines->EOF_(); lines->MoveNext())
                sum = vb::CLng(vb::Variant(double(sum) + storedNumber(lines->Fields(0).Value())));
            earlierQuantity = sum;
            // Setting a filter reruns the view, so it is dropped only when there is one; checkout
            // leaves the lines filtered to the customer.
            if (!buyRs->Filter().empty()) buyRs->setFilter("");
        }
    } catch (const vb::VbError& e) {
        MsgBox(e.description(), vbOKOnly, title);
    }
    Text8.setText(std::to_string(earlierQuantity));
}

// Besides answering, this moves the cart: a hit leaves the cursor on the product's line, which
// Record_display5 and writeRecord5 then use, and a miss leaves it on the last line.
bool buyFm1::check_Repeat_ProductNum() {
    if (!hasRows(cartRs)) return false;
    const std::string p = vb::Trim(Text4[2].Text());
    if (findNumber(*cartRs, "产品编号", p)) return true;
    cartRs->MoveLast();
    return false;
}

void buyFm1::Record_display3() {
    auto t = [&](const char* f) { return trimmed(productRs, f); };
    Text4[0].setText(vb::trimmedText(nextOrderNo));
    Text4[1].setText(currentClientNo);
    Text4[2].setText(t("产品编号"));
    Text4[3].setText(vb::dateText(vb::Today()));
    Text4[4].setText(t("品名"));
    Text4[5].setText(t("产地"));
    Text4[6].setText(t("规格"));
    Text4[7].setText(t("厂家"));
    Text4[8].setText(t("单价"));
    Text4[9].setText(t("计量单位"));
    // A new line starts at quantity 0 with both amounts 0; Text4_Change works them out once a
    // quantity is entered.
    Text4[10].setText("0");
    Text4[11].setText("0");
    Text4[12].setText(t("折扣"));
    Text4[13].setText("0");
}

void buyFm1::Record_display5() {
    // Without a readable cart line the boxes keep what they show.
    if (!onRow(cartRs)) return;
    auto t = [&](const char* f) { return trimmed(cartRs, f); };
    auto n = [&](const char* f) { return vb::numText(storedNumber(cartRs->Fields(f).Value())); };
    // The boxes now edit this line: its own cost goes with it.
    lineCost = storedNumber(cartRs->Fields("成本").Value());
    Text4[0].setText(t("订单号"));
    Text4[1].setText(t("客户编号"));
    Text4[2].setText(t("产品编号"));
    Text4[3].setText(t("日期"));
    Text4[4].setText(t("品名"));
    Text4[5].setText(t("产地"));
    Text4[6].setText(t("规格"));
    Text4[7].setText(t("厂家"));
    Text4[8].setText(t("单价"));
    Text4[9].setText(t("计量单位"));
    Text4[10].setText(n("数量"));
    Text4[11].setText(n("合计"));
    Text4[12].setText(t("折扣"));
    Text4[13].setText(n("实付"));
}

// The figures are set to 0 rather than left empty. text4_check refuses a quantity of 0, so a
// cleared line cannot be recorded.
void buyFm1::record_Clear3() {
    for (int i = 0; i <= 9; ++i) Text4[i].setText("");
    for (int i = 10; i <= 13; ++i) Text4[i].setText("0");
}

void buyFm1::record_Clear5() { record_Clear3(); }

// Marks the next row change as the user's own; DataGrid1_RowColChange uses the mark up.
void buyFm1::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void buyFm1::DataGrid1_RowColChange() {
    // Row changes caused by code arrive here as well, and without this test they would refill the
    // boxes over the line being entered.
    if (!gridTouched) return;
    gridTouched = 0;
    GataGrid1_show();
}

void buyFm1::Command6_Click(int index) {
    // The move below changes the grid's row; with the mark still set, RowColChange would choose
    // the product as well as the call below.
    gridTouched = 0;
    if (!isOpen(productRs)) return;
    if (productRs->RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    fillingLine = true;
    moveRecord(*productRs, index);
    GataGrid1_show();
    fillingLine = false;
}

void buyFm1::Command5_Click() {
    gridTouched = 0;
    // An empty query leaves the list as it is; Command10_Click is the way back to the whole list.
    if (!hasRows(productRs) || Text3.Text().empty()) return;
    try {
        // The typed text is matched literally, wildcards and quotes included.
        productRs->setFilter(app::productSearchFilter(*productRs, vb::Trim(Text3.Text())));
    } catch (const vb::VbError& e) {
        MsgBox(e.description(), vbOKOnly, title);
        return;
    }
    DataGrid1.hideColumn("流水号");
    DataGrid1.hideColumn("成本");
    // GataGrid1_show returns at once when no row matches, so the position has to be written here.
    if (productRs->RecordCount() == 0) Text1.setText("0/0");
    GataGrid1_show();
}

void buyFm1::Text3_Click() {
    Text3.setSelStart(0);
    Text3.setSelLength(int(vb::Len(vb::Trim(Text3.Text()))));
}

void buyFm1::Command10_Click() {
    gridTouched = 0;
    Flag filling(fillingLine);
    // Opening the list anew drops a query; bindProducts has to follow so that the grid and its
    // column numbers belong to this recordset.
    reopen_rs(productRs, "Select * From productTable");
    bindProducts();
    showProductPosition();
}

// ---------------------------------------------------------- the line boxes ----

void buyFm1::Text4_Change(int index) {
    // Text set by code is neither the user's change nor a reason to recompute.
    if (fillingLine) return;
    lineChanged = true;
    if (index == 10) {
        // A refused quantity goes no further. Where stock_check set the box back to 0, that change
        // has already run this handler and brought the amounts to 0.
        if (!stock_check()) return;
    } else if (index != 12) {
        // The writes to boxes 11 and 13 below raise this handler again and end here, which keeps
        // the computation from looping.
        return;
    }
    // The amount due has to come first, because the amount paid is worked out from it and the
    // discount.
    const double due = salesline::lineTotal(vb::Val(Text4[8].Text()), vb::Val(Text4[10].Text()));
    if (salesline::discountOf(Text4[12].Text()) == 100) Text4[12].setText("100");
    const double paid = salesline::linePaid(vb::Val(Text4[12].Text()), due);
    Text4[11].setText(vb::numText(due));
    Text4[13].setText(vb::numText(paid));
}

// Compares the quantity box with the stock in the table, reports a shortage itself and keeps the
// grid's remaining stock in step. False means the line must not be computed or recorded.
bool buyFm1::stock_check() {
    const double q = vb::Val(Text4[10].Text());
    const std::string p = vb::Trim(Text4[2].Text());
    if (q <= 0) {
        // Nothing asked for: nothing to test, the grid shows the stock.
        showRemaining("", 0);
        return true;
    }
    if (p.empty()) {
        MsgBox("请选择产品！", vbOKOnly, title);
        // This runs Text4_Change again at once; with 0 that inner call passes the test above and
        // shows no second message.
        Text4[10].setText("0");
        return false;
    }
    double stock = 0;
    stockOf(p, stock);  // a product that has gone counts as out of stock
    if (stock <= 0) {
        MsgBox("该产品已无库存！", vbOKOnly, title);
        return false;
    }
    // The whole stock may be sold: with 5 in stock, 5 leaves 0 and passes, while 6 gives -1 and is
    // refused.
    if (stock - q < 0) {
        MsgBox("超出库存数，现有库存数" + vb::numText(stock), vbOKOnly, "库存提示");
        showRemaining("", 0);
        Text4[10].setText("0");
        return false;
    }
    showRemaining(p, stock - q);
    return true;
}

// Ctrl with the right or left arrow walks through the boxes in a ring: right from 13 goes to 0,
// left from 0 to 13. The key is set to 0 so that the box does not also move its caret.
void buyFm1::Text4_KeyDown(int index, int& keyCode, int shift) {
    if (!(shift & vbCtrlMask)) return;
    if (keyCode == vbKeyRight) {
        Text4[index == 13 ? 0 : index + 1].SetFocus();
        keyCode = 0;
    } else if (keyCode == vbKeyLeft) {
        Text4[index == 0 ? 13 : index - 1].SetFocus();
        keyCode = 0;
    }
}

// Character 13 is Enter, which goes on to the next box and from the last one back to the first.
void buyFm1::Text4_KeyPress(int index, int& keyAscii) {
    if (keyAscii != 13) return;
    Text4[index == 13 ? 0 : index + 1].SetFocus();
    keyAscii = 0;
}

// Writing the box raises Text4_Change, so the buttons get the same stock test and amounts as
// typing does.
void buyFm1::UpDown1_UpClick() { Text4[10].setText(vb::numText(vb::Val(Text4[10].Text()) + 1)); }

void buyFm1::UpDown1_DownClick() {
    // Stops at 0, also for fractions: 0.5 less 1 is -0.5 and is written as 0.
    const double v = vb::Val(Text4[10].Text()) - 1;
    Text4[10].setText(v <= 0 ? "0" : vb::numText(v));
}

void buyFm1::UpDown2_UpClick() {
    // Stops at 100: 99.5 and 1 make 100.5, which is written as 100.
    const double v = vb::Val(Text4[12].Text()) + 1;
    Text4[12].setText(v >= 100 ? "100" : vb::numText(v));
}

void buyFm1::UpDown2_DownClick() {
    const double v = vb::Val(Text4[12].Text()) - 1;
    Text4[12].setText(v <= 0 ? "0" : vb::numText(v));
}

// Tests the boxes from top to bottom and stops at the first that fails, so the user sees one
// message at a time.
bool buyFm1::text4_check() {
    auto t = [&](int i) { return vb::Trim(Text4[i].Text()); };
    auto fail = [](const char* message) {
        MsgBox(message, vbOKOnly, title);
        return false;
    };
    // An empty box, the plain text 0 and text that is no number are treated alike, as a figure not
    // entered.
    auto noNumber = [&](int i) { return t(i) == "0" || t(i).empty() || !vb::IsNumeric(t(i)); };
    if (t(0).empty()) return fail("请输入订单号！");
    if (t(1).empty()) return fail("请输入客户编号！");
    if (t(2).empty()) return fail("请输入产品编号！");
    // The date is stored from the box's first ten characters: those must be a date.
    if (t(3).empty() || !vb::IsDate(vb::Trim(vb::Left(Text4[3].Text(), 10)))) return fail("日期格式错误！");
    if (t(4).empty()) return fail("请输入品名！");
    if (noNumber(8)) return fail("请输入单价！");
    // A quantity of 0 or less would sell nothing or raise the stock through a sale.
    if (noNumber(10) || vb::Val(t(10)) <= 0) return fail("请输入数量！");
    if (noNumber(11)) return fail("请输入应付！");
    if (noNumber(13)) return fail("请输入实付！");
    // The stock is read again here because it may have fallen since the quantity was typed. It
    // comes last, as it can show its own message and reset the quantity.
    return stock_check();
}

// Writes to the current cart row or to the one AddNew has begun. The caller picks the row
// beforehand and calls Update or CancelUpdate afterwards.
void buyFm1::writeRecord5() {
    auto cut = [&](const char* field, int box) {
        // The text is cut to the size the field was defined with, so an entry longer than the
        // field is shortened instead of being refused.
        ado::Field f = cartRs->Fields(field);
        f = vb::Variant(vb::Trim(vb::Left(Text4[box].Text(), f.DefinedSize())));
    };
    cut("订单号", 0);
    cut("客户编号", 1);
    cut("产品编号", 2);
    cut("品名", 4);
    cut("产地", 5);
    cut("规格", 6);
    cut("厂家", 7);
    cut("计量单位", 9);
    // Takes the same ten characters that text4_check tested, so both agree on what the date is.
    vb::DateSerial day = 0;
    if (!vb::parseDate(vb::Trim(vb::Left(Text4[3].Text(), 10)), day))
        forms::raise(vb::err::TypeMismatch, "日期格式错误！");
    cartRs->Fields("日期") = vb::Variant::date(day);
    const double quantity = vb::Val(Text4[10].Text());
    const double paid = vb::Val(Text4[13].Text());
    cartRs->Fields("单价") = vb::Variant(vb::Val(Text4[8].Text()));
    cartRs->Fields("数量") = vb::Variant(quantity);
    cartRs->Fields("合计") = vb::Variant(vb::Val(Text4[11].Text()));
    cartRs->Fields("折扣") = vb::Variant(salesline::discountText(salesline::discountOf(Text4[12].Text())));
    cartRs->Fields("实付") = vb::Variant(paid);
    // The cost has no box of its own; lineCost was set when the product or the cart line was
    // shown, and the profit is worked out from the same figure.
    cartRs->Fields("成本") = vb::Variant(lineCost);
    cartRs->Fields("差额利润") = vb::Variant(salesline::lineProfit(paid, quantity, lineCost));
}

void buyFm1::Command2_Click() {
    if (lineMode == 0) {
        MsgBox("请选择产品！", vbOKOnly, title);
        return;
    }
    if (!text4_check()) return;
    // Mode 2 corrects a line of the cart, and an empty cart has none to correct.
    if (lineMode == 2 && cartCount() == 0) return;
    // A product has one line in the cart: a line of a product already there
    // goes into that line, never beside it.
    const bool inCart = check_Repeat_ProductNum();
    if (lineChanged) {
        try {
            // When the product is already in the cart, the search has left the cursor on its line,
            // and without AddNew that line is overwritten.
            if (!inCart) cartRs->AddNew();
            writeRecord5();
            cartRs->Update();
        } catch (...) {
            // Drops the half-written line before the error goes on, or the cart would stay in the
            // middle of an edit.
            if (isOpen(cartRs) && cartRs->editing()) cartRs->CancelUpdate();
            throw;
        }
        lineMode = 0;
        lineChanged = false;
    }
    if (cartCount() == 0) return;
    double quantity = 0, paid = 0;
    showCartTotals(quantity, paid);
    MsgBox("已记入购物表！", vbOKOnly, title);
    lineChanged = false;
    record_Clear5();
}

void buyFm1::Command13_Click() {
    record_Clear5();
    lineMode = 2;
    // Clearing the boxes can raise Text4_Change and set this flag, so it is reset after the
    // clearing.
    lineChanged = false;
}

// --------------------------------------------------------------- checkout ----

void buyFm1::Command1_Click() {
    if (emptyingCart_ || !isOpen(clientRs) || !isOpen(buyRs) || cartCount() == 0) return;
    // What the cart grid still holds belongs to the cart being settled.
    if (cartRs->hasPendingBatch()) cartRs->UpdateBatch();
    double quantity = 0, paid = 0;
    // Refreshes Label13 and Label15, whose captions the question below quotes.
    showCartTotals(quantity, paid);
    Text8.setText("");
    const std::string question = "购买总数量： " + Label13.Caption() + "\n总金额：" + Label15.Caption() + "\n确认结算吗？";
    if (MsgBox(question, vbOKCancel + vbQuestion, title) != vbOK) return;
    checkout();
}

void buyFm1::checkout() {
    // The cart as it stands, field by field from the second on.
    CartLines cart;
    const int fields = cartRs->FieldCount();
    // Names and values both start at column 1, so entry i of cart.fields belongs to entry i of
    // each row.
    for (int c = 1; c < fields; ++c) cart.fields.push_back(cartRs->fieldInfo(c).name);
    const long lines = cartRs->viewCount();
    for (long r = 0; r < lines; ++r) {
        std::vector<vb::Variant> row;
        for (int c = 1; c < fields; ++c) row.push_back(cartRs->cell(r, c));
        cart.rows.push_back(std::move(row));
    }
    // Read before the cart is queried again below, and needs at least one line, which
    // Command1_Click has made sure of.
    const std::string lastProduct = vb::trimmedText(cartRs->cell(lines - 1, cartRs->fieldIndex("产品编号")));

    // One write; when it fails nothing was written and every window still
    // shows what it showed before. A cart that cannot become an order is
    // refused before anything is written.
    CheckoutResult done;
    // A refusal is shown and leaves the cart open for correction; other errors pass on to the
    // caller.
    try {
        done = checkoutCart(dbConnection, currentClientNo, std::llround(storedNumber(nextOrderNo)), cart);
    } catch (const CheckoutRefused& refused) {
        MsgBox(refused.description(), vbOKOnly, title);
        return;
    }

    // Taken over after the write has succeeded, so a refused cart keeps its order number.
    nextOrderNo = vb::Variant(done.nextOrderNo);
    // The order is stored by now; trouble in refreshing the counter must not stop the other
    // recordsets from being brought up to date.
    vb::resumeNext([&] {
        if (isOpen(counterRs)) counterRs->Resync({done.counter});
    });
    cartRs->Requery();
    // The recordsets read again just the rows written.
    if (isOpen(clientRs)) {
        clientRs->Resync(done.clients);
        locateClient();
    }
    if (isOpen(buyRs)) {
        buyRs->Resync(done.lines);
        // The purchase lines stay on the customer's.
        buyRs->setFilter(numberFilter(*buyRs, "客户编号", currentClientNo));
    }
    // The whole product list (any query dropped), on the product of the last line.
    const bool opened = !isOpen(productRs);
    if (opened) reopen_rs(productRs, "Select * From productTable");
    // Filter and sorting go before the search for the last product, which looks through the view
    // and would miss a row the filter hides.
    if (!productRs->Filter().empty()) productRs->setFilter("");
    if (!productRs->Sort().empty()) productRs->setSort("");
    productRs->Resync(done.products);
    // The grid already shows the list whose rows were read again in place; a
    // list opened anew is bound to it.
    if (opened || DataGrid1.DataSource() != productRs) bindProducts();
    if (hasRows(productRs)) {
        // A row of -1 means the product is no longer in the list, which then stands on its last
        // row.
        const long row = viewRowOfProduct(lastProduct);
        if (row >= 0) productRs->setCurrentViewRow(row);
        else productRs->MoveLast();
    }
    showProductPosition();

    lineChanged = false;
    lineMode = 0;
    // From here code resets the boxes, and that must not set lineChanged again.
    Flag filling(fillingLine);
    for (Label* l : {&Label13, &Label15, &Label9, &Label11}) l->setCaption("0");
    Text8.setText("0");
    record_Clear5();
    showRemaining("", 0);
    showCartPosition();
}

void buyFm1::Command4_Click() {
    if (cartCount() > 0 &&
        MsgBox("选购的产品还没有结帐，结帐吗？", vbYesNo + vbQuestion, title) == vbYes) {
        // Answering yes starts the checkout and keeps the window open, whether or not the cart is
        // settled.
        Command1_Click();
        return;
    }
    // Lines not settled stay in the cart table until the next Form_Load deletes them.
    Unload();
}

// -------------------------------------------------------------- the cart ----

void buyFm1::Command9_Click() {
    if (cartCount() == 0) return;
    Frame3.show();
    Frame3.raise();
    // The two captions below are read from the current line, so the cursor has to stand on one.
    if (cartRs->BOF() || cartRs->EOF_()) cartRs->MoveLast();
    showCartPosition();
    Label9.setCaption(Label13.Caption());
    Label11.setCaption(Label15.Caption());
    Label17.setCaption(trimmed(cartRs, "日期"));
    Label19.setCaption(trimmed(cartRs, "订单号"));
    cartViewOpen = true;
}

void buyFm1::DataGrid2_Click() {
    // The grid raises the click before the row change of the same pick: the
    // line is read once the pick has moved the cart.
    QPointer<buyFm1> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // The pointer turns null when the window is deleted before the queued call gets its
            // turn.
            if (!self) return;
            guard([&] {
                buyFm1& f = *self;
                if (!onRow(f.cartRs)) return;
                Flag filling(f.fillingLine);
                f.record_Clear5();
                f.Record_display5();
                f.lineChanged = false;
                // The boxes now hold a line of the cart, so recording them corrects it.
                f.lineMode = 2;
                f.cartViewOpen = true;
            });
        },
        Qt::QueuedConnection);
}

void buyFm1::DataGrid2_RowColChange() {
    vb::resumeNext([&] { showCartPosition(); });
}

void buyFm1::Command3_Click(int index) {
    if (!isOpen(cartRs)) return;
    if (cartRs->RecordCount() == 0) {
        Text2.setText("0/0");
        return;
    }
    moveRecord(*cartRs, index);
    showCartPosition();
}

void buyFm1::DataGrid2_AfterColEdit(int column) { recomputeCartLine(column); }

void buyFm1::recomputeCartLine(int column) {
    // Outside the cart view, cart lines are changed through the boxes, which do their own
    // checking.
    if (cartCount() == 0 || !cartViewOpen) return;
    long row = editedCartRow_;
    // Used once; a row left over must not be taken for that of the next edit.
    editedCartRow_ = -1;
    // Without a usable noted row, the current line is taken as the edited one.
    if (row < 0 || row >= cartRs->viewCount()) row = cartRs->currentViewRow();
    if (row < 0) return;
    const long userRow = cartRs->currentViewRow();
    // Fields() works on the current row, so the edited line has to be current for the rest of this
    // method; the user's line is put back at the end.
    if (userRow != row) cartRs->setCurrentViewRow(row);

    if (isLineKey(cartRs->fieldInfo(column).name)) {
        // The line keeps its order, customer and product.
        cartRs->setGridCell(row, column, cartRs->Fields(column).OriginalValue());
    } else {
        auto cell = [&](const char* f) { return cartRs->cell(row, cartRs->fieldIndex(f)); };
        const std::string p = vb::trimmedText(cell("产品编号"));
        if (isOpen(productRs)) {
            productRs->setFilter("");
            bindProducts();
        }
        showProductPosition();

        // The quantity from before the edit, to fall back on when the new one cannot be used.
        const double before = storedNumber(cartRs->Fields("数量").OriginalValue());
        double quantity = storedNumber(cell("数量"));
        double stock = 0;
        if (!stockOf(p, stock)) {
            quantity = before;  // the product has gone; checkout refuses the line
        } else if (quantity <= 0) {
            MsgBox("请输入数量！", vbOKOnly, title);
            quantity = before;
        } else if (quantity > stock) {
            MsgBox("该产品订购数量超出现有库存数，现订购数量为现有库存数！", vbOKOnly, title);
            // Asking for 8 with 5 in stock gives 5; with a stock of 0 the earlier quantity stays.
            quantity = stock > 0 ? stock : before;
        }
        const double price = storedNumber(cell("单价"));
        const double cost = storedNumber(cell("成本"));
        const std::string discount = vb::textOf(cell("折扣"));
        ado::Field name = cartRs->Fields("品名");
        name = vb::Variant(vb::Trim(vb::Left(vb::textOf(cell("品名")), name.DefinedSize())));
        cartRs->Fields("单价") = vb::Variant(price);
        cartRs->Fields("数量") = vb::Variant(quantity);
        // Comes after the quantity has been settled, so the line's figures follow the corrected
        // value and not the one typed.
        salesline::writeLineFigures(*cartRs, price, quantity, cost, discount);
        cartRs->Update();
    }
    // Goes back to the user's line, provided that row still exists in the view.
    if (userRow >= 0 && userRow != row && userRow < cartRs->viewCount()) cartRs->setCurrentViewRow(userRow);
}

void buyFm1::Command12_Click() {
    if (cartCount() == 0) return;
    // The lines are checked before the first is saved, so one bad quantity stops the saving as a
    // whole.
    const int q = cartRs->fieldIndex("数量");
    for (long r = 0; r < cartRs->viewCount(); ++r)
        if (storedNumber(cartRs->cell(r, q)) <= 0) {
            MsgBox("请输入数量！", vbOKOnly, title);
            return;
        }
    try {
        saveCartLines(dbConnection, *cartRs);
    } catch (...) {
        // Drops an open edit and reads the cart back from the table. An error in doing so is
        // ignored, so that the one that stopped the saving is passed on.
        vb::resumeNext([&] {
            if (cartRs->editing()) cartRs->CancelUpdate();
            cartRs->Requery();
        });
        throw;
    }
    double quantity = 0, paid = 0;
    showCartTotals(quantity, paid);
}

void buyFm1::Command7_Click() {
    if (cartCount() == 0) return;
    if (MsgBox("确认要删除该记录吗？", vbOKCancel + vbQuestion, title) != vbOK) return;
    Flag filling(fillingLine);
    cartRs->Delete();
    // The cursor still stands on the deleted row and has to leave it; after the last line it steps
    // back to the new last one.
    cartRs->MoveNext();
    if (cartRs->EOF_() && cartRs->RecordCount() > 0) cartRs->MoveLast();
    if (cartRs->RecordCount() > 0) {
        record_Clear5();
        Record_display5();
    }
    double quantity = 0, paid = 0;
    showCartTotals(quantity, paid);
    showCartPosition();
}

void buyFm1::Command8_Click() {
    if (cartCount() == 0) return;
    // Window events run between the deletions; nothing may start on a cart
    // that is half emptied, nor may the window close under the loop.
    Flag filling(fillingLine);
    Flag emptying(emptyingCart_);
    setCommandsEnabled(false);
    // Enabling in a destructor brings the controls back even when a deletion throws.
    struct Enable {
        buyFm1* f;
        ~Enable() { f->setCommandsEnabled(true); }
    } enable{this};
    // The first line is fetched afresh in each round, as the one before has just been deleted.
    while (cartRs->RecordCount() > 0) {
        cartRs->MoveFirst();
        cartRs->Delete();
        DoEvents();
    }
    for (Label* l : {&Label13, &Label15, &Label9, &Label11}) l->setCaption("0");
    Text8.setText("0");
    record_Clear5();
    lineMode = 0;
    showRemaining("", 0);
    showCartPosition();
}

void buyFm1::Command11_Click() {
    Frame3.hide();
    if (cartCount() > 0) {
        // With the flag off, showing the line runs Text4_Change, and the product grid shows the
        // stock that remains after it.
        fillingLine = false;
        record_Clear5();
        if (!onRow(cartRs)) cartRs->MoveLast();
        Record_display5();
    }
    cartViewOpen = false;
}

// --------------------------------------------------- unreached procedures ----

void buyFm1::cost_profit_num() {
    if (!onRow(buyRs)) return;
    // The customer's lines and its row are found by the card's rule, so that
    // a line that spells the number otherwise still counts and its total
    // lands on the customer.
    const std::string client = trimmed(buyRs, "客户编号");
    // Lines are matched by this key, while the statement below finds the customer through
    // numberCondition.
    const std::string key = vb::numberKey(client);
    const int c = buyRs->fieldIndex("客户编号"), paidCol = buyRs->fieldIndex("实付"),
              profitCol = buyRs->fieldIndex("差额利润"), quantityCol = buyRs->fieldIndex("数量");
    vb::Sum spends, profits, quantities;
    for (long r = 0; r < buyRs->viewCount(); ++r) {
        if (!holdsNumber(buyRs->cell(r, c), key)) continue;
        spends += storedNumber(buyRs->cell(r, paidCol));
        profits += storedNumber(buyRs->cell(r, profitCol));
        quantities += storedNumber(buyRs->cell(r, quantityCol));
    }
    const double spend = spends.value(), profit = profits.value(), bought = quantities.value();
    const NumberCondition customer = numberCondition(dbConnection, "clientTable", "客户编号", client);
    // Four values for the four question marks of the Set part, in its order; the customer's
    // parameters come last because the condition ends the statement.
    ado::Params params{vb::Variant(spend), vb::Variant(profit), vb::Variant(bought),
                       vb::Variant(salesline::checkoutRateText(spend, profit))};
    params.insert(params.end(), customer.params.begin(), customer.params.end());
    dbConnection.Execute(
        "Update clientTable Set 消费合计 = ?, 差额利润 = ?, 购买数 = ?, 差额利润率 = ? Where " + customer.text, params);
}

void buyFm1::reture_OriginalValue() {
    if (!onRow(cartRs)) return;
    // Starts at 1 and so leaves the first column alone, as checkout does.
    for (int c = 1; c < cartRs->FieldCount(); ++c) cartRs->Fields(c) = cartRs->Fields(c).OriginalValue();
    cartRs->Update();
}
