// The purchase form: opening, choosing products, the line boxes with their
// arithmetic and stock check, storing lines in the cart, and checkout.
#include "tests/sales/buy_fixture.h"
#include "tests/sales/card_fixture.h"

#include "sales/line_rules.h"
#include "tests/support/dialog_gone.h"
#include "tests/support/failing_disk.h"
#include "tests/support/grid_cells.h"
#include "tests/support/layout_check.h"

#include <QHeaderView>
#include <optional>

namespace buytest {
namespace {

using forms::vbCancel;
using forms::vbNo;
using forms::vbOK;
using forms::vbYes;

// ---------------------------------------------------------------- opening ----

TEST_F(BuyTest, TheNarrowProductListShowsEachProductsNumberAndNameWhole) {
    addProduct("1001", "宏达牌加厚型复印纸", 8, 7, "100", 10);
    buyFm1& f = open();
    forms::DataGrid& g = f.DataGrid1;
    const int number = productRs->fieldIndex("产品编号"), name = productRs->fieldIndex("品名");
    const long row = productRs->viewCount() - 1;
    ASSERT_EQ(testsupport::cellText(g, int(row), number), "1001");
    // The number takes the room of its heading or its values, not of its
    // declared size, and the name beside it is on screen whole.
    EXPECT_EQ(g.columnWidth(number),
              std::max(g.horizontalHeader()->sectionSizeHint(number), testsupport::neededWidth(g, "1001")));
    EXPECT_TRUE(testsupport::columnOnScreen(g, number));
    EXPECT_TRUE(testsupport::columnOnScreen(g, name));
    for (long r = 0; r <= row; ++r)
        EXPECT_EQ(testsupport::paintedText(g, int(r), name), testsupport::cellText(g, int(r), name)) << r;
}

TEST_F(BuyTest, OpensOnTheCustomerWithAnEmptyCartAndLeavesThePeriodCopyAlone) {
    db.exec("Insert Into buyCart (订单号, 客户编号, 产品编号, 数量) Values ('9', 'C2', 'P1', 1)");
    db.exec("Insert Into buyList2 (订单号, 客户编号, 产品编号, 数量) Values ('100001', 'C1', 'P1', 2)");
    buyFm1& f = open();
    EXPECT_EQ(f.Caption(), "购买");
    EXPECT_EQ(f.Label6.Caption(), "甲贸易公司");
    EXPECT_EQ(f.Label8.Caption(), "张三");
    EXPECT_EQ(db.count("buyCart"), 0);
    EXPECT_EQ(db.count("buyList2"), 1);  // a chosen period's lines stay
    EXPECT_EQ(f.Text1.Text(), "1/5");
    EXPECT_EQ(f.Text2.Text(), "0/0");
    EXPECT_TRUE(f.Frame3.isHidden());
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(f.Text4[i].Text(), "") << i;
    EXPECT_EQ(f.Text4[10].Text(), "0");
    EXPECT_EQ(f.Text8.Text(), "0");
    EXPECT_EQ(f.lineMode, 0);
    // The product grid hides 流水号 and 成本; the cart grid shows seven columns.
    EXPECT_FALSE(f.DataGrid1.columnVisible(productRs->fieldIndex("成本")));
    int shown = 0;
    for (int c = 0; c < f.DataGrid2.ColumnCount(); ++c) shown += f.DataGrid2.columnVisible(c);
    EXPECT_EQ(shown, 7);
}

TEST_F(BuyTest, MakesTheCartTableOnADatabaseThatLacksIt) {
    db.exec("Drop Table buyCart");
    buyFm1& f = open();
    ASSERT_TRUE(dbConnection.tableExists("buyCart"));
    const auto cart = dbConnection.tableFields("buyCart");
    const auto lines = dbConnection.tableFields("buyList");
    ASSERT_EQ(cart.size(), lines.size());
    for (size_t i = 0; i < cart.size(); ++i) {
        EXPECT_EQ(cart[i].name, lines[i].name);
        EXPECT_EQ(cart[i].declaration, lines[i].declaration) << cart[i].name;
    }
    addToCart(f, "P1", "2");
    EXPECT_EQ(db.count("buyCart"), 1);
}

// ------------------------------------------------------ choosing a product ----

TEST_F(BuyTest, AGridClickFillsTheLineFromTheProduct) {
    buyFm1& f = open();
    clickRow(f.DataGrid1, 1, "品名");  // P2
    EXPECT_EQ(f.Text4[0].Text(), "100001");
    EXPECT_EQ(f.Text4[1].Text(), "C1");
    EXPECT_EQ(f.Text4[2].Text(), "P2");
    EXPECT_EQ(f.Text4[3].Text(), vb::dateText(vb::Today()));
    EXPECT_EQ(f.Text4[4].Text(), "墨盒");
    EXPECT_EQ(f.Text4[8].Text(), "20");
    EXPECT_EQ(f.Text4[12].Text(), "");  // the product's discount as stored
    EXPECT_EQ(f.lineMode, 1);
    EXPECT_EQ(f.Text1.Text(), "2/5");
    EXPECT_DOUBLE_EQ(f.lineCost, 12);
    // The form's row change alone, without a click, shows nothing.
    productRs->MoveFirst();
    settle();
    EXPECT_EQ(f.Text4[2].Text(), "P2");
}

TEST_F(BuyTest, EarlierPurchasesAreCountedWithEachPartialSumRounded) {
    buyFm1& f = open();
    choose(f, "P1");
    // 2.5 rounds to 2 (half to even), then 2 + 1 = 3.
    EXPECT_EQ(f.earlierQuantity, 3);
    EXPECT_EQ(f.Text8.Text(), "3");
    choose(f, "P3");
    EXPECT_EQ(f.Text8.Text(), "0");
}

// Another customer's lines spell the product otherwise: they are not this
// customer's purchases.
TEST_F(BuyTest, EarlierPurchasesAreTheCustomersOwnHoweverOthersSpellTheProduct) {
    addLine("100003", "C2", "P1 ", 5, 10, 7);
    addLine("100004", "C2", "\xEF\xBC\xB0\xEF\xBC\x91", 4, 10, 7);  // Ｐ１
    buyFm1& f = open();
    choose(f, "P1");
    EXPECT_EQ(f.earlierQuantity, 3);
    EXPECT_EQ(f.Text8.Text(), "3");
}

TEST_F(BuyTest, ASoldOutProductCannotBeChosen) {
    buyFm1& f = open();
    choose(f, "P2");
    script.expectMsgBox("该产品已售完！").title("信息提示");
    choose(f, "P4");
    EXPECT_EQ(f.Text4[2].Text(), "P2");
    type(f.Text4[10], "2");
    EXPECT_EQ(f.Text4[11].Text(), "40");  // the boxes keep reacting
}

TEST_F(BuyTest, TheQueryMatchesLiterallyAndANoMatchWaitsForTheWholeList) {
    buyFm1& f = open();
    choose(f, "O'Neil");
    EXPECT_EQ(f.Text4[2].Text(), "P5");
    EXPECT_EQ(productRs->RecordCount(), 1);
    choose(f, "%");
    EXPECT_EQ(productRs->RecordCount(), 0);
    EXPECT_EQ(f.Text1.Text(), "0/0");
    choose(f, "P1");  // nothing happens on an empty list
    EXPECT_EQ(productRs->RecordCount(), 0);
    click(f.Command10);
    EXPECT_EQ(productRs->RecordCount(), 5);
    EXPECT_EQ(f.Text1.Text(), "1/5");
    EXPECT_EQ(f.Text4[2].Text(), "P5");  // 全库显示 leaves the line alone
}

// ---------------------------------------------------------- the line boxes ----

struct DiscountCase {
    const char* name;  // the case in the test list
    const char* typed;
    const char* box;     // what the discount box ends with
    double paid;         // of 3 × 10
    const char* stored;  // 折扣 in the cart
};

class DiscountTest : public BuyTest, public ::testing::WithParamInterface<DiscountCase> {};

TEST_P(DiscountTest, TheDiscountRuleHoldsInTheLineBoxesAndTheCartGridAlike) {
    const DiscountCase c = GetParam();
    buyFm1& f = open();
    // Through the line boxes.
    choose(f, "P1");
    type(f.Text4[10], "3");
    type(f.Text4[12], c.typed);
    EXPECT_EQ(f.Text4[12].Text(), c.box);
    EXPECT_EQ(f.Text4[11].Text(), "30");
    EXPECT_EQ(f.Text4[13].Text(), vb::numText(c.paid));
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    EXPECT_EQ(cartText("P1", "折扣"), c.stored);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "实付"), c.paid);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "差额利润"), c.paid - 3 * 7);

    // Through the cart grid, after a line of full price.
    addToCart(f, "P2", "1");
    click(f.Command9);
    editCart(f, "P2", "折扣", c.typed);
    EXPECT_EQ(cartText("P2", "折扣"), c.stored);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "实付"), c.paid * 20 / 30);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "差额利润"), c.paid * 20 / 30 - 12);
    click(f.Command12);  // 保存修改 keeps the rule
    EXPECT_EQ(cartText("P2", "折扣"), c.stored);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "实付"), c.paid * 20 / 30);
    EXPECT_EQ(f.Label11.Caption(), vb::numText(c.paid + c.paid * 20 / 30));
}

INSTANTIATE_TEST_SUITE_P(Discounts, DiscountTest,
                         ::testing::Values(DiscountCase{"Zero", "0", "100", 30, " 100"}, DiscountCase{"Empty", "", "100", 30, " 100"},
                                           DiscountCase{"Letters", "abc", "100", 30, " 100"},
                                           DiscountCase{"Negative", "-5", "100", 30, " 100"},
                                           DiscountCase{"Hundred", "100", "100", 30, " 100"},
                                           DiscountCase{"AboveHundred", "150", "100", 30, " 100"},
                                           DiscountCase{"Half", "50", "50", 15, " 50"},
                                           DiscountCase{"WithADecimal", "95.5", "95.5", 28.65, " 95.5"},
                                           // Longer than the field was once: stored whole.
                                           DiscountCase{"LongerThanTheFieldWasOnce", "33.3333333", "33.3333333", 9.99999999, " 33.3333333"}),
                         [](const ::testing::TestParamInfo<DiscountCase>& i) { return std::string(i.param.name); });

TEST_F(BuyTest, AQuantityAboveTheStockIsRefusedAndTheGridShowsWhatWouldRemain) {
    buyFm1& f = open();
    choose(f, "P1");
    click(f.Command10);  // the whole list again; the line stays
    type(f.Text4[10], "4");
    const long row = viewRowOf(productRs, "P1");
    EXPECT_EQ(f.DataGrid1_shownText(row, "数量"), "6");
    EXPECT_EQ(f.DataGrid1_shownText(row + 1, "数量"), "5");  // other products show their stock
    script.expectMsgBox("超出库存数，现有库存数10").title("库存提示");
    type(f.Text4[10], "11");
    EXPECT_EQ(f.Text4[10].Text(), "0");
    EXPECT_EQ(f.Text4[11].Text(), "0");
    EXPECT_EQ(f.Text4[13].Text(), "0");
    EXPECT_EQ(f.DataGrid1_shownText(row, "数量"), "10");
    EXPECT_EQ(stock("P1"), 10);
}

TEST_F(BuyTest, TheStockCheckReadsTheLinesOwnProductWhateverTheListShows) {
    buyFm1& f = open();
    choose(f, "P3");  // stock 3
    // Another window left the product list elsewhere, or a query found nothing.
    productRs->MoveFirst();
    script.expectMsgBox("超出库存数，现有库存数3").title("库存提示");
    type(f.Text4[10], "4");
    EXPECT_EQ(f.Text4[10].Text(), "0");
    productRs->setFilter("产品编号 = 'none'");
    script.expectMsgBox("超出库存数，现有库存数3").title("库存提示");
    type(f.Text4[10], "5");
    EXPECT_EQ(f.Text4[10].Text(), "0");
    // The stock that counts is the one in productTable, not the one read at opening.
    db.exec("Update productTable Set 数量 = 1 Where 产品编号 = 'P3'");
    script.expectMsgBox("超出库存数，现有库存数1").title("库存提示");
    type(f.Text4[10], "2");
}

TEST_F(BuyTest, AQuantityMustBeAboveZero) {
    buyFm1& f = open();
    for (const char* q : {"0", "-2", "0.0", "abc"}) {
        choose(f, "P1");
        type(f.Text4[10], q);
        script.expectMsgBox("请输入数量！").title("信息提示");
        click(f.Command2);
    }
    EXPECT_EQ(db.count("buyCart"), 0);
}

TEST_F(BuyTest, TheLineKeysCannotBeTypedOver) {
    buyFm1& f = open();
    choose(f, "P1");
    for (int i = 0; i < 3; ++i) {
        const std::string before = f.Text4[i].Text();
        type(f.Text4[i], "X9");
        EXPECT_EQ(f.Text4[i].Text(), before) << i;
    }
    type(f.Text4[10], "1");
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    EXPECT_EQ(db.text("Select 订单号 || '/' || 客户编号 || '/' || 产品编号 From buyCart"), "100001/C1/P1");
}

TEST_F(BuyTest, ValidationNamesTheFirstMissingBox) {
    buyFm1& f = open();
    script.expectMsgBox("请选择产品！").title("信息提示");
    click(f.Command2);
    choose(f, "P1");
    script.expectMsgBox("请输入数量！");
    click(f.Command2);
    type(f.Text4[10], "1");
    type(f.Text4[3], "2004-2-30");
    script.expectMsgBox("日期格式错误！");
    click(f.Command2);
    type(f.Text4[3], "2004-2-29");
    type(f.Text4[4], "");
    script.expectMsgBox("请输入品名！");
    click(f.Command2);
    click(f.Command13);  // 取消 empties the boxes
    EXPECT_EQ(f.Text4[12].Text(), "100");
    EXPECT_EQ(f.lineMode, 2);
    script.expectMsgBox("请输入订单号！");
    click(f.Command2);
    EXPECT_EQ(db.count("buyCart"), 0);
}

TEST_F(BuyTest, AStoredLineCarriesTheBoxesAndTheTotalsFollow) {
    buyFm1& f = open();
    choose(f, "P1");
    type(f.Text4[10], "3");
    type(f.Text4[12], "90");
    type(f.Text4[3], "2004-11-21");
    script.expectMsgBox("已记入购物表！").title("信息提示");
    click(f.Command2);
    EXPECT_EQ(db.text("Select 日期 From buyCart"), "2004-11-21");
    EXPECT_EQ(cartText("P1", "品名"), "打印纸");
    EXPECT_DOUBLE_EQ(cartNumber("P1", "合计"), 30);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "实付"), 27);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "成本"), 7);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "差额利润"), 6);
    EXPECT_EQ(f.Label13.Caption(), "3");
    EXPECT_EQ(f.Label15.Caption(), "27");
    EXPECT_EQ(f.Text8.Text(), "6");  // 3 now and 3 before
    EXPECT_EQ(f.Text4[2].Text(), "");
    EXPECT_EQ(f.Text4[12].Text(), "100");
    EXPECT_EQ(f.lineMode, 0);
}

TEST_F(BuyTest, AProductAlreadyInTheCartIsEditedInItsOwnLine) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    addToCart(f, "P2", "1");
    script.expectMsgBox("已选购该产品！").title("信息提示");
    choose(f, "P1");
    EXPECT_EQ(f.lineMode, 2);
    EXPECT_EQ(f.Text4[10].Text(), "2");
    EXPECT_EQ(f.Text4[11].Text(), "20");
    type(f.Text4[10], "5");
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    EXPECT_EQ(db.count("buyCart"), 2);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "数量"), 5);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "数量"), 1);
}

TEST_F(BuyTest, StepperAndKeys) {
    buyFm1& f = open();
    choose(f, "P1");
    f.UpDown1.clickUp();
    f.UpDown1.clickUp();
    EXPECT_EQ(f.Text4[10].Text(), "2");
    EXPECT_EQ(f.Text4[11].Text(), "20");
    f.UpDown1.clickDown();
    f.UpDown1.clickDown();
    f.UpDown1.clickDown();
    EXPECT_EQ(f.Text4[10].Text(), "0");
    type(f.Text4[12], "99");
    f.UpDown2.clickUp();
    EXPECT_EQ(f.Text4[12].Text(), "100");
    type(f.Text4[12], "1");
    f.UpDown2.clickDown();
    EXPECT_EQ(f.Text4[12].Text(), "100");

    f.Text4[0].setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&f.Text4[0], Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(f.Text4[13].hasFocus());
    QTest::keyClick(&f.Text4[13], Qt::Key_Return);
    EXPECT_TRUE(f.Text4[0].hasFocus());
    QTest::keyClick(&f.Text4[0], Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(f.Text4[1].hasFocus());
}

// --------------------------------------------------------------- checkout ----

TEST_F(BuyTest, ThreeLinesBecomeOneOrderUnderTheFirstFreeNumber) {
    buyFm1& f = open();
    const std::string d90 = "90", d50 = "50";
    addToCart(f, "P1", "2", &d90);  // 18, cost 14
    addToCart(f, "P2", "1");        // 20, cost 12
    addToCart(f, "P3", "3", &d50);  // 12.75, cost 15
    const long before = buyRs->RecordCount();
    script.expectMsgBox("购买总数量： 6\n总金额：50.75\n确认结算吗？", vbOK).title("信息提示").buttons(forms::vbOKCancel + forms::vbQuestion);
    click(f.Command1);

    // Orders 100001 and 100002 are taken: the order is 100003, on every line.
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 3);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003' And 客户编号 = 'C1'"), 3);
    EXPECT_EQ(db.count("buyList"), 6);
    EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100004);
    EXPECT_DOUBLE_EQ(vb::Val(nextOrderNo), 100004);
    // Copied field by field.
    EXPECT_EQ(db.text("Select 折扣 From buyList Where 订单号 = '100003' And 产品编号 = 'P3'"), " 50");
    EXPECT_DOUBLE_EQ(db.number("Select 实付 From buyList Where 订单号 = '100003' And 产品编号 = 'P3'"), 12.75);
    EXPECT_EQ(db.text("Select 品名 From buyList Where 订单号 = '100003' And 产品编号 = 'P2'"), "墨盒");
    // Stock lowered; a product sold to its last piece stands at 0.
    EXPECT_EQ(stock("P1"), 8);
    EXPECT_EQ(stock("P2"), 4);
    EXPECT_EQ(stock("P3"), 0);
    // The customer's totals over all of the customer's lines (35 and 10.5 before).
    const double spend = 35 + 50.75, profit = 10.5 + (18 - 14) + (20 - 12) + (12.75 - 15);
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), spend);
    EXPECT_DOUBLE_EQ(db.number("Select 差额利润 From clientTable Where 客户编号 = 'C1'"), profit);
    EXPECT_DOUBLE_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'C1'"), 3.5 + 6);
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"),
              salesline::checkoutRateText(spend, profit));
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"), "23.61%");
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C2'"), 0);
    // The cart is empty and the form waits for the next order.
    EXPECT_EQ(db.count("buyCart"), 0);
    EXPECT_EQ(f.cartRs->RecordCount(), 0);
    EXPECT_EQ(f.Label13.Caption(), "0");
    EXPECT_EQ(f.Label15.Caption(), "0");
    EXPECT_EQ(f.Text8.Text(), "0");
    EXPECT_EQ(f.lineMode, 0);
    // The shared recordsets show what was written; the purchase lines stay
    // on the customer's.
    EXPECT_EQ(buyRs->Filter(), "客户编号 = 'C1'");
    EXPECT_EQ(buyRs->RecordCount(), 5);
    buyRs->setFilter("");
    EXPECT_EQ(buyRs->RecordCount(), before + 3);
    EXPECT_DOUBLE_EQ(vb::Val(clientRs->Fields("消费合计").Value()), spend);
    EXPECT_EQ(vb::trimmedText(productRs->Fields("产品编号").Value()), "P3");
    EXPECT_EQ(f.Text1.Text(), "3/5");

    // The next order of the same customer takes the next number.
    addToCart(f, "P1", "1");
    EXPECT_EQ(f.cartRs->RecordCount(), 1);
    script.expectMsgBox("购买总数量： 1\n总金额：9\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100004'"), 1);
    EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100005);
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), spend + 9);
}

TEST_F(BuyTest, CancelAtTheQuestionWritesNothing) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbCancel);
    click(f.Command1);
    EXPECT_EQ(db.count("buyList"), 3);
    EXPECT_EQ(db.count("buyCart"), 1);
    EXPECT_EQ(f.Label13.Caption(), "2");
    EXPECT_EQ(f.Label15.Caption(), "18");
    EXPECT_EQ(f.Text8.Text(), "");
    EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100001);
}

// The disk is full: the database file may not grow by a page (a ballast
// row that every new purchase line brings makes it want to).
TEST_F(BuyTest, ACheckoutOnAFullDiskSaysSoWritesNothingKeepsTheCartAndARetryWritesOnce) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    addToCart(f, "P2", "1");
    addToCart(f, "P3", "3");
    db.exec("Create Table ballast (x)");
    db.exec("Create Trigger grow After Insert On buyList Begin Insert Into ballast Values (zeroblob(200000)); End");
    limitPages(pageCount());
    const vb::Variant orderBefore = nextOrderNo;
    const long linesBefore = buyRs->RecordCount();
    const std::string position = f.Text1.Text();
    {
        Answers answers;  // OK to the question; then the error
        click(f.Command1);
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_NE(answers.texts[1].find("disk is full"), std::string::npos) << answers.texts[1];
        EXPECT_EQ(answers.titles[1], "信息提示");
    }
    EXPECT_EQ(db.count("buyList"), 3);
    EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100001);
    EXPECT_TRUE(nextOrderNo == orderBefore);
    EXPECT_EQ(stock("P1"), 10);
    EXPECT_EQ(stock("P2"), 5);
    EXPECT_EQ(stock("P3"), 3);
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 0);
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"), "");
    EXPECT_EQ(db.count("buyCart"), 3);
    // The program's own views agree with the database.
    EXPECT_EQ(buyRs->RecordCount(), linesBefore);
    EXPECT_EQ(f.cartRs->RecordCount(), 3);
    EXPECT_EQ(f.Label13.Caption(), "6");
    EXPECT_EQ(f.Text1.Text(), position);
    EXPECT_DOUBLE_EQ(vb::Val(clientRs->Fields("消费合计").Value()), 0);
    EXPECT_EQ(vb::Val(counterRs->Fields("counterNum2").Value()), 100001);

    limitPages(1000000);
    script.expectMsgBox("购买总数量： 6\n总金额：63.5\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 3);
    EXPECT_EQ(db.count("buyList"), 6);
    EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100004);
    EXPECT_EQ(vb::Val(counterRs->Fields("counterNum2").Value()), 100004);
    EXPECT_EQ(stock("P3"), 0);
    buyRs->setFilter("");
    EXPECT_EQ(buyRs->RecordCount(), 6);
}

// The disk fails as the checkout's commit ends: the journal is gone (the
// order is in the file) when the sync of its folder fails. The checkout is
// done, once, as after a success, and the message says it is stored but not
// confirmed on the disk; nothing invites a second 结算.
TEST_F(BuyTest, ACheckoutStoredThoughTheDiskDidNotConfirmItIsDoneOnceAndSaidSo) {
    testsupport::FailingDisk disk(db.path(), testsupport::FailingDisk::Way::FolderSyncAfterJournalRemoved);
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    addToCart(f, "P2", "2");
    script.expectMsgBox("购买总数量： 4\n总金额：58\n确认结算吗？", vbOK).during([&] { disk.arm(); });
    script.expectMsgBox(ado::storedButUnconfirmedText("disk I/O error")).title("信息提示");
    click(f.Command1);
    EXPECT_EQ(disk.failures(), 1);
    const auto stored = [&] {
        EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 2);
        EXPECT_EQ(db.count("buyList"), 5);
        EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100004);
        EXPECT_EQ(stock("P1"), 8);
        EXPECT_EQ(stock("P2"), 3);
        EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 35 + 58);
        EXPECT_EQ(db.count("buyCart"), 0);
    };
    stored();
    // The form is where a success leaves it.
    EXPECT_EQ(f.cartRs->RecordCount(), 0);
    EXPECT_EQ(f.Label13.Caption(), "0");
    EXPECT_EQ(f.Label15.Caption(), "0");
    EXPECT_EQ(f.Text8.Text(), "0");
    EXPECT_DOUBLE_EQ(vb::Val(nextOrderNo), 100004);
    EXPECT_DOUBLE_EQ(vb::Val(clientRs->Fields("消费合计").Value()), 35 + 58);
    buyRs->setFilter("");
    EXPECT_EQ(buyRs->RecordCount(), 5);
    // A second 结算 has nothing to settle: no question, nothing written twice.
    click(f.Command1);
    stored();
}

// The disk fails before the checkout's commit point (the journal's sync): the
// order is not in the file, the message says it was rolled back, the cart
// stays, and the next 结算 writes it once.
TEST_F(BuyTest, ACheckoutWhoseJournalSyncFailsIsRolledBackAndARetryWritesOnce) {
    testsupport::FailingDisk disk(db.path(), testsupport::FailingDisk::Way::JournalSync);
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    addToCart(f, "P2", "2");
    script.expectMsgBox("购买总数量： 4\n总金额：58\n确认结算吗？", vbOK).during([&] { disk.arm(); });
    script.expectMsgBox(ado::rolledBackText("disk I/O error")).title("信息提示");
    click(f.Command1);
    EXPECT_EQ(disk.failures(), 1);
    EXPECT_EQ(db.count("buyList"), 3);
    EXPECT_EQ(stock("P1"), 10);
    EXPECT_EQ(db.count("buyCart"), 2);
    EXPECT_EQ(f.cartRs->RecordCount(), 2);
    EXPECT_EQ(f.Label13.Caption(), "4");
    script.expectMsgBox("购买总数量： 4\n总金额：58\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 2);
    EXPECT_EQ(stock("P1"), 8);
    EXPECT_EQ(stock("P2"), 3);
    EXPECT_EQ(db.count("buyCart"), 0);
}

// A file that cannot be written: the checkout fails as a whole, and every
// window keeps showing what it showed (the product list is not emptied).
// Tried as an immutable file (where the system lets the test make one) and
// as a connection that may only read.
TEST_F(BuyTest, ACheckoutOnAFileThatCannotBeWrittenLeavesEveryWindowAsItWas) {
    for (const bool immutable : {true, false}) {
        SCOPED_TRACE(immutable ? "immutable file" : "read-only connection");
        buyFm1& f = open();
        addToCart(f, "P1", "2");
        addToCart(f, "P2", "1");
        const long products = productRs->RecordCount();
        const std::string position = f.Text1.Text();
        const long lines = buyRs->RecordCount();
        ImmutableFile guard;
        if (immutable) {
            if (!guard.set(db.path())) {
                f.Unload();
                settle();
                dbConnection.Close();
                continue;  // not permitted here: the read-only connection still runs
            }
        } else {
            sqlExec("PRAGMA query_only = 1");
        }
        {
            Answers answers;
            click(f.Command1);
            ASSERT_EQ(answers.texts.size(), 2u);
            EXPECT_EQ(answers.titles[1], "信息提示");
        }
        EXPECT_TRUE(isOpenRs(productRs));
        EXPECT_EQ(productRs->RecordCount(), products);
        EXPECT_EQ(f.DataGrid1.DataSource(), productRs);
        EXPECT_EQ(f.DataGrid1.model()->rowCount(), products);
        EXPECT_EQ(f.Text1.Text(), position);
        EXPECT_EQ(f.cartRs->RecordCount(), 2);
        EXPECT_EQ(f.DataGrid2.model()->rowCount(), 2);
        EXPECT_EQ(buyRs->RecordCount(), lines);
        EXPECT_EQ(vb::trimmedText(clientRs->Fields("客户编号").Value()), "C1");
        EXPECT_DOUBLE_EQ(vb::Val(nextOrderNo), 100001);
        guard.clear();
        if (!immutable) sqlExec("PRAGMA query_only = 0");
        EXPECT_EQ(db.count("buyList"), 3);
        EXPECT_EQ(stock("P1"), 10);
        // Writable again: the same cart is settled once.
        script.expectMsgBox("购买总数量： 3\n总金额：38\n确认结算吗？", vbOK);
        click(f.Command1);
        EXPECT_EQ(db.count("buyList"), 5);
        EXPECT_EQ(stock("P1"), 8);
        db.exec("Delete From buyList Where 订单号 = '100003'");
        db.exec("Update productTable Set 数量 = 10 Where 产品编号 = 'P1'");
        db.exec("Update productTable Set 数量 = 5 Where 产品编号 = 'P2'");
        db.exec("Update counterCode Set counterNum2 = 100001");
        f.Unload();
        settle();
        dbConnection.Close();
    }
}

// Another program (a second connection) sells the product between the
// opening of the form and "结算": the stored stock holds both sales, and the
// product list shows it.
TEST_F(BuyTest, CheckoutLowersTheStockThatIsStoredNotTheOneReadAtOpening) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    db.exec("Update productTable Set 数量 = 数量 - 3 Where 产品编号 = 'P1'");
    script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(stock("P1"), 5);
    EXPECT_EQ(vb::trimmedText(productRs->Fields("产品编号").Value()), "P1");
    EXPECT_DOUBLE_EQ(vb::Val(productRs->Fields("数量").Value()), 5);
}

// "结算" writes with the busy pointer shown: from the first write to the
// database after the question is answered, every write of the checkout
// happens under it.
TEST_F(BuyTest, ACheckoutWritesUnderTheBusyPointerFromItsFirstWrite) {
    bool answered = false;
    std::vector<int> pointers;
    std::vector<int> cursors;  // the shape of the pointer on the screen, -1 for none set
    testsupport::FileWrites writes([&] {
        if (!answered) return;
        pointers.push_back(forms::mousePointer());
        const QCursor* c = QApplication::overrideCursor();
        cursors.push_back(c ? int(c->shape()) : -1);
    });
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbOK).during([&] { answered = true; });
    click(f.Command1);
    answered = false;
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 1);
    ASSERT_FALSE(pointers.empty());
    EXPECT_EQ(pointers, std::vector<int>(pointers.size(), forms::vbHourglass));
    EXPECT_EQ(cursors, std::vector<int>(cursors.size(), int(Qt::WaitCursor)));
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// The checkout begins once its question has left the screen and the form
// under it has painted its place again.
TEST_F(BuyTest, ACheckoutBeginsOnceItsQuestionHasLeftTheScreen) {
    std::optional<testsupport::DialogGone> gone;
    testsupport::FileWrites writes([&] {
        if (gone) gone->workBegins();
    });
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    gone.emplace(script);
    script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 1);
    ASSERT_TRUE(gone->seen);
    EXPECT_FALSE(gone->dialogShown);
    EXPECT_TRUE(gone->paintedOver);
}

TEST_F(BuyTest, ALineWhoseProductHasGoneIsRefusedAtCheckout) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    addToCart(f, "P2", "1");
    db.exec("Delete From productTable Where 产品编号 = 'P2'");
    script.expectMsgBox("购买总数量： 3\n总金额：38\n确认结算吗？", vbOK);
    script.expectMsgBox("产品“P2”已不在产品表中，不能结算！").title("信息提示");
    click(f.Command1);
    EXPECT_EQ(db.count("buyList"), 3);
    EXPECT_EQ(db.count("buyCart"), 2);
    EXPECT_EQ(stock("P1"), 10);
}

TEST_F(BuyTest, ACustomerWhoseLinesPayNothingGetsZeroPercent) {
    db.exec("Delete From buyList");
    db.exec("Update productTable Set 单价 = 0 Where 产品编号 = 'P1'");
    buyFm1& f = open();
    choose(f, "P1");
    type(f.Text4[10], "2");
    // A line of price 0 is refused by the boxes; the user types its amounts.
    type(f.Text4[8], "0.0");
    type(f.Text4[11], "0.0");
    type(f.Text4[13], "0.0");
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    script.expectMsgBox("购买总数量： 2\n总金额：0\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"), "0%");
    EXPECT_DOUBLE_EQ(db.number("Select 差额利润 From clientTable Where 客户编号 = 'C1'"), -14);
}

TEST_F(BuyTest, ReturnAsksAboutAnUnsoldCart) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    script.expectMsgBox("选购的产品还没有结帐，结帐吗？", vbYes).title("信息提示").buttons(forms::vbYesNo + forms::vbQuestion);
    script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbCancel);
    click(f.Command4);
    EXPECT_NE(forms::find<buyFm1>(), nullptr);  // stays open
    script.expectMsgBox("选购的产品还没有结帐，结帐吗？", vbNo);
    click(f.Command4);
    EXPECT_EQ(forms::find<buyFm1>(), nullptr);
    EXPECT_EQ(db.count("buyCart"), 1);  // left unsold until the next opening
    EXPECT_EQ(db.count("buyList"), 3);
}

TEST_F(BuyTest, ReturnWithAnEmptyCartClosesWithoutAQuestion) {
    buyFm1& f = open();
    click(f.Command4);
    EXPECT_EQ(forms::find<buyFm1>(), nullptr);
}

// The customer's totals of buyRs's current line take in every line that names
// the customer by the card's rule and land on the customer's row, however
// the line spells the number.
TEST_F(BuyTest, TheTotalsOfALinesCustomerFindItsLinesAndItsRowByTheCardsRule) {
    // The first line says "Ｃ１" (full-width), another "c1 ".
    db.exec("Update buyList Set 客户编号 = '\xEF\xBC\xA3\xEF\xBC\x91' Where 流水号 = 1");
    addLine("100003", "c1 ", "P1", 2, 10, 7);
    buyFm1& f = open();
    buyRs->MoveFirst();
    f.cost_profit_num();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 55);
    EXPECT_EQ(db.number("Select 差额利润 From clientTable Where 客户编号 = 'C1'"), 16.5);
    EXPECT_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'C1'"), 5.5);
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"), "30%");
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C2'"), 0);
}

// An older file holds a product twice, the second time in full-width forms:
// one product by the rule of every number. Chosen again from its other row,
// it is the product already in the cart, and the line edited is the cart's;
// the grid shows what would remain on both rows.
TEST_F(BuyTest, AProductStoredTwiceInOtherFormsIsOneProductInTheCart) {
    addProduct("Ｐ１ ", "打印纸", 10, 7, "90", 10);
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    const long other = viewRowOf(productRs, "Ｐ１");
    ASSERT_GE(other, 0);
    script.expectMsgBox("已选购该产品！").title("信息提示");
    clickRow(f.DataGrid1, other, "品名");
    EXPECT_EQ(f.lineMode, 2);
    EXPECT_EQ(f.Text4[2].Text(), "P1");  // the cart's line
    EXPECT_EQ(f.Text4[10].Text(), "2");
    type(f.Text4[10], "3");
    EXPECT_EQ(f.DataGrid1_shownText(other, "数量"), "7");
    EXPECT_EQ(f.DataGrid1_shownText(viewRowOf(productRs, "P1"), "数量"), "7");
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    EXPECT_EQ(db.count("buyCart"), 1);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "数量"), 3);
}

// An earlier line spells the customer's number otherwise: after the
// checkout the purchase lines stay on all the customer's lines.
TEST_F(BuyTest, AfterTheCheckoutTheLinesShownAreAllThatNameTheCustomer) {
    db.exec("Update buyList Set 客户编号 = 'ｃ１' Where 流水号 = 1");
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbOK);
    click(f.Command1);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100003'"), 1);
    EXPECT_EQ(buyRs->RecordCount(), 3);
    EXPECT_EQ(vb::trimmedText(productRs->Fields("产品编号").Value()), "P1");
}

// A cart an older file left spells its last product otherwise: the stock
// comes off that product and the list stands on its row.
TEST_F(BuyTest, AfterTheCheckoutTheListStandsOnTheLastLinesProductHoweverTheCartSpellsIt) {
    for (const char* spelled : {"p1 ", "\xEF\xBC\xB0" "1"}) {  // "Ｐ1"
        SCOPED_TRACE(spelled);
        buyFm1& f = open();
        addToCart(f, "P1", "2");
        db.exec(std::string("Update buyCart Set 产品编号 = '") + spelled + "'");
        f.cartRs->Requery();
        const double before = stock("P1");
        script.expectMsgBox("购买总数量： 2\n总金额：18\n确认结算吗？", vbOK);
        click(f.Command1);
        EXPECT_EQ(stock("P1"), before - 2);
        EXPECT_EQ(vb::trimmedText(productRs->Fields("产品编号").Value()), "P1");
        forms::find("buyFm1")->Unload();
    }
}

// ------------------------------------------------------- checkout's rate ----

TEST(CheckoutRate, CutsTheRateAsCheckoutStoresIt) {
    struct Case {
        double spend, profit;
        const char* text;
    };
    for (const Case& c : {Case{100, 12.3456, "12.34%"}, Case{100, 5, "5%"}, Case{100, 0.5, "0.5%"},
                          Case{100, 0.53, "0.53%"}, Case{100, -3.25, "-3.2%"}, Case{100, 150, "150%"},
                          Case{100, 150.789, "150.78%"}, Case{0, 5, "0%"}, Case{200, 0, "0%"},
                          Case{100, -25.5, "-25.%"}, Case{3, 1, "33.33%"}})
        EXPECT_EQ(salesline::checkoutRateText(c.spend, c.profit), c.text) << c.spend << " " << c.profit;
}

}  // namespace
}  // namespace buytest

// ------------------------------------------------- from the customer card ----

namespace buytest {
namespace {

class BuyFromCard : public salestest::CardTest {};

TEST_F(BuyFromCard, TheCardsPurchaseOpensTheFormAndItsReturnShowsTheMainWindowAgain) {
    addClient("C1", "甲贸易公司", "张三");
    db.exec("Insert Into productTable (产品编号, 品名, 数量, 成本, 折扣, 单价) Values ('P1', '打印纸', 10, 7, '90', 10)");
    dataInputFm1& card = start();
    click(card.Command7);
    buyFm1* f = forms::find<buyFm1>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(currentClientNo, "C1");
    EXPECT_EQ(f->Label6.Caption(), "甲贸易公司");
    EXPECT_EQ(f->Text1.Text(), "1/1");
    click(f->Command4);
    EXPECT_EQ(forms::find<buyFm1>(), nullptr);
    EXPECT_FALSE(mainWindow->isHidden());
}

// The purchase form opens with the busy pointer shown from the click on
// "购买" (a large shop takes a while to open it).
TEST_F(BuyFromCard, ThePurchaseFormOpensWithTheBusyPointer) {
    addClient("C1", "甲贸易公司", "张三");
    dataInputFm1& card = start();
    struct ShownWith : QObject {
        int pointer = -1;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && dynamic_cast<buyFm1*>(o)) pointer = forms::mousePointer();
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);
    click(card.Command7);
    qApp->removeEventFilter(&shown);
    ASSERT_NE(forms::find<buyFm1>(), nullptr);
    EXPECT_EQ(shown.pointer, forms::vbHourglass);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// The purchase window on a screen of 800 x 600: it opens no larger than the
// screen, asks for no more, and every control lies whole inside it, the
// steppers beside the quantity and the discount among them, at its own size
// and at the screen's.
TEST_F(BuyTest, ThePurchaseWindowIsWholeOnAnEightHundredBySixHundredScreen) {
    buyFm1& f = open();
    const QSize screen(800, 600);
    EXPECT_TRUE(screen.expandedTo(f.size()) == screen) << f.width() << " x " << f.height();
    EXPECT_TRUE(screen.expandedTo(f.minimumSizeHint()) == screen)
        << f.minimumSizeHint().width() << " x " << f.minimumSizeHint().height();
    for (const QSize size : {f.size(), screen}) {
        testsupport::resizeFormTo(f, size);
        EXPECT_EQ(testsupport::cutOffControls(f), std::vector<std::string>{}) << size.width() << " x " << size.height();
        for (QWidget* stepper : {static_cast<QWidget*>(&f.UpDown1), static_cast<QWidget*>(&f.UpDown2)}) {
            EXPECT_TRUE(stepper->isVisible());
            EXPECT_TRUE(f.rect().contains(QRect(stepper->mapTo(&f, QPoint(0, 0)), stepper->size())));
        }
        testsupport::pictureIfAsked(f, "buyFm1-" + std::to_string(size.width()));
    }
}

}  // namespace
}  // namespace buytest
