// Order maintenance as the user drives it: choosing orders and lines,
// correcting a line, deleting a line or a whole order; every result is read
// back from the database.
#include "sales/paybackFm1.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/ado/detail.h"
#include "platform/vb/keys.h"
#include "tests/sales/order_fixture.h"
#include "tests/support/dialog_gone.h"

using ordertest::LineRow;
using testsupport::ScriptedInteraction;

namespace {

std::string totalsMessage(const std::string& quantity, const std::string& paid) {
    return "总计购物数：" + quantity + "\r\n" + "总计金额数：" + paid;
}

class PaybackTest : public ordertest::OrderTest {
protected:
    ScriptedInteraction script;

    void TearDown() override {
        script.verify();
        OrderTest::TearDown();
    }

    // The menu command shows the window; start-up left clientRs on all customers.
    paybackFm1& open() {
        reopen_rs(clientRs, "Select * From clientTable");
        paybackFm1& w = forms::load<paybackFm1>();
        w.resize(1500, 950);
        w.Show();
        settle();
        return w;
    }
    void choose(paybackFm1& w, const std::string& order) { clickRow(w.DataGrid2, 0, order); }
    // Order 100001 of customer 1001: one line each of 2001, 2002, 2003 (1, 2
    // and 3 at 10, stock 10 each), chosen in the window.
    paybackFm1& openThreeLineOrder() {
        addClient("1001");
        for (const char* p : {"2001", "2002", "2003"}) addProduct(p, 10);
        addLine({"100001", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
        addLine({"100001", "1001", "2002", "2004-02-01", 2, 10, "100", 6});
        addLine({"100001", "1001", "2003", "2004-02-01", 3, 10, "100", 6});
        paybackFm1& w = open();
        choose(w, "100001");
        return w;
    }
    void clickLine(paybackFm1& w, std::int64_t serial) {
        clickRow(w.DataGrid1, oneClientRs->fieldIndex("流水号"), std::to_string(serial));
    }
    void save(paybackFm1& w) {
        w.Command3.click();
        settle();
    }
    std::string clientText(const std::string& field, const std::string& client) const {
        return db.text("Select " + field + " From clientTable Where 客户编号 = '" + client + "'");
    }
    double clientNumber(const std::string& field, const std::string& client) const {
        return db.number("Select " + field + " From clientTable Where 客户编号 = '" + client + "'");
    }
    // Puts productRs on the product's row, whatever filter it has.
    static void findProductRow(const std::string& product) {
        productRs->setFilter("");
        productRs->MoveFirst();
        productRs->Find("产品编号 = '" + product + "'");
        ASSERT_FALSE(productRs->EOF_()) << product;
    }
};

TEST_F(PaybackTest, OpensOnAnEmptyLinesGridAndDoesNothingBeforeAnOrderIsChosen) {
    paybackFm1& w = open();
    EXPECT_EQ(w.Caption(), "订单维护");
    EXPECT_EQ(w.Text2.Text(), "0/0");
    EXPECT_EQ(w.Text5.Text(), "0/0");
    EXPECT_TRUE(dbConnection.tableExists("buyList3"));
    EXPECT_EQ(db.count("buyList3"), 0);
    EXPECT_EQ(w.DataGrid1.ColumnCount(), 17);
    EXPECT_FALSE(w.DataGrid1.columnVisible(oneClientRs->fieldIndex("流水号")));
    EXPECT_FALSE(w.DataGrid1.columnVisible(oneClientRs->fieldIndex("成本")));
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(w.Text4[i].Text(), "") << i;
    for (int i = 10; i <= 13; ++i) EXPECT_EQ(w.Text4[i].Text(), "0") << i;
    EXPECT_EQ(w.Label5.Caption(), "0");
    EXPECT_EQ(w.Label7.Caption(), "0");
    EXPECT_EQ(w.Text3.Text(), "0");
    for (int i = 0; i <= 2; ++i) EXPECT_TRUE(w.Text4[i].Locked()) << i;
    // No order yet: the buttons do nothing and ask nothing.
    w.Command3.click();
    w.Command4.click();
    w.Command2.click();
    w.Command6.click();
    EXPECT_EQ(w.orderChosen, 0);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(PaybackTest, SearchFindsWholeNumbersAndAClickShowsTheOrder) {
    addClient("1001");
    addProduct("2001", 10);
    addProduct("2002", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    addLine({"100001", "1001", "2002", "2004-02-01", 2, 20, "90", 6});
    addLine({"100002", "1001", "2001", "2004-03-01", 3, 10, "100", 6});
    paybackFm1& w = open();
    EXPECT_EQ(w.Text2.Text(), "1/2");

    w.Text1.setText("100002  ");
    w.Command6.click();
    EXPECT_EQ(w.Text2.Text(), "2/2");
    EXPECT_EQ(oneClientRs->RecordCount(), 0);  // the lines come only with a click

    script.expectMsgBox("无此订单号！").title("信息提示").buttons(forms::vbOKOnly);
    w.Text1.setText("10000");
    w.Command6.click();
    EXPECT_EQ(w.Text2.Text(), "2/2");

    // Typed in full-width mode, or with a full-width blank: the same order.
    w.Text1.setText("１００００１\xE3\x80\x80");
    w.Command6.click();
    EXPECT_EQ(w.Text2.Text(), "1/2");
    w.Text1.setText("１０００");
    script.expectMsgBox("无此订单号！").title("信息提示").buttons(forms::vbOKOnly);
    w.Command6.click();
    EXPECT_EQ(w.Text2.Text(), "2/2");
    // Blanks of every kind alone are no number: nothing happens.
    w.Text1.setText("\xE3\x80\x80");
    w.Command6.click();
    EXPECT_EQ(w.Text2.Text(), "2/2");

    choose(w, "100001");
    EXPECT_EQ(w.orderChosen, 1);
    EXPECT_EQ(w.Label3.Caption(), "订单号： 100001");
    EXPECT_EQ(w.Text5.Text(), "2/2");
    EXPECT_EQ(w.Text4[2].Text(), "2002");  // the order's last line
    EXPECT_EQ(w.Text4[3].Text(), "2004-2-1");
    EXPECT_EQ(w.Text4[10].Text(), "2");
    EXPECT_EQ(w.Text4[12].Text(), "90");
    EXPECT_EQ(w.Text4[13].Text(), "36");
    EXPECT_EQ(w.Label5.Caption(), "7");
    EXPECT_EQ(w.Label7.Caption(), "86");
    EXPECT_EQ(w.Text3.Text(), "2");

    clickLine(w, serialOf("100001", "2001"));
    EXPECT_EQ(w.Text4[2].Text(), "2001");
    EXPECT_EQ(w.Text4[10].Text(), "5");
    EXPECT_EQ(w.Text3.Text(), "8");  // over all the customer's orders
    EXPECT_EQ(w.Text5.Text(), "1/2");
}

// A click on an order works, until its lines show, with the busy pointer
// shown from the click.
TEST_F(PaybackTest, AClickOnAnOrderWorksWithTheBusyPointer) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    paybackFm1& w = open();
    std::vector<int> pointers;
    const QMetaObject::Connection probe = QObject::connect(w.DataGrid1.model(), &QAbstractItemModel::modelReset,
                                                           [&] { pointers.push_back(forms::mousePointer()); });
    choose(w, "100001");
    QObject::disconnect(probe);
    EXPECT_EQ(w.orderChosen, 1);
    ASSERT_FALSE(pointers.empty());
    EXPECT_EQ(pointers, std::vector<int>(pointers.size(), forms::vbHourglass));
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// Saving a changed quantity moves the stock by the change; the line's amounts
// and the customer's totals follow the saved line.
TEST_F(PaybackTest, SavingAQuantityMovesTheStockByTheDifference) {
    struct Case {
        double old;
        const char* typed;
        double stockAfter;     // from 10
        const char* refusal;   // message of a refused save, or nullptr
    } cases[] = {
        {5, "3", 12, nullptr},
        {3, "5", 8, nullptr},
        {4, "0", 14, nullptr},  // the line keeps nothing, the stock gets all 4 back
        {4, "-2", 10, "请输入数量！"},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string n = std::to_string(++k);
        addClient("c" + n);
        addProduct("p" + n, 10);
        addLine({"o" + n, "c" + n, "p" + n, "2004-02-01", c.old, 10, "100", 6});
    }
    paybackFm1& w = open();
    k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string n = std::to_string(++k);
        choose(w, "o" + n);
        type(w.Text4[10], c.typed);
        const double q = c.refusal ? c.old : vb::Val(c.typed);
        if (c.refusal) script.expectMsgBox(c.refusal).title("信息提示");
        else script.expectMsgBox(totalsMessage(c.typed, vb::numText(q * 10))).title("信息提示");
        save(w);
        const std::int64_t serial = serialOf("o" + n, "p" + n);
        EXPECT_EQ(stock("p" + n), c.stockAfter);
        EXPECT_EQ(lineField("数量", serial), q);
        EXPECT_EQ(lineField("合计", serial), q * 10);
        EXPECT_EQ(lineField("实付", serial), q * 10);
        EXPECT_EQ(lineField("差额利润", serial), q * 4);
        if (!c.refusal) {
            EXPECT_EQ(clientNumber("消费合计", "c" + n), q * 10);
            EXPECT_EQ(clientNumber("购买数", "c" + n), q);
            EXPECT_EQ(clientNumber("差额利润", "c" + n), q * 4);
            EXPECT_EQ(clientText("差额利润率", "c" + n), q > 0 ? "40%" : "0%");
            EXPECT_EQ(w.Label5.Caption(), c.typed);
            EXPECT_EQ(currentClientNo, "c" + n);
        } else {
            EXPECT_EQ(clientText("差额利润率", "c" + n), "");  // nothing written
        }
    }
}

TEST_F(PaybackTest, TheStockCheckCountsTheLinesOwnQuantity) {
    addClient("1001");
    addProduct("2001", 3);   // the line holds 5 more
    addProduct("2002", 0);   // sold out
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    addLine({"100002", "1001", "2002", "2004-02-01", 4, 10, "100", 6});
    paybackFm1& w = open();

    choose(w, "100001");
    type(w.Text4[10], "8");  // 3 + 5 - 8 = 0
    EXPECT_EQ(w.Text4[11].Text(), "80");
    script.expectMsgBox("超出库存数，该产品现有库存3").title("信息提示");
    type(w.Text4[10], "9");
    EXPECT_EQ(w.Text4[10].Text(), "9");
    EXPECT_EQ(w.Text4[11].Text(), "80");  // the amounts of the last quantity that passed
    // 保存 refuses what the check refused; nothing is written.
    script.expectMsgBox("超出库存数，该产品现有库存3");
    save(w);
    EXPECT_EQ(stock("2001"), 3);
    EXPECT_EQ(lineField("数量", serialOf("100001", "2001")), 5);

    // A sold-out product still lets a line give some back.
    choose(w, "100002");
    script.expectMsgBox("该产品已无库存！").title("信息提示");
    type(w.Text4[10], "5");
    type(w.Text4[10], "1");
    EXPECT_EQ(w.Text4[13].Text(), "10");
    script.expectMsgBox(totalsMessage("1", "10"));
    save(w);
    EXPECT_EQ(stock("2002"), 3);
}

// Stock below zero (a negative stock-in, a corrected product row, an
// import): a line of that product can still be corrected in everything that
// takes no more stock than the line holds; only a rise is refused.
TEST_F(PaybackTest, ALineOfAProductBelowZeroIsCorrectedUnlessItTakesMore) {
    addClient("1001");
    addProduct("2001", -5);
    addLine({"100001", "1001", "2001", "2004-02-01", 3, 10, "100", 6});
    paybackFm1& w = open();
    const std::int64_t s = serialOf("100001", "2001");
    choose(w, "100001");

    type(w.Text4[8], "12");
    script.expectMsgBox(totalsMessage("3", "30")).title("信息提示");
    save(w);
    EXPECT_EQ(lineField("单价", s), 12);

    type(w.Text4[3], "2004-3-9");
    script.expectMsgBox(totalsMessage("3", "30"));
    save(w);
    EXPECT_EQ(db.text("Select 日期 From buyList"), "2004-03-09");
    EXPECT_EQ(stock("2001"), -5);

    // Typed over the same quantity, and a lower one: the amounts follow.
    type(w.Text4[10], "3");
    EXPECT_EQ(w.Text4[11].Text(), "36");
    type(w.Text4[10], "2");
    EXPECT_EQ(w.Text4[11].Text(), "24");
    script.expectMsgBox(totalsMessage("2", "24"));
    save(w);
    EXPECT_EQ(lineField("数量", s), 2);
    EXPECT_EQ(lineField("实付", s), 24);
    EXPECT_EQ(lineField("差额利润", s), 24 - 12);
    EXPECT_EQ(stock("2001"), -4);
    EXPECT_EQ(clientNumber("消费合计", "1001"), 24);

    // One more than the line holds is stock the product does not have.
    script.expectMsgBox("该产品已无库存！").title("信息提示");
    type(w.Text4[10], "3");
    EXPECT_EQ(w.Text4[11].Text(), "24");
    script.expectMsgBox("该产品已无库存！");
    save(w);
    EXPECT_EQ(lineField("数量", s), 2);
    EXPECT_EQ(stock("2001"), -4);
}

// A line stored with an empty field (an older file, an import) shows an
// empty box; a save that leaves that box as shown stores what was there and
// does not ask for it, while a box typed into is judged as ever.
TEST_F(PaybackTest, ABoxLeftAsShownIsNeitherJudgedNorWritten) {
    const struct Case {
        const char* field;
        int box;
        int editedBox;
        const char* typed;
        const char* totals;  // the order's Σ 数量 and Σ 实付 after the save
    } cases[] = {
        {"单价", 8, 3, "2004-3-9", "3|27"},
        {"数量", 10, 3, "2004-3-9", "0|27"},
        {"合计", 11, 3, "2004-3-9", "3|27"},
        {"实付", 13, 3, "2004-3-9", "3|0"},
        {"日期", 3, 8, "12", "3|27"},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string n = std::to_string(++k);
        addClient("c" + n);
        addProduct("p" + n, 10);
        addLine({"o" + n, "c" + n, "p" + n, "2004-02-01", 3, 10, "90", 6});
        db.exec(std::string("Update buyList Set ") + c.field + " = Null Where 订单号 = 'o" + n + "'");
    }
    paybackFm1& w = open();
    k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string n = std::to_string(++k);
        const std::int64_t s = serialOf("o" + n, "p" + n);
        const std::string row = " From buyList Where 流水号 = " + std::to_string(s);
        choose(w, "o" + n);
        ASSERT_EQ(w.Text4[c.box].Text(), "");
        type(w.Text4[c.editedBox], c.typed);
        const std::string totals = c.totals;
        const size_t bar = totals.find('|');
        script.expectMsgBox(totalsMessage(totals.substr(0, bar), totals.substr(bar + 1))).title("信息提示");
        save(w);
        EXPECT_TRUE(db.value(std::string("Select ") + c.field + row).isNull());
        if (c.editedBox == 3) EXPECT_EQ(db.text("Select 日期" + row), "2004-03-09");
        else EXPECT_EQ(lineField("单价", s), 12);
        EXPECT_EQ(stock("p" + n), 10);
        // Saved again as it stands; a box typed into is judged.
        script.expectMsgBox(totalsMessage(totals.substr(0, bar), totals.substr(bar + 1)));
        save(w);
        EXPECT_TRUE(db.value(std::string("Select ") + c.field + row).isNull());
        type(w.Text4[c.box], "x");
        script.expectMsgBox(c.box == 3 ? "请重新输入日期，按 2004-1-1 或 2004-10-10格式输入！"
                            : c.box == 8  ? "请输入单价！"
                            : c.box == 10 ? "请输入数量！"
                            : c.box == 11 ? "请输入应付！"
                                          : "请输入实付！");
        save(w);
        EXPECT_TRUE(db.value(std::string("Select ") + c.field + row).isNull());
    }
}

// An order of a hundred lines of 0.1 comes to 10, in its total, in the
// message after a save and in its customer's totals.
TEST_F(PaybackTest, AnOrderOfManySmallLinesComesToTheirSum) {
    addClient("1001");
    addProduct("2001", 10);
    for (int i = 0; i < 100; ++i) addLine({"100001", "1001", "2001", "2004-02-01", 1, 0.1, "100", 0});
    paybackFm1& w = open();
    choose(w, "100001");
    EXPECT_EQ(w.Label7.Caption(), "10");
    EXPECT_EQ(w.Label5.Caption(), "100");
    type(w.Text4[4], "纸");
    script.expectMsgBox(totalsMessage("100", "10")).title("信息提示");
    save(w);
    EXPECT_EQ(w.Label7.Caption(), "10");
    EXPECT_EQ(clientNumber("消费合计", "1001"), 10);
    EXPECT_EQ(clientNumber("差额利润", "1001"), 10);
}

TEST_F(PaybackTest, ALineOfADeletedProductNeverMakesStockFromNothing) {
    addClient("1001");
    addLine({"100001", "1001", "2999", "2004-02-01", 5, 10, "100", 6});
    addLine({"100002", "1001", "2998", "2004-02-01", 4, 10, "100", 6});
    paybackFm1& w = open();

    choose(w, "100001");
    script.expectMsgBox("库存中无此产品").title("信息提示");
    type(w.Text4[10], "6");
    type(w.Text4[10], "2");
    script.expectMsgBox(totalsMessage("2", "20"));
    save(w);
    // Made again holding what came back, from the line.
    EXPECT_EQ(db.count("productTable"), 1);
    EXPECT_EQ(stock("2999"), 3);
    EXPECT_EQ(db.text("Select 品名 From productTable Where 产品编号 = '2999'"), "品2999");
    EXPECT_EQ(db.text("Select 日期 From productTable Where 产品编号 = '2999'"),
              vb::isoDate(vb::Today()));
    EXPECT_EQ(clientNumber("消费合计", "1001"), 20 + 40);

    // Nothing comes back: a changed price makes no product.
    choose(w, "100002");
    type(w.Text4[8], "12");
    script.expectMsgBox(totalsMessage("4", "40"));
    save(w);
    EXPECT_EQ(db.value("Select 数量 From productTable Where 产品编号 = '2998'").hasRow(), false);
    EXPECT_EQ(db.count("productTable"), 1);
}

// 应付 and 实付 follow 数量 and 折扣 as they are typed, never 单价 alone: a
// price typed after an agreed 实付 keeps it. What the boxes show is stored,
// and 差额利润 follows the stored 实付.
TEST_F(PaybackTest, SavingStoresTheAmountsAsTheBoxesShowThem) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "90", 6});
    addLine({"100002", "1001", "2001", "2004-02-01", 2, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    type(w.Text4[13], "40");  // the amount agreed
    type(w.Text4[8], "12");   // then the price alone
    EXPECT_EQ(w.Text4[11].Text(), "50");
    EXPECT_EQ(w.Text4[13].Text(), "40");
    script.expectMsgBox(totalsMessage("5", "40"));
    save(w);
    const std::int64_t s = serialOf("100001", "2001");
    EXPECT_EQ(lineField("单价", s), 12);
    EXPECT_EQ(lineField("合计", s), 50);
    EXPECT_EQ(lineField("实付", s), 40);
    EXPECT_EQ(db.text("Select 折扣 From buyList Where 流水号 = " + std::to_string(s)), "90");
    EXPECT_EQ(lineField("差额利润", s), 40 - 30);
    EXPECT_EQ(w.Text4[11].Text(), "50");
    EXPECT_EQ(w.Text4[13].Text(), "40");
    EXPECT_EQ(clientNumber("消费合计", "1001"), 40 + 20);
    EXPECT_EQ(clientNumber("差额利润", "1001"), 10 + 8);
    EXPECT_EQ(stock("2001"), 10);
    // A quantity typed next computes both from the price the box holds.
    type(w.Text4[10], "6");
    EXPECT_EQ(w.Text4[11].Text(), "72");
    EXPECT_EQ(w.Text4[13].Text(), "64.8");

    // 应付 typed over as well; a price typed after it keeps both.
    choose(w, "100002");
    type(w.Text4[11], "25");
    type(w.Text4[13], "24");
    script.expectMsgBox(totalsMessage("2", "24"));
    save(w);
    const std::int64_t t = serialOf("100002", "2001");
    EXPECT_EQ(lineField("合计", t), 25);
    EXPECT_EQ(lineField("实付", t), 24);
    type(w.Text4[8], "11.5");
    EXPECT_EQ(w.Text4[11].Text(), "25");
    EXPECT_EQ(w.Text4[13].Text(), "24");
    script.expectMsgBox(totalsMessage("2", "24"));
    save(w);
    EXPECT_EQ(lineField("单价", t), 11.5);
    EXPECT_EQ(lineField("合计", t), 25);
    EXPECT_EQ(lineField("实付", t), 24);
    EXPECT_EQ(lineField("差额利润", t), 24 - 12);
}

TEST_F(PaybackTest, ADateThatCannotBeStoredIsRefusedBeforeAnythingIsWritten) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    type(w.Text4[10], "3");
    type(w.Text4[4], "新品名");
    for (const char* date : {"2004-13-1", "", "2004-2-30"}) {
        SCOPED_TRACE(date);
        type(w.Text4[3], date);
        script.expectMsgBox("请重新输入日期，按 2004-1-1 或 2004-10-10格式输入！").title("信息提示");
        save(w);
        EXPECT_EQ(stock("2001"), 10);
        const std::int64_t s = serialOf("100001", "2001");
        EXPECT_EQ(lineField("数量", s), 5);
        EXPECT_EQ(db.text("Select 品名 From buyList"), "品2001");
    }
    type(w.Text4[3], "2004-3-9");
    script.expectMsgBox(totalsMessage("3", "30"));
    save(w);
    EXPECT_EQ(db.text("Select 日期 From buyList"), "2004-03-09");
    EXPECT_EQ(db.text("Select 品名 From buyList"), "新品名");
    EXPECT_EQ(stock("2001"), 12);
}

TEST_F(PaybackTest, TheMarginRateIsTheWindowsOwnSinglePrecisionText) {
    struct Case {
        double price, cost;
        const char* rate;
    } cases[] = {
        {3, 2, "33.33%"}, {9, 2, "77.77%"}, {5, 0, "100%"}, {40, 41, "-2.%"}, {300, 299, "0.3%"}, {0, 1, "0%"},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string n = std::to_string(++k);
        addClient("c" + n);
        addProduct("p" + n, 10);
        addLine({"o" + n, "c" + n, "p" + n, "2004-02-01", 1, c.price, "100", c.cost});
    }
    paybackFm1& w = open();
    k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string n = std::to_string(++k);
        choose(w, "o" + n);
        script.expectMsgBox(totalsMessage("1", vb::numText(c.price)));
        save(w);
        EXPECT_EQ(clientText("差额利润率", "c" + n), c.rate);
    }
}

// "删除" takes the line the lines grid marks, also after the arrows moved it
// away from the line the editor shows; that line stays in the editor.
TEST_F(PaybackTest, DeleteTakesTheLineTheGridMarks) {
    paybackFm1& w = openThreeLineOrder();
    clickLine(w, serialOf("100001", "2001"));
    w.Command5[3].click();  // ">>": the grid marks the order's last line
    EXPECT_EQ(w.Text5.Text(), "3/3");

    script.expectMsgBox("确实要删除该记录吗？", forms::vbCancel).title("删除提示")
        .buttons(forms::vbOKCancel | forms::vbQuestion);
    w.Command4.click();
    EXPECT_EQ(db.count("buyList"), 3);

    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    script.expectMsgBox(totalsMessage("3", "30")).title("信息提示");
    w.Command4.click();
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 产品编号 = '2003'"), 0);
    EXPECT_EQ(db.count("buyList"), 2);
    EXPECT_EQ(stock("2003"), 13);
    EXPECT_EQ(stock("2001"), 10);
    EXPECT_EQ(clientNumber("消费合计", "1001"), 30);
    EXPECT_EQ(w.Label5.Caption(), "3");
    EXPECT_EQ(w.Text4[2].Text(), "2001");
    EXPECT_EQ(w.orderChosen, 1);

    // The line shown is still corrected, and then marked: "删除" takes it.
    type(w.Text4[10], "2");
    script.expectMsgBox(totalsMessage("4", "40"));
    save(w);
    EXPECT_EQ(stock("2001"), 9);
    script.expectMsgBox("确实要删除该记录吗？");
    script.expectMsgBox(totalsMessage("2", "20"));
    w.Command4.click();
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 产品编号 = '2001'"), 0);
    EXPECT_EQ(stock("2001"), 11);
    EXPECT_EQ(w.Text4[2].Text(), "");  // gone: nothing to save into
    EXPECT_EQ(w.Text4[10].Text(), "0");
    type(w.Text4[10], "1");
    save(w);
    EXPECT_EQ(stock("2002"), 10);

    // The grid marks the line that is left: "删除" takes it and ends the order.
    EXPECT_EQ(w.Text5.Text(), "1/1");
    script.expectMsgBox("确实要删除该记录吗？");
    script.expectMsgBox(totalsMessage("0", "0"));
    w.Command4.click();
    EXPECT_EQ(db.count("buyList"), 0);
    EXPECT_EQ(stock("2002"), 12);
    EXPECT_EQ(w.orderChosen, 0);
}

// After a save the grid marks the saved line, so that "删除" takes the line
// the user sees marked and shown.
TEST_F(PaybackTest, AfterASaveTheGridMarksTheSavedLineAndDeleteTakesIt) {
    paybackFm1& w = openThreeLineOrder();
    const std::int64_t saved = serialOf("100001", "2002");
    clickLine(w, saved);
    type(w.Text4[10], "4");
    script.expectMsgBox(totalsMessage("8", "80"));
    save(w);
    EXPECT_EQ(lineField("数量", saved), 4);
    const int serial = oneClientRs->fieldIndex("流水号");
    ASSERT_GE(w.DataGrid1.currentRow(), 0);
    EXPECT_EQ(oneClientRs->cell(w.DataGrid1.currentRow(), serial).toDouble(), double(saved));
    EXPECT_EQ(w.Text5.Text(), "2/3");
    EXPECT_EQ(w.Text4[2].Text(), "2002");

    script.expectMsgBox("确实要删除该记录吗？");
    script.expectMsgBox(totalsMessage("4", "40"));
    w.Command4.click();
    EXPECT_FALSE(db.value("Select 流水号 From buyList Where 流水号 = " + std::to_string(saved)).hasRow());
    EXPECT_EQ(db.count("buyList"), 2);
    EXPECT_EQ(stock("2002"), 12);  // 10, 2 more sold by the save, 4 given back
    EXPECT_EQ(stock("2001"), 10);
    EXPECT_EQ(stock("2003"), 10);
}

// The order's totals count every line whichever line the grid is on, and the
// position box follows the line clicked or saved, the order's last line too.
TEST_F(PaybackTest, TheOrdersTotalsAndThePositionFollowTheLineClickedAndSaved) {
    paybackFm1& w = openThreeLineOrder();
    EXPECT_EQ(w.Text5.Text(), "3/3");
    EXPECT_EQ(w.Label5.Caption(), "6");
    EXPECT_EQ(w.Label7.Caption(), "60");
    clickLine(w, serialOf("100001", "2001"));
    EXPECT_EQ(w.Text5.Text(), "1/3");
    EXPECT_EQ(w.Text4[2].Text(), "2001");
    EXPECT_EQ(w.Label5.Caption(), "6");
    EXPECT_EQ(w.Label7.Caption(), "60");

    const std::int64_t last = serialOf("100001", "2003");
    clickLine(w, last);
    EXPECT_EQ(w.Text5.Text(), "3/3");
    EXPECT_EQ(w.Text4[2].Text(), "2003");
    type(w.Text4[10], "5");
    script.expectMsgBox(totalsMessage("8", "80"));
    save(w);
    EXPECT_EQ(lineField("数量", last), 5);
    EXPECT_EQ(w.Text5.Text(), "3/3");
    EXPECT_EQ(w.Text4[2].Text(), "2003");
    EXPECT_EQ(w.Label5.Caption(), "8");
    EXPECT_EQ(w.Label7.Caption(), "80");
    EXPECT_EQ(w.Text3.Text(), "5");  // the customer's lines of 2003

    clickLine(w, serialOf("100001", "2002"));
    EXPECT_EQ(w.Text5.Text(), "2/3");
    EXPECT_EQ(w.Label5.Caption(), "8");
    EXPECT_EQ(w.Label7.Caption(), "80");
}

TEST_F(PaybackTest, DeletingTheLastLineEndsTheOrder) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 4, 10, "100", 6});
    addLine({"100002", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    script.expectMsgBox("确实要删除该记录吗？");
    script.expectMsgBox(totalsMessage("0", "0"));
    w.Command4.click();
    EXPECT_EQ(w.orderChosen, 0);
    EXPECT_EQ(productClientRs->RecordCount(), 1);
    EXPECT_EQ(w.Text5.Text(), "0/0");
    EXPECT_EQ(w.Label5.Caption(), "0");
    EXPECT_EQ(w.Label7.Caption(), "0");
    EXPECT_EQ(stock("2001"), 14);
    EXPECT_EQ(clientNumber("消费合计", "1001"), 10);
    w.Command2.click();  // no order chosen: nothing asked
}

TEST_F(PaybackTest, AGoneLineGivesItsStockBackWithOrWithoutItsCustomer) {
    addClient("1001");
    db.exec("Update clientTable Set 消费合计 = 77 Where 客户编号 = '1001'");
    addProduct("2001", 10);
    addLine({"100001", "9999", "2001", "2004-02-01", 4, 10, "100", 6});  // customer gone
    addLine({"100002", "9999", "2001", "2004-02-01", 2, 10, "100", 6});
    addLine({"100002", "9999", "2001", "2004-02-01", 3, 10, "100", 6});
    paybackFm1& w = open();

    choose(w, "100001");
    script.expectMsgBox("确实要删除该记录吗？");
    w.Command4.click();
    EXPECT_EQ(stock("2001"), 14);

    choose(w, "100002");
    script.expectMsgBox("确实要删除该订单吗？").title("删除提示").buttons(forms::vbOKCancel | forms::vbQuestion);
    w.Command2.click();
    EXPECT_EQ(db.count("buyList"), 0);
    EXPECT_EQ(stock("2001"), 19);
    EXPECT_EQ(clientNumber("消费合计", "1001"), 77);  // nobody else's totals
}

TEST_F(PaybackTest, DeletingAWholeOrderGivesEveryLineBackOnce) {
    addClient("1001");
    addClient("1002");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2999", "2004-02-01", 2, 10, "100", 6});  // product deleted since
    addLine({"100001", "1001", "2001", "2004-02-01", 4, 10, "100", 6});
    addLine({"100001", "1001", "2999", "2004-02-01", 3, 10, "100", 6});
    addLine({"100002", "1001", "2001", "2004-03-01", 1, 10, "100", 6});
    paybackFm1& w = open();
    currentClientNo = "1002";
    choose(w, "100001");

    script.expectMsgBox("确实要删除该订单吗？", forms::vbCancel);
    w.Command2.click();
    EXPECT_EQ(db.count("buyList"), 4);

    script.expectMsgBox("确实要删除该订单吗？");
    w.Command2.click();
    EXPECT_EQ(db.count("buyList"), 1);
    EXPECT_EQ(db.integer("Select Count(*) From productTable Where 产品编号 = '2999'"), 1);
    EXPECT_EQ(stock("2999"), 5);
    EXPECT_EQ(stock("2001"), 14);
    EXPECT_EQ(clientNumber("消费合计", "1001"), 10);
    EXPECT_EQ(clientNumber("购买数", "1001"), 1);
    EXPECT_EQ(clientText("差额利润率", "1001"), "40%");
    EXPECT_EQ(currentClientNo, "1001");
    EXPECT_EQ(productClientRs->RecordCount(), 1);
    EXPECT_EQ(w.orderChosen, 0);
    EXPECT_EQ(w.Label3.Caption(), "订单号： 100001");  // the order just deleted
    EXPECT_EQ(w.Text2.Text(), "1/1");
    EXPECT_EQ(w.Text4[0].Text(), "");
    EXPECT_EQ(w.Label5.Caption(), "0");
    EXPECT_EQ(w.Text3.Text(), "0");
    EXPECT_TRUE(w.Frame1.isEnabled());
    w.Command2.click();  // nothing left to delete: nothing asked
}

// A failure part-way leaves the database as it was.
TEST_F(PaybackTest, AFailingWriteLeavesEverythingAsItWas) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    addLine({"100001", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    ordertest::AnyMessages messages;

    // The totals cannot be written: the line and the stock stay as they were.
    db.exec("Alter Table clientTable Rename To clientTableAway");
    type(w.Text4[10], "3");
    save(w);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind("总计购物数", 0), std::string::npos);
    EXPECT_EQ(db.number("Select Sum(数量) From buyList"), 6);
    EXPECT_EQ(stock("2001"), 10);
    db.exec("Alter Table clientTableAway Rename To clientTable");

    // The stock cannot be given back: no line of the order goes.
    db.exec("Alter Table productTable Rename To productTableAway");
    messages.texts.clear();
    w.Command2.click();
    ASSERT_EQ(messages.texts.size(), 2u);  // the question, then the failure
    EXPECT_EQ(db.count("buyList"), 2);
    db.exec("Alter Table productTableAway Rename To productTable");
    EXPECT_EQ(stock("2001"), 10);
    EXPECT_EQ(oneClientRs->RecordCount(), 2);
    EXPECT_EQ(productClientRs->RecordCount(), 1);
    EXPECT_TRUE(w.Frame2.isEnabled());
}

// The file cut to nothing under the open window (another program, a full
// disk): choosing an order tells the user its lines cannot be read, instead
// of showing an order without lines.
TEST_F(PaybackTest, AnOrderOfAFileCutUnderTheWindowGivesAMessageNotAnEmptyOrder) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    addLine({"100001", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
    paybackFm1& w = open();
    ordertest::AnyMessages messages;
    std::filesystem::resize_file(db.path(), 0);
    choose(w, "100001");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.titles[0], "信息提示");
    EXPECT_NE(messages.texts[0], "");
}

TEST_F(PaybackTest, TheDiscountAndTheSteppers) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 2, 10, "50", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    EXPECT_EQ(w.Text4[13].Text(), "10");
    for (const char* d : {"0", "", "100", "150", "abc", "-5"}) {
        SCOPED_TRACE(d);
        type(w.Text4[12], "50");
        type(w.Text4[12], d);
        EXPECT_EQ(w.Text4[12].Text(), "100");
        EXPECT_EQ(w.Text4[13].Text(), "20");
    }
    type(w.Text4[12], "1");
    w.UpDown2.clickDown();
    EXPECT_EQ(w.Text4[12].Text(), "100");
    w.UpDown2.clickUp();
    EXPECT_EQ(w.Text4[12].Text(), "100");
    w.UpDown1.clickUp();
    EXPECT_EQ(w.Text4[10].Text(), "3");
    EXPECT_EQ(w.Text4[11].Text(), "30");
    type(w.Text4[10], "0");
    w.UpDown1.clickDown();
    EXPECT_EQ(w.Text4[10].Text(), "0");
}

TEST_F(PaybackTest, EnterAndCtrlArrowsGoRoundTheBoxes) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 2, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 2000));
    w.Text4[0].setFocus();
    QTest::keyClick(&w.Text4[0], Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(w.Text4[13].hasFocus());
    QTest::keyClick(&w.Text4[13], Qt::Key_Return);
    EXPECT_TRUE(w.Text4[0].hasFocus());
    QTest::keyClick(&w.Text4[0], Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(w.Text4[1].hasFocus());
}

}  // namespace

namespace {

// Another program (a second connection) sells the product while the window
// is open: the save and the deletion write the stock from what is stored,
// and the window shows what was written.
TEST_F(PaybackTest, SaveAndDeleteMoveTheStockThatIsStoredNotTheOneShownAtOpening) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    ASSERT_EQ(w.Text4[10].Text(), "5");

    db.exec("Update productTable Set 数量 = 数量 - 3 Where 产品编号 = '2001'");
    type(w.Text4[10], "4");
    script.expectMsgBox(totalsMessage("4", "40")).title("信息提示");
    save(w);
    EXPECT_EQ(stock("2001"), 8);  // 10 − 3 sold elsewhere + 1 given back
    findProductRow("2001");
    EXPECT_EQ(productRs->Fields("数量").Value().number(), 8);

    db.exec("Update productTable Set 数量 = 数量 - 2 Where 产品编号 = '2001'");
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    script.expectMsgBox(totalsMessage("0", "0")).title("信息提示");
    w.Command4.click();
    settle();
    EXPECT_EQ(stock("2001"), 10);  // 8 − 2 + 4
    findProductRow("2001");
    EXPECT_EQ(productRs->Fields("数量").Value().number(), 10);
    EXPECT_EQ(clientNumber("购买数", "1001"), 0);
}

// A quantity of 0 is saved: the line keeps 0 and amounts of 0, the stock gets
// the old quantity back. A negative one is refused before anything is written.
TEST_F(PaybackTest, AQuantityOfZeroIsSavedAndANegativeOneRefused) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 5, 10, "90", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    ASSERT_EQ(w.Text4[11].Text(), "50");
    type(w.Text4[10], "-2");
    script.expectMsgBox("请输入数量！").title("信息提示");
    save(w);
    EXPECT_EQ(db.number("Select 数量 From buyList"), 5);
    EXPECT_EQ(db.number("Select 合计 From buyList"), 50);
    EXPECT_EQ(stock("2001"), 10);

    type(w.Text4[10], "0");
    EXPECT_EQ(w.Text4[10].Text(), "0");
    EXPECT_EQ(w.Text4[11].Text(), "0");
    EXPECT_EQ(w.Text4[13].Text(), "0");
    script.expectMsgBox(totalsMessage("0", "0")).title("信息提示");
    save(w);
    EXPECT_EQ(db.number("Select 数量 From buyList"), 0);
    EXPECT_EQ(db.number("Select 合计 From buyList"), 0);
    EXPECT_EQ(db.number("Select 实付 From buyList"), 0);
    EXPECT_EQ(db.number("Select 差额利润 From buyList"), 0);
    EXPECT_EQ(stock("2001"), 15);
    EXPECT_EQ(clientNumber("购买数", "1001"), 0);
    EXPECT_EQ(clientText("差额利润率", "1001"), "0%");
}

// A line below zero (a return) keeps its quantity when only its date and
// name are corrected: the quantity left as shown is not judged.
TEST_F(PaybackTest, AReturnLineTakesItsNewDateAndNameWithItsQuantityAsItWas) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", -2, 10, "100", 6});
    paybackFm1& w = open();
    choose(w, "100001");
    ASSERT_EQ(w.Text4[10].Text(), "-2");
    type(w.Text4[3], "2004-3-5");
    type(w.Text4[4], "退货");
    script.expectMsgBox(totalsMessage("-2", "-20")).title("信息提示");
    save(w);
    EXPECT_EQ(db.text("Select 日期 From buyList"), "2004-03-05");
    EXPECT_EQ(db.text("Select 品名 From buyList"), "退货");
    EXPECT_EQ(db.number("Select 数量 From buyList"), -2);
    EXPECT_EQ(db.number("Select 实付 From buyList"), -20);
    EXPECT_EQ(stock("2001"), 10);
    EXPECT_EQ(clientNumber("购买数", "1001"), -2);
}

// A number box that holds no number (letters typed where the focus was, an
// emptied box) is refused at 保存 with the word that asks for it: the line,
// the stock and the customer's totals stay as they were.
TEST_F(PaybackTest, ABoxThatHoldsNoNumberIsRefusedAndNothingIsWritten) {
    addClient("1001");
    addProduct("2001", 33);
    addLine({"100001", "1001", "2001", "2004-02-01", 3, 10, "90", 6});
    db.exec("Update clientTable Set 消费合计 = 27, 购买数 = 3");
    const struct Case {
        int box;
        const char* typed;
        const char* refusal;
    } cases[] = {
        {10, "abc", "请输入数量！"},  // the quantity, where a click puts the focus
        {10, "", "请输入数量！"},
        {8, "x", "请输入单价！"},
        {11, "12abc", "请输入应付！"},
        {13, "", "请输入实付！"},
        {13, "实付", "请输入实付！"},
    };
    paybackFm1& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in box " + std::to_string(c.box));
        choose(w, "100001");
        type(w.Text4[c.box], c.typed);
        script.expectMsgBox(c.refusal).title("信息提示");
        save(w);
        EXPECT_EQ(db.number("Select 数量 From buyList"), 3);
        EXPECT_EQ(db.number("Select 单价 From buyList"), 10);
        EXPECT_EQ(db.number("Select 合计 From buyList"), 30);
        EXPECT_EQ(db.number("Select 实付 From buyList"), 27);
        EXPECT_EQ(stock("2001"), 33);
        EXPECT_EQ(clientNumber("购买数", "1001"), 3);
        EXPECT_EQ(clientNumber("消费合计", "1001"), 27);
    }
    // A number with blanks around it is a number.
    choose(w, "100001");
    type(w.Text4[10], " 2 ");
    script.expectMsgBox(totalsMessage("2", "18"));
    save(w);
    EXPECT_EQ(db.number("Select 数量 From buyList"), 2);
    EXPECT_EQ(stock("2001"), 34);
}

// A customer or a product whose number is stored otherwise than its lines
// spell it (a blank at an end, full-width forms, another case: an older
// file, or another program's) is the line's customer and product, as on the
// card: the stock check and the save find the product, and the customer's
// totals count every line that names it, however spelled.
TEST_F(PaybackTest, ALinesCustomerAndProductAreFoundByTheRuleTheCardUses) {
    const struct Case {
        const char* client;   // as clientTable holds it
        const char* product;  // as productTable holds it
        const char* named;    // the number as the lines spell the customer
        const char* other;    // and as an earlier line spells it
        const char* otherProduct;  // the earlier line's spelling of the product
    } cases[] = {
        {"1001 ", "2001", "1001", "1001", "2001 "},
        {"１００２", "\t2002", "1002", " 1002\u3000", "２００２"},
        {"c1003", "２００３\u00A0", "C1003", "c1003", "2003"},
        {"\u200B1004", "p2004", "1004", "1004\t", "P2004"},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string n = std::to_string(++k);
        addClient(c.client);
        addProduct(c.product, 10);
        const std::string product = vb::numberKey(c.product);
        addLine({"o" + n, c.named, product, "2004-02-01", 3, 10, "100", 6});
        addLine({"e" + n, c.other, c.otherProduct, "2004-01-01", 2, 10, "100", 6});
        db.exec("Update clientTable Set 消费合计 = 50, 购买数 = 5 Where 流水号 = " + std::to_string(k));
    }
    paybackFm1& w = open();
    k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        const std::string n = std::to_string(++k), row = " Where 流水号 = " + std::to_string(k);
        choose(w, "o" + n);
        EXPECT_EQ(w.Text3.Text(), "5");  // the customer's lines of the product, however spelled
        type(w.Text4[10], "4");  // 10 in stock, 3 taken: passes
        EXPECT_EQ(w.Text4[11].Text(), "40");
        script.expectMsgBox(totalsMessage("4", "40"));
        save(w);
        EXPECT_EQ(db.count("productTable"), 4);  // none made again
        EXPECT_EQ(db.number("Select 数量 From productTable" + row), 9);
        EXPECT_EQ(db.number("Select 消费合计 From clientTable" + row), 40 + 20);
        EXPECT_EQ(db.number("Select 购买数 From clientTable" + row), 4 + 2);

        type(w.Text4[10], "0");
        script.expectMsgBox(totalsMessage("0", "0"));
        save(w);
        EXPECT_EQ(db.number("Select 数量 From productTable" + row), 13);
        EXPECT_EQ(db.number("Select 消费合计 From clientTable" + row), 20);
        EXPECT_EQ(db.number("Select 购买数 From clientTable" + row), 2);

        // Deleting the earlier line leaves the customer nothing.
        choose(w, "e" + n);
        script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
        script.expectMsgBox(totalsMessage("0", "0"));
        w.Command4.click();
        settle();
        EXPECT_EQ(db.number("Select 数量 From productTable" + row), 15);
        EXPECT_EQ(db.number("Select 消费合计 From clientTable" + row), 0);
        EXPECT_EQ(db.number("Select 购买数 From clientTable" + row), 0);
    }
}

// An order number is one order however its lines spell it: the order list
// holds it once, its click shows every line of it (of each customer), and its
// deletion takes them all, each customer's totals and stock with it. A number
// spelled only with a blank after it is its own order too.
TEST_F(PaybackTest, AnOrderIsOneEntryHoweverItsNumberIsSpelled) {
    addClient("1001");
    addClient("1002");
    addProduct("2001", 10);
    addProduct("2002", 10);
    addLine({"A001", "1001", "2001", "2004-02-01", 2, 10, "100", 6});
    addLine({"A001 ", "1002", "2002", "2004-02-01", 3, 10, "100", 6});
    addLine({"ａ００１", "1002", "2001", "2004-02-01", 1, 10, "100", 6});
    addLine({"B002 ", "1001", "2002", "2004-03-01", 4, 10, "100", 6});
    addLine({"C003", "1002", "2002", "2004-03-01", 5, 10, "100", 6});
    paybackFm1& w = open();
    EXPECT_EQ(productClientRs->RecordCount(), 3);
    EXPECT_EQ(w.Text2.Text(), "1/3");

    // 查询 reaches the order by every spelling.
    for (const char* typed : {"A001", "a001\u3000", "Ａ００１", " A001 "}) {
        w.Text1.setText(typed);
        w.Command6.click();
        EXPECT_EQ(vb::numberKey(vb::textOf(productClientRs->Fields("订单号").Value())), "A001") << typed;
    }

    choose(w, "B002");
    EXPECT_EQ(w.Text5.Text(), "1/1");
    EXPECT_EQ(w.Label5.Caption(), "4");
    EXPECT_EQ(w.Text4[1].Text(), "1001");

    choose(w, "A001");
    EXPECT_EQ(w.Label3.Caption(), "订单号： A001");
    EXPECT_EQ(w.Text5.Text(), "3/3");
    EXPECT_EQ(w.Label5.Caption(), "6");
    EXPECT_EQ(w.Label7.Caption(), "60");
    script.expectMsgBox("确实要删除该订单吗？");
    w.Command2.click();
    EXPECT_EQ(db.count("buyList"), 2);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = 'C003'"), 1);
    EXPECT_EQ(stock("2001"), 13);
    EXPECT_EQ(stock("2002"), 13);
    EXPECT_EQ(clientNumber("购买数", "1001"), 4);
    EXPECT_EQ(clientNumber("购买数", "1002"), 5);
    EXPECT_EQ(productClientRs->RecordCount(), 2);
}

// A line without a product number names no product: its delete, or its
// order's, gives nothing back and makes no product.
TEST_F(PaybackTest, ALineOfNoProductGivesNothingBackAndMakesNoProduct) {
    for (const char* product : {"", "\u3000", " "}) {
        SCOPED_TRACE(std::string("[") + product + "]");
        db.exec("Delete From buyList; Delete From productTable; Delete From clientTable");
        addClient("1001");
        addProduct("2001", 10);
        addLine({"100001", "1001", product, "2004-02-01", 3, 10, "100", 6});
        addLine({"100002", "1001", product, "2004-02-01", 4, 10, "100", 6});
        addLine({"100002", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
        paybackFm1& w = open();
        choose(w, "100001");
        script.expectMsgBox("确实要删除该记录吗？");
        w.Command4.click();
        choose(w, "100002");
        script.expectMsgBox("确实要删除该订单吗？");
        w.Command2.click();
        EXPECT_EQ(db.count("buyList"), 0);
        EXPECT_EQ(db.count("productTable"), 1);
        EXPECT_EQ(stock("2001"), 11);
        EXPECT_EQ(clientNumber("购买数", "1001"), 0);
        forms::discardAll();
        settle();
    }
}

// A click shows the order's lines without reading every purchase line; the
// lines set still holds every line for a later change of its filter.
TEST_F(PaybackTest, AClickOnAnOrderReadsThatOrdersLinesAndNotTheWholeTable) {
    // 300 lines: 30 orders of 10, 10 customers of 30.
    for (int c = 0; c < 10; ++c) addClient(std::to_string(1001 + c));
    addProduct("2001", 1000);
    for (int i = 0; i < 300; ++i)
        addLine({std::to_string(100010 + i % 30), std::to_string(1001 + i % 10), "2001", "2004-02-01", 1, 10, "100", 6});
    paybackFm1& w = open();
    long rows = 0;
    sqlite3_trace_v2(
        dbConnection.handle(), SQLITE_TRACE_ROW,
        [](unsigned, void* n, void*, void*) {
            ++*static_cast<long*>(n);
            return 0;
        },
        &rows);
    choose(w, "100012");
    sqlite3_trace_v2(dbConnection.handle(), 0, nullptr, nullptr);
    EXPECT_EQ(w.Label3.Caption(), "订单号： 100012");
    EXPECT_EQ(oneClientRs->RecordCount(), 10);
    EXPECT_EQ(w.Text5.Text(), "10/10");
    EXPECT_EQ(w.Text3.Text(), "30");  // the customer's lines of the product
    // The order's lines, its customer's, and the look-ups around them.
    if (ado::detail::shortcutsOn()) {
        EXPECT_LT(rows, 150);
    }
    EXPECT_EQ(oneClientRs->source(), "Select * From buyList ");
    EXPECT_EQ(oneClientRs->Filter(), "订单号 = '100012'");
    oneClientRs->setFilter("");
    EXPECT_EQ(oneClientRs->RecordCount(), 300);
}

// The card opened after a line is saved or deleted here reopens every line
// and sorts them by date: the lines this window read again after its write
// are the table's, so none is read again, and the card shows what a full
// read shows.
class CardAfterPayback : public PaybackTest {
protected:
    void SetUp() override {
        PaybackTest::SetUp();
        // 300 lines: 30 orders of 10, on 28 days.
        addClient("1001");
        addProduct("2001", 1000);
        for (int i = 0; i < 300; ++i) {
            const std::string day = (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28);
            addLine({std::to_string(100010 + i % 30), "1001", "2001", "2004-02-" + day, 1, 10, "100", 6});
        }
        // The card, the program's first window, has read the lines.
        cardOpensTheLines();
    }
    static void cardOpensTheLines() {
        reopen_rs(buyRs, "Select * From buyList ");
        buyRs->setSort("日期");
    }
    static std::string shown(ado::Recordset& rs) {
        std::string out;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            for (int c = 0; c < rs.FieldCount(); ++c) out += vb::textOf(rs.Fields(c).Value()) + "|";
            out += "\n";
        }
        return out;
    }
    // What the card does with the lines as it opens.
    void expectCardReadsNoLine() {
        long rows = 0;
        sqlite3_trace_v2(
            dbConnection.handle(), SQLITE_TRACE_ROW,
            [](unsigned, void* n, void* statement, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql && std::string(sql).find("buyList") != std::string::npos) ++*static_cast<long*>(n);
                return 0;
            },
            &rows);
        cardOpensTheLines();
        const std::string card = shown(*buyRs);
        sqlite3_trace_v2(dbConnection.handle(), 0, nullptr, nullptr);
        if (ado::detail::shortcutsOn()) EXPECT_EQ(rows, 0);
        else EXPECT_GE(rows, 299);
        ado::Connection fresh;
        fresh.Open(db.path());
        ado::RecordsetPtr whole = ado::Recordset::open(fresh, "Select * From buyList Order By 日期, 流水号");
        EXPECT_EQ(card, shown(*whole));
        whole.reset();
        fresh.Close();
    }
};

TEST_F(CardAfterPayback, AfterASaveTheCardReadsNoLineAgain) {
    paybackFm1& w = open();
    choose(w, "100012");
    clickLine(w, serialOf("100012", "2001"));
    type(w.Text4[10], "4");
    script.expectMsgBox(totalsMessage("13", "130"));
    save(w);
    ASSERT_EQ(db.number("Select 数量 From buyList Where 流水号 = " + std::to_string(serialOf("100012", "2001"))), 4);
    expectCardReadsNoLine();
}

TEST_F(CardAfterPayback, AfterADeleteTheCardReadsNoLineAgain) {
    paybackFm1& w = open();
    choose(w, "100012");
    clickLine(w, serialOf("100012", "2001"));
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    script.expectMsgBox(totalsMessage("9", "90"));
    w.Command4.click();
    settle();
    ASSERT_EQ(db.count("buyList"), 299);
    expectCardReadsNoLine();
}

// The order list and the lines were read for the window alone: closing it
// gives them back, and opening it again shows the same orders and lines.
TEST_F(PaybackTest, ClosingTheWindowReleasesItsOrderListAndLinesAndReopeningShowsThemAgain) {
    addClient("1001");
    for (const char* p : {"2001", "2002", "2003"}) addProduct(p, 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
    addLine({"100002", "1001", "2001", "2004-03-01", 4, 10, "100", 6});
    addLine({"100001", "1001", "2002", "2004-02-01", 2, 10, "100", 6});
    addLine({"100001", "1001", "2003", "2004-02-01", 3, 10, "100", 6});
    const auto shown = [this](paybackFm1& w) {
        std::vector<std::string> s{w.Text2.Text(), w.Label3.Caption(), w.Text5.Text(), w.Label5.Caption(),
                                   w.Label7.Caption()};
        for (oneClientRs->MoveFirst(); !oneClientRs->EOF_(); oneClientRs->MoveNext())
            s.push_back(ado::fieldText(*oneClientRs, "流水号") + " " + ado::fieldText(*oneClientRs, "产品编号"));
        return s;
    };
    paybackFm1& first = open();
    EXPECT_EQ(productClientRs->RecordCount(), 2);
    choose(first, "100001");
    const std::vector<std::string> before = shown(first);
    EXPECT_EQ(before.size(), 5u + 3u);
    first.Unload();
    settle();
    EXPECT_EQ(productClientRs->State(), ado::adStateClosed);
    EXPECT_EQ(oneClientRs->State(), ado::adStateClosed);
    // buyRs and productRs belong to the whole program and stay open.
    EXPECT_EQ(buyRs->State(), ado::adStateOpen);
    EXPECT_EQ(productRs->State(), ado::adStateOpen);

    paybackFm1& again = open();
    EXPECT_EQ(productClientRs->RecordCount(), 2);
    choose(again, "100001");
    EXPECT_EQ(again.Label3.Caption(), "订单号： 100001");
    EXPECT_EQ(shown(again), before);
}

// What another window shows, or what a window opened after this one put in
// the variables, stays as it is when this window closes.
TEST_F(PaybackTest, ClosingTheWindowKeepsTheSetsAnotherWindowShowsOrOpenedSince) {
    paybackFm1& w = openThreeLineOrder();
    forms::DataGrid elsewhere;
    elsewhere.setDataSource(oneClientRs);
    const ado::RecordsetPtr lines = oneClientRs;
    reopen_rs(productClientRs, "Select * From clientTable");
    const ado::RecordsetPtr customers = productClientRs;
    w.Unload();
    settle();
    EXPECT_EQ(oneClientRs, lines);
    EXPECT_EQ(oneClientRs->RecordCount(), 3);
    EXPECT_EQ(oneClientRs->Filter(), "订单号 = '100001'");
    EXPECT_EQ(productClientRs, customers);
    EXPECT_EQ(productClientRs->RecordCount(), 1);
}

}  // namespace

namespace {

// The window's writes go through a file layer that tells when they begin.
using PaybackAfterQuestion = testsupport::WorkAfterDialog<PaybackTest>;

// A deletion the user confirms begins once the question has left the screen
// and the window under it has painted its place again.
TEST_F(PaybackAfterQuestion, ADeletionBeginsOnceItsQuestionHasLeftTheScreen) {
    addClient("1001");
    addProduct("2001", 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 1, 10, "100", 6});
    addLine({"100002", "1001", "2001", "2004-02-01", 2, 10, "100", 6});
    addLine({"100002", "1001", "2001", "2004-02-01", 3, 10, "100", 6});
    paybackFm1& w = open();
    struct Case {
        const char* order;
        const char* question;
        forms::CommandButton paybackFm1::*button;
        long linesLeft;
    };
    for (const Case& c : {Case{"100002", "确实要删除该记录吗？", &paybackFm1::Command4, 2},
                          Case{"100001", "确实要删除该订单吗？", &paybackFm1::Command2, 1}}) {
        SCOPED_TRACE(c.question);
        choose(w, c.order);
        gone.emplace(script);
        script.expectMsgBox(c.question);
        if (c.button == &paybackFm1::Command4) script.expectMsgBox(totalsMessage("2", "20"));
        (w.*c.button).click();
        settle();
        EXPECT_EQ(db.count("buyList"), c.linesLeft);
        ASSERT_TRUE(gone->seen);
        EXPECT_FALSE(gone->dialogShown);
        EXPECT_TRUE(gone->paintedOver);
        gone.reset();
    }
}

}  // namespace
