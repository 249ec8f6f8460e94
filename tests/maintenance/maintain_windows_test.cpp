// The purchase-line and product maintenance windows as the user drives them:
// search, delete with the stock given back, delete-all, save and cancel of
// grid edits, the toolbar's whole table and sort.
#include <QLineEdit>

#include "tests/maintenance/maintenance_fixture.h"

using namespace mainttest;

namespace {

class MaintainTest : public MaintenanceTest {
protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        addCustomer("C1");
    }
};

TEST_F(MaintainTest, TheMenuItemsOpenTheWindowsOnlyWithCustomersAndTheToolbarFollows) {
    db.exec("Delete From clientTable");
    addProduct("P1", "纸", 1);
    start();
    choose("maintain_Data3");
    EXPECT_EQ(forms::find("maintainFm3"), nullptr);
    addCustomer("C1");
    reopen_rs(clientRs, "Select * From clientTable");
    maintainFm3& w = open<maintainFm3>("maintain_Data3");
    EXPECT_EQ(w.Caption(), "销售库存表维护");
    EXPECT_EQ(currentWindowName, "maintainFm3");
    EXPECT_EQ(vb::CInt(scopeCode), 3);
    std::vector<bool> enabled;
    for (int i = 0; i < 6; ++i) enabled.push_back(mainWindow->toolButtons[size_t(i)]->isEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(w.Text1.Text(), "1/1");
    EXPECT_FALSE(w.DataGrid1.columnVisible(0));
}

TEST_F(MaintainTest, DeletingALineGivesItsQuantityBackInOneStep) {
    addProduct("P1", "纸", 10);
    addLine("C1", "P1", 5, 50);
    addLine("C1", "P2", 1, 7);
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    EXPECT_EQ(w.Text1.Text(), "1/2");
    EXPECT_FALSE(w.DataGrid1.columnVisible(buyRs->fieldIndex("成本")));
    const double spentBefore = db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'");
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK).title("删除提示");
    click(w.Command5);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P1'"), 15);
    EXPECT_EQ(rows("buyList", "产品编号 = 'P1'"), 0);
    EXPECT_EQ(productRs->Fields("数量").Value().number(), 15);
    EXPECT_EQ(w.Text1.Text(), "1/1");
    // The totals wait for the window's unload.
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), spentBefore);
    // A line whose product is gone is deleted, and nothing else changes.
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    click(w.Command5);
    EXPECT_EQ(rows("buyList"), 0);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(rows("productTable"), 1);
    ASSERT_TRUE(w.Unload());
    settle();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 0);
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"), "0");
}

// A product number or quantity typed over the line, or a number typed over a
// product, and not saved moves no stock: the line as stored gives its
// quantity back to its own product.
TEST_F(MaintainTest, DeletingALineGivesBackWhatIsStoredNotWhatWasTypedOverIt) {
    addProduct("P1", "纸", 10);
    addProduct("P2", "笔", 10);
    addLine("C1", "P1", 5, 50);
    start();
    // In the product grid P2 (笔, the first by 品名) gets P1's number, not saved.
    maintainFm3& products = open<maintainFm3>("maintain_Data3");
    editCell(products.DataGrid1, 0, "产品编号", "P1");
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    editCell(w.DataGrid1, 0, "产品编号", "P2");
    editCell(w.DataGrid1, 0, "数量", "9");
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK).title("删除提示");
    click(w.Command5);
    EXPECT_EQ(rows("buyList"), 0);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P1'"), 15);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P2'"), 10);
    EXPECT_EQ(w.Text1.Text(), "0/0");
}

// A line written by an older file or another program spells its product's
// number otherwise: it is still that product's line, and its quantity goes
// back to it.
TEST_F(MaintainTest, DeletingALineGivesBackToItsProductWhateverTheSpelling) {
    const struct {
        const char* product;
        const char* line;
    } cases[] = {
        {"P1", "P1 "},
        {"P2", "p2"},
        {"P3", "\tP3"},
        {"P4", "\xEF\xBC\xB0\xEF\xBC\x94"},  // full-width Ｐ４
    };
    for (const auto& c : cases) {
        addProduct(c.product, "纸", 10);
        addLine("C1", c.line, 5, 50);
    }
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
        click(w.Command5);
    }
    EXPECT_EQ(rows("buyList"), 0);
    for (const auto& c : cases)
        EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = " + sq(c.product)), 15) << c.product;
}

TEST_F(MaintainTest, ALineWithoutQuantityOrProductIsDeletedGivingNothing) {
    addProduct("P1", "纸", 10);
    db.exec("INSERT INTO buyList (客户编号, 产品编号, 数量, 实付) VALUES ('C1', 'P1', NULL, 1)");
    db.exec("INSERT INTO buyList (客户编号, 产品编号, 数量, 实付) VALUES ('C1', NULL, 4, 1)");
    addLine("C1", "P9", 1);
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    const std::string after[] = {"1/2", "1/1"};
    for (const std::string& position : after) {
        script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
        click(w.Command5);
        EXPECT_EQ(w.Text1.Text(), position);
    }
    EXPECT_EQ(rows("buyList"), 1);
    EXPECT_EQ(vb::textOf(buyRs->Fields("产品编号").Value()), "P9");
    EXPECT_EQ(db.number("Select 数量 From productTable"), 10);
}

TEST_F(MaintainTest, AFailedLineDeleteLeavesBothTablesWhole) {
    addProduct("P1", "纸", 10);
    addLine("C1", "P1", 5);
    db.exec("CREATE TRIGGER stop BEFORE UPDATE ON productTable BEGIN SELECT RAISE(ABORT, '库存锁定'); END");
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    script.expectMsgBox("删除失败，购物记录和库存均未改变：数据库拒绝了这个值：库存锁定！").title("信息提示");
    click(w.Command5);
    EXPECT_EQ(rows("buyList"), 1);
    EXPECT_EQ(db.number("Select 数量 From productTable"), 10);
    EXPECT_EQ(buyRs->RecordCount(), 1);
    EXPECT_EQ(w.Text1.Text(), "1/1");
}

TEST_F(MaintainTest, TheLineSearchMatchesNumbersExactlyAndTextsAnywhere) {
    addLine("C1", "A01", 1, 1, "900001");
    addLine("C2", "B7", 1, 1, "900002");
    db.exec("UPDATE buyList SET 品名 = '含A01的纸' WHERE 产品编号 = 'B7'");
    addLine("C3", "X", 1, 1, "A01X");
    db.exec("UPDATE buyList SET 厂家 = 'O''Brien' WHERE 产品编号 = 'X'");
    // A line of another program spells both numbers otherwise: the same numbers.
    addLine("c2\u3000", "ａ０１", 1, 1, "900003");
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    struct Case {
        std::string text;
        long found;
    } cases[] = {{"A01", 3}, {"C2", 2}, {"Ｃ２", 2}, {"9000", 0}, {"O'Brien", 1}, {"   ", 4}};
    for (const Case& c : cases) {
        w.Text2.setText(c.text);
        click(w.Command6);
        EXPECT_EQ(buyRs->RecordCount(), c.found) << c.text;
        w.Fm_Activate_maintainFm2();
    }
    // After a search that found nothing, a further search waits for the whole table.
    w.Text2.setText("没有");
    click(w.Command6);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    w.Text2.setText("A01");
    click(w.Command6);
    EXPECT_EQ(buyRs->RecordCount(), 0);
    toolbar(3);
    EXPECT_EQ(buyRs->RecordCount(), 4);
}

// A key typed on the cell the user chose edits that cell, the key over its
// text; no other row is picked by what is typed.
TEST_F(MaintainTest, AKeyTypedOnAChosenCellEditsThatCell) {
    for (int i = 1; i <= 8; ++i) addLine("C1", "P" + std::to_string(i), i, 10, "10000" + std::to_string(i));
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    // A line chosen with the mouse, a quantity typed.
    const int quantity = buyRs->fieldIndex("数量");
    clickRow(w.DataGrid1, 1, quantity);
    ASSERT_EQ(buyRs->AbsolutePosition(), 2);
    QTest::keyClick(&w.DataGrid1, '6');
    QLineEdit* editor = w.DataGrid1.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "6");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(buyRs->AbsolutePosition(), 2);
    click(w.Command3);
    EXPECT_FALSE(buyRs->hasPendingBatch());
    EXPECT_EQ(db.number("Select 数量 From buyList Where 产品编号 = 'P2'"), 6);
    EXPECT_EQ(db.number("Select Sum(数量) From buyList"), 36 - 2 + 6);

    // A line chosen with the keyboard: the key goes into its first cell shown.
    w.Fm_Activate_maintainFm2();
    settle();
    buyRs->MoveFirst();
    w.DataGrid1.setFocus();
    QTest::keyClick(&w.DataGrid1, Qt::Key_Down);
    QTest::keyClick(&w.DataGrid1, Qt::Key_Down);
    ASSERT_EQ(buyRs->AbsolutePosition(), 3);
    QTest::keyClick(&w.DataGrid1, '6');
    editor = w.DataGrid1.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(buyRs->AbsolutePosition(), 3);
    click(w.Command3);
    EXPECT_EQ(db.text("Select 订单号 From buyList Where 产品编号 = 'P3'"), "6");
    EXPECT_EQ(rows("buyList", "订单号 = '6'"), 1);
}

TEST_F(MaintainTest, AFailedSaveShowsWhyAndTheEditsStayPending) {
    addLine("C1", "P1", 1, 1);
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    editCell(w.DataGrid1, 0, "单价", "9");
    db.exec("CREATE TRIGGER stop BEFORE UPDATE ON buyList BEGIN SELECT RAISE(ABORT, '不能修改'); END");
    script.expectMsgBox("保存失败，修改未保存：数据库拒绝了这个值：不能修改！").title("信息提示");
    click(w.Command3);
    EXPECT_TRUE(buyRs->hasPendingBatch());
    EXPECT_EQ(db.number("Select 单价 From buyList"), 1);
    db.exec("DROP TRIGGER stop");
    click(w.Command3);
    EXPECT_FALSE(buyRs->hasPendingBatch());
    EXPECT_EQ(db.number("Select 单价 From buyList"), 9);
    // No line rule: 合计 stays as it was.
    EXPECT_EQ(db.number("Select 合计 From buyList"), 1);
    editCell(w.DataGrid1, 0, "单价", "3");
    click(w.Command4);
    EXPECT_EQ(vb::CDbl(buyRs->Fields("单价").Value()), 9);
}

TEST_F(MaintainTest, DeleteAllEmptiesTheTableAndLeavesTheStock) {
    addProduct("P1", "纸", 10);
    addLine("C1", "P1", 5);
    start();
    maintainFm2& w = open<maintainFm2>("maintain_Data2");
    script.expectMsgBox("确实要删除全库记录吗？", forms::vbCancel).title("信息提示");
    click(w.Command2);
    EXPECT_EQ(rows("buyList"), 1);
    script.expectMsgBox("确实要删除全库记录吗？", forms::vbOK);
    click(w.Command2);
    EXPECT_EQ(rows("buyList"), 0);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(db.number("Select 数量 From productTable"), 10);
    // An empty table: the buttons do nothing, delete-all still asks.
    click(w.Command5);
    click(w.Command1[2]);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    script.expectMsgBox("确实要删除全库记录吗？", forms::vbOK);
    click(w.Command2);
}

TEST_F(MaintainTest, TheProductSearchFindsTheExactNumberOrPartOfItsTexts) {
    addProduct("A01", "铅笔", 1);
    addProduct("A012", "钢笔", 1);
    addProduct("B7", "含A01的纸", 1);
    start();
    maintainFm3& w = open<maintainFm3>("maintain_Data3");
    EXPECT_EQ(vb::textOf(productRs->Fields("品名").Value()), "含A01的纸");  // sorted by 品名
    struct Case {
        std::string text;
        long found;
    } cases[] = {{"A01", 2}, {"Ａ０１", 1}, {"a01\u3000", 1}, {"A0", 1}, {"钢", 1}, {"没有", 0}};
    for (const Case& c : cases) {
        w.Text2.setText(c.text);
        click(w.Command6);
        EXPECT_EQ(productRs->RecordCount(), c.found) << c.text;
        EXPECT_EQ(w.Text1.Text(), c.found ? "1/" + std::to_string(c.found) : "0/0") << c.text;
        w.Fm_Activate_mainatin3();
    }
}

TEST_F(MaintainTest, ASaveGivingTwoProductsOneNumberIsRefused) {
    addProduct("P1", "一", 1);
    addProduct("P2", "二", 1);
    start();
    maintainFm3& w = open<maintainFm3>("maintain_Data3");
    // Sorted by 品名: 一 (P1) then 二 (P2).
    editCell(w.DataGrid1, 1, "产品编号", "p1");
    script.expectMsgBox("产品编号 P1 重复，修改未保存！").title("信息提示");
    click(w.Command2);
    EXPECT_TRUE(productRs->hasPendingBatch());
    EXPECT_EQ(rows("productTable", "产品编号 = 'P2'"), 1);
    // "全库显示" keeps the edit pending; a number of its own saves.
    toolbar(3);
    EXPECT_TRUE(productRs->hasPendingBatch());
    editCell(w.DataGrid1, 1, "产品编号", "P3");
    click(w.Command2);
    EXPECT_EQ(rows("productTable", "产品编号 = 'P3'"), 1);
}

TEST_F(MaintainTest, DeletingProductsTouchesNoOtherTable) {
    addProduct("P1", "纸", 1);
    addProduct("P2", "笔", 1);
    addLine("C1", "P1", 1);
    start();
    maintainFm3& w = open<maintainFm3>("maintain_Data3");
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK).title("信息提示");
    click(w.Command4);
    EXPECT_EQ(rows("productTable"), 1);
    EXPECT_EQ(rows("buyList"), 1);
    EXPECT_EQ(w.Text1.Text(), "1/1");
    script.expectMsgBox("确实要删除全库记录吗？", forms::vbOK);
    click(w.Command8);
    EXPECT_EQ(rows("productTable"), 0);
    EXPECT_EQ(rows("buyList"), 1);
}

TEST_F(MaintainTest, SortingThroughTheToolbarClearsTheSearchFirst) {
    addProduct("P1", "纸", 1);
    addProduct("P2", "笔", 2);
    start();
    maintainFm3& w = open<maintainFm3>("maintain_Data3");
    w.Text2.setText("P1");
    click(w.Command6);
    EXPECT_EQ(productRs->RecordCount(), 1);
    toolbar(5);
    EXPECT_EQ(productRs->RecordCount(), 2);
    EXPECT_EQ(sortScope, 3);
    EXPECT_EQ(sortDirection, 2);
    EXPECT_NE(forms::find("orderFm1"), nullptr);
}

}  // namespace
