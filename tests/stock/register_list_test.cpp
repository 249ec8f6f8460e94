// The product register's keyboard, blinking marker and list side:
// navigation, the row change, the quick query, the whole list and the
// buttons that open other windows.
#include "tests/stock/stock_fixture.h"

using namespace stocktest;

namespace {
// Gives null when no widget of the program has the focus, so a lost focus fails the comparison in
// a test instead of crashing it.
QWidget* focused() { return QApplication::focusWidget(); }
}  // namespace

// The eleven boxes form a ring: Ctrl+Up from box 0 lands on box 10, and Return on box 10 comes
// back to box 0.
TEST_F(StockTest, EnterAndCtrlArrowsMoveRoundTheFields) {
    productRegisterFm1& r = openRegister();
    r.Text2[0].setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(focused(), &r.Text2[0]);
    QTest::keyClick(&r.Text2[0], Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(focused(), &r.Text2[10]);
    QTest::keyClick(&r.Text2[10], Qt::Key_Return);
    EXPECT_EQ(focused(), &r.Text2[0]);
    QTest::keyClick(&r.Text2[0], Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(focused(), &r.Text2[1]);
    // Ctrl with Shift added is not the shortcut, so the focus has to stay on box 1.
    QTest::keyClick(&r.Text2[1], Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focused(), &r.Text2[1]);
    // A field that takes the focus selects its text; the new-data tooltip only while entering.
    r.Text2[3].setText("规格值");
    // keyClick delivers the key to the box named, whether or not it has the focus. The last
    // Return, from box 2, makes box 3 take the focus with its text already set, which is what
    // selects the text.
    QTest::keyClick(&r.Text2[2], Qt::Key_Return);
    QTest::keyClick(&r.Text2[1], Qt::Key_Return);
    EXPECT_EQ(focused(), &r.Text2[2]);
    QTest::keyClick(&r.Text2[2], Qt::Key_Return);
    EXPECT_EQ(r.Text2[3].SelText(), "规格值");
    EXPECT_EQ(r.Text2[3].ToolTipText(), "");
    // A new entry starts at box 2, the name, because the date and the proposed number are already
    // filled in.
    click(r.Command8);
    EXPECT_EQ(focused(), &r.Text2[2]);
    EXPECT_EQ(r.Text2[2].ToolTipText(), "请输入新数据");
}

TEST_F(StockTest, TheNewProductMarkerBlinks) {
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    EXPECT_TRUE(r.Label4.isVisible());
    EXPECT_TRUE(r.Timer2.Enabled());
    EXPECT_EQ(r.Timer2.Interval(), 600);
    const forms::Color design = forms::RGB(255, 174, 147);
    EXPECT_EQ(r.Label4.BackColor(), design);
    // Tick is called by hand so that the test need not wait out the 600 ms interval. Each tick
    // swaps the two colours, so the second one restores the design colour.
    r.Timer2.Tick();
    EXPECT_EQ(r.Label4.BackColor(), forms::RGB(192, 192, 255));
    r.Timer2.Tick();
    EXPECT_EQ(r.Label4.BackColor(), design);
    click(r.Command6);
    EXPECT_FALSE(r.Label4.isVisible());
    EXPECT_FALSE(r.Timer2.Enabled());
}

TEST_F(StockTest, NavigationStaysAtBothEndsAndTheRowReachesTheFields) {
    addProduct({"P1", "一", 1});
    addProduct({"P2", "二", 2});
    addProduct({"P3", "三", 3});
    productRegisterFm1& r = openRegister();
    EXPECT_EQ(r.Text1.Text(), "1/3");
    // Command1[1] steps back, [2] steps forward and [3] goes to the last row. A step past either
    // end leaves the position as it was, at 1/3 here and at 3/3 below.
    click(r.Command1[1]);
    EXPECT_EQ(r.Text1.Text(), "1/3");
    click(r.Command1[2]);
    EXPECT_EQ(r.Text2[1].Text(), "P2");
    EXPECT_EQ(figures(r), (std::vector<std::string>{"2", "0", "2"}));
    click(r.Command1[3]);
    click(r.Command1[2]);
    EXPECT_EQ(r.Text1.Text(), "3/3");
    EXPECT_EQ(r.Text2[1].Text(), "P3");
    // A click in the grid picks the product.
    clickRow(r.DataGrid1, 0);
    EXPECT_EQ(r.Text2[1].Text(), "P1");
    EXPECT_EQ(r.Text1.Text(), "1/3");
    EXPECT_EQ(gridTouched, 0);
    // While entering the list refuses and the fields keep what is typed.
    click(r.Command8);
    for (forms::CommandButton* b : {&r.Command2, &r.Command3, &r.Command10, &r.Command11}) {
        script.expectMsgBox("正在添加新产品，不能执行此操作！").title("信息提示");
        click(*b);
    }
    script.expectMsgBox("正在添加新产品，不能执行此操作！");
    // The handler is called directly, so its own refusal is tested whatever the state of the
    // button.
    r.Command1_Click(2);
    // Row 2 is P3, named 三. The name box staying empty shows that the row change did not overwrite
    // the open entry.
    clickRow(r.DataGrid1, 2);
    EXPECT_EQ(r.Text2[2].Text(), "");
}

TEST_F(StockTest, TheQueryMatchesTheNumberExactlyAndTheTextsAnywhere) {
    addProduct({"A01", "铅笔", 1});
    addProduct({"A012", "钢笔", 1});
    addProduct({"B7", "含A01的纸", 1});
    addProduct({"C1", "O'Brien 笔", 1, 1, 2, "2004-01-05", "100%纯"});
    productRegisterFm1& r = openRegister();
    struct Case {
        std::string query;
        long matches;
        std::string first;
    } cases[] = {{"A01", 2, "A01"}, {"O'Brien", 1, "C1"}, {"%", 1, "C1"}, {" 钢笔 ", 1, "A012"}};
    // A01 finds two products: A01 by its number and B7 by its name, while A012 is passed over
    // because a number must match whole. The quote in O'Brien and the % are taken literally, the
    // latter found in the 规格 of C1, and the blanks around 钢笔 are ignored.
    for (const Case& c : cases) {
        r.Text3.setText(c.query);
        click(r.Command2);
        EXPECT_EQ(productRs->RecordCount(), c.matches) << c.query;
        EXPECT_EQ(r.Text2[1].Text(), c.first) << c.query;
        EXPECT_EQ(r.Text1.Text(), "1/" + std::to_string(c.matches)) << c.query;
        // The whole list is restored after each query, so every case starts from all four
        // products.
        click(r.Command3);
        EXPECT_EQ(r.Text1.Text(), "1/4");
    }
    // Nothing found: the empty position, cleared fields; the next query waits for the whole list.
    r.Text3.setText("没有");
    click(r.Command2);
    EXPECT_EQ(r.Text1.Text(), "0/0");
    EXPECT_EQ(r.Text2[1].Text(), "");
    EXPECT_EQ(r.Text2[7].Text(), "0");
    r.Text3.setText("A01");
    // A01 would match two products, yet the position stays 0/0: an empty result is not queried
    // again until Command3 has listed everything.
    click(r.Command2);
    EXPECT_EQ(r.Text1.Text(), "0/0");
    click(r.Command3);
    EXPECT_EQ(productRs->RecordCount(), 4);
    // An empty box does nothing.
    r.Text3.setText("");
    click(r.Command2);
    EXPECT_EQ(productRs->Filter(), "");
}

TEST_F(StockTest, TheStockListOpensBesideTheRegisterWhichReturnsFromTheMenu) {
    addProduct({"P1", "一", 1});
    addProduct({"P2", "二", 2});
    productRegisterFm1& r = openRegister();
    r.Text3.setText("二");
    click(r.Command2);
    ASSERT_EQ(productRs->RecordCount(), 1);
    click(r.Command10);
    EXPECT_EQ(mainWindow->activeChildName(), "stockFm1");
    // The register is hidden, not unloaded, so the reference r stays usable through the rest of
    // the test.
    EXPECT_FALSE(r.Visible());
    EXPECT_TRUE(r.isLoaded());
    EXPECT_EQ(r.stockListMode, 2);
    EXPECT_EQ(currentWindowName, "productRegisterFm1");
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
    // The query had left one product; a count of 2 shows that the stock list is not limited by it.
    EXPECT_EQ(window<stockFm1>().Text1.Text(), "2/2");
    // Back through the menu: the stock list closes, the register lists every product.
    choose("maintain_product");
    EXPECT_EQ(mainWindow->activeChildName(), "productRegisterFm1");
    EXPECT_EQ(forms::find("stockFm1"), nullptr);
    EXPECT_EQ(r.stockListMode, 1);
    EXPECT_EQ(r.DataGrid1.DataSource(), productRs);
    EXPECT_EQ(productRs->RecordCount(), 2);
    EXPECT_FALSE(r.Text2[1].Text().empty());
}

TEST_F(StockTest, TheCommandRowOpensTheJournalAndStockOutWindows) {
    registerProbe("statisticFm2", forms::FormKind::Child);
    registerProbe("stock_BankFm1", forms::FormKind::Child);
    registerProbe("stock_ReturnFm1", forms::FormKind::Child);
    registerProbe("stock_out_of_BankFm1", forms::FormKind::Child);
    registerProbe("stock_no_use_BankFm1", forms::FormKind::Child);
    productRegisterFm1& r = openRegister();
    // Empty tables: nothing opens.
    for (forms::CommandButton* b : {&r.Command9, &r.Command11, &r.Command14, &r.Command15, &r.Command16}) click(*b);
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_TRUE(r.Visible());
    addProduct({"P1", "一", 1});
    addLine("P1", "2004-02-01", 1, 1);
    addJournalRow("P1");
    // The rows were inserted by SQL behind the open recordsets, which have to be opened again
    // before the buttons can see them.
    reopen_rs(productRs, "Select * From productTable");
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productBankRs, "Select * From product_Bank");
    struct Case {
        forms::CommandButton* button;
        const char* window;
    } cases[] = {{&r.Command9, "statisticFm2"},
                 {&r.Command11, "stock_BankFm1"},
                 {&r.Command14, "stock_ReturnFm1"},
                 {&r.Command15, "stock_out_of_BankFm1"},
                 {&r.Command16, "stock_no_use_BankFm1"}};
    for (const Case& c : cases) {
        // Each button hides the register, so the menu has to bring it back before the next case
        // can click.
        choose("maintain_product");
        ASSERT_TRUE(r.Visible());
        click(*c.button);
        EXPECT_TRUE(wasShown(c.window)) << c.window;
        EXPECT_EQ(mainWindow->activeChildName(), c.window);
        EXPECT_FALSE(r.Visible()) << c.window;
        EXPECT_EQ(currentWindowName, "productRegisterFm1");
    }
    // The windows shown were only probes, so these recordsets being open does not depend on the
    // real windows' code.
    EXPECT_TRUE(returnRs->State() == ado::adStateOpen);
    EXPECT_TRUE(outOfBankRs->State() == ado::adStateOpen);
    EXPECT_TRUE(noUseRs->State() == ado::adStateOpen);
}

TEST_F(StockTest, ClicksThatArriveWhileASaveYieldsStartNoSecondWrite) {
    setCounter(50);
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    fillEntry(r, "尺子", "6");
    // Two more clicks wait in the queue; the save lets them through while it yields.
    QMetaObject::invokeMethod(&r.Command8, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(&r.Command5, "click", Qt::QueuedConnection);
    // With an entry open, this click saves number 50 and opens the next entry. The queued clicks
    // must add nothing: one row in each table, the counter at 51 and the new entry still open with
    // 51 proposed.
    r.Command8.click();
    settle();
    EXPECT_EQ(db.count("productTable"), 1);
    EXPECT_EQ(db.count("product_Bank"), 1);
    EXPECT_EQ(counterNum3(), 51);
    EXPECT_EQ(r.registerMode, 1);
    EXPECT_EQ(r.Text2[1].Text(), "51");
}
