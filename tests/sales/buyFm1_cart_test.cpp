// The purchase form's cart view: the grid of the cart, its cell edits,
// 保存修改, 删除, 清空 and 返回.
#include "tests/sales/buy_fixture.h"

namespace buytest {
namespace {

// Drives the cart view of the purchase form, from opening it to saving, deleting and emptying.
// Each test fills the cart through the form, acts on the grid or a button, and compares the boxes
// and labels with the buyCart table and the cartRs recordset. Expected messages are queued in
// script before the click or edit that raises them. lineMode ties the view to the line boxes: 1
// means a new line, 2 an existing cart line being edited, 0 no line.
class CartTest : public BuyTest {
protected:
    // A cart of three lines: P1 2 (18), P2 1 (20), P3 3 (25.5), shown in the cart view.
    buyFm1& withCart() {
        buyFm1& f = open();
        addToCart(f, "P1", "2");
        addToCart(f, "P2", "1");
        addToCart(f, "P3", "3");
        click(f.Command9);
        return f;
    }
};

TEST_F(CartTest, TheViewOpensOnlyOnACartWithLines) {
    buyFm1& f = open();
    click(f.Command9);
    EXPECT_TRUE(f.Frame3.isHidden());
    EXPECT_FALSE(f.cartViewOpen);
    addToCart(f, "P1", "2");
    click(f.Command9);
    EXPECT_FALSE(f.Frame3.isHidden());
    EXPECT_TRUE(f.cartViewOpen);
    EXPECT_EQ(f.Text2.Text(), "1/1");
    EXPECT_EQ(f.Label9.Caption(), "2");
    // 2 pieces at 10 with the product's discount of 90 come to 18.
    EXPECT_EQ(f.Label11.Caption(), "18");
    EXPECT_EQ(f.Label17.Caption(), vb::dateText(vb::Today()));
    EXPECT_EQ(f.Label19.Caption(), "100001");
}

TEST_F(CartTest, ClickingALineEditsThatLine) {
    buyFm1& f = withCart();
    clickRow(f.DataGrid2, 0, "品名");
    EXPECT_EQ(f.Text4[2].Text(), "P1");
    EXPECT_EQ(f.lineMode, 2);
    clickRow(f.DataGrid2, 1, "品名");
    EXPECT_EQ(f.Text4[2].Text(), "P2");
    EXPECT_EQ(f.Text4[10].Text(), "1");
    // The cost is that of one piece of P2, not of the whole line.
    EXPECT_DOUBLE_EQ(f.lineCost, 12);
    EXPECT_EQ(f.Text2.Text(), "2/3");
    click(f.Command11);  // 返回: the boxes show the line, with the rules running
    EXPECT_TRUE(f.Frame3.isHidden());
    EXPECT_FALSE(f.cartViewOpen);
    EXPECT_EQ(f.Text4[2].Text(), "P2");
    EXPECT_EQ(f.Text4[12].Text(), "100");
    type(f.Text4[10], "4");
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "数量"), 4);
    // 4 pieces at 20 with a discount of 100 come to 80; 4 is within the stock of 5.
    EXPECT_DOUBLE_EQ(cartNumber("P2", "实付"), 80);
    // Still three lines: storing changed P2's row and added none.
    EXPECT_EQ(db.count("buyCart"), 3);
}

TEST_F(CartTest, ACartLineShownAfterReturnIsNeverStoredTwice) {
    buyFm1& f = withCart();
    click(f.Command11);
    // Leaves the form set to add a new line. Going into the cart and back must switch it to
    // editing, or Command2 would add a second P3 line.
    choose(f, "P5");  // a new line: lineMode 1
    EXPECT_EQ(f.lineMode, 1);
    click(f.Command9);
    click(f.Command11);  // the boxes now show the cart's current line, P3
    EXPECT_EQ(f.Text4[2].Text(), "P3");
    type(f.Text4[10], "2");
    script.expectMsgBox("已记入购物表！");
    click(f.Command2);
    EXPECT_EQ(db.count("buyCart"), 3);
    EXPECT_DOUBLE_EQ(cartNumber("P3", "数量"), 2);
    // 成本 holds the cost of one piece, so it stays 5 when the quantity changes.
    EXPECT_DOUBLE_EQ(cartNumber("P3", "成本"), 5);
}

TEST_F(CartTest, AQuantityAboveTheStockBecomesTheStock) {
    buyFm1& f = withCart();
    script.expectMsgBox("该产品订购数量超出现有库存数，现订购数量为现有库存数！").title("信息提示");
    editCart(f, "P2", "数量", "9");
    // The 9 typed is cut to the stock of 5, and the amounts follow from the 5: 5 × 20 = 100, less
    // a cost of 5 × 12 = 60, leaves a profit of 40.
    EXPECT_DOUBLE_EQ(cartNumber("P2", "数量"), 5);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "合计"), 100);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "实付"), 100);
    EXPECT_DOUBLE_EQ(cartNumber("P2", "差额利润"), 100 - 60);
    editCart(f, "P1", "数量", "3");  // within the stock: amounts follow
    EXPECT_DOUBLE_EQ(cartNumber("P1", "合计"), 30);
    EXPECT_DOUBLE_EQ(cartNumber("P1", "实付"), 27);
    // Editing the cart leaves the stock in productTable alone; P2 still has its 5.
    EXPECT_EQ(stock("P2"), 5);
}

TEST_F(CartTest, AQuantityMustStayAboveZeroInTheGrid) {
    buyFm1& f = withCart();
    for (const char* q : {"0", "-4"}) {
        script.expectMsgBox("请输入数量！").title("信息提示");
        editCart(f, "P3", "数量", q);
        // A refused quantity leaves the line as it was, both the 3 pieces and the 25.5 to pay.
        EXPECT_DOUBLE_EQ(cartNumber("P3", "数量"), 3) << q;
        EXPECT_DOUBLE_EQ(cartNumber("P3", "实付"), 25.5) << q;
    }
    EXPECT_EQ(vb::numText(vb::Val(f.cartRs->Fields("数量").Value())), "3");
}

TEST_F(CartTest, TheLineKeysCannotBeTypedOverInTheGrid) {
    buyFm1& f = withCart();
    editCart(f, "P2", "产品编号", "P1");
    EXPECT_EQ(db.integer("Select Count(*) From buyCart Where 产品编号 = 'P2'"), 1);
    EXPECT_EQ(vb::trimmedText(f.cartRs->cell(1, f.cartRs->fieldIndex("产品编号"))), "P2");
    // The refused edit must leave nothing waiting in the recordset, or the save below would write
    // it to the table.
    EXPECT_FALSE(f.cartRs->hasPendingBatch());
    click(f.Command12);
    EXPECT_EQ(db.text("Select group_concat(产品编号) From buyCart"), "P1,P2,P3");
}

TEST_F(CartTest, DeletingALineAsksAndKeepsTheCartOnItsLastLine) {
    buyFm1& f = withCart();
    clickRow(f.DataGrid2, 1, "品名");
    // The question is answered with Cancel first, which must keep all three lines; the same click
    // with OK then deletes P2.
    script.expectMsgBox("确认要删除该记录吗？", forms::vbCancel).title("信息提示").buttons(forms::vbOKCancel + forms::vbQuestion);
    click(f.Command7);
    EXPECT_EQ(db.count("buyCart"), 3);
    script.expectMsgBox("确认要删除该记录吗？", forms::vbOK);
    click(f.Command7);
    EXPECT_EQ(db.text("Select group_concat(产品编号) From buyCart"), "P1,P3");
    EXPECT_EQ(f.Text2.Text(), "2/2");
    EXPECT_EQ(f.Label9.Caption(), "5");
    EXPECT_EQ(f.Label13.Caption(), "5");
    EXPECT_EQ(f.Label11.Caption(), "43.5");
    EXPECT_EQ(f.Text4[2].Text(), "P3");
    click(f.Command11);
    // The boxes show the line the cart now stands on, not the deleted one.
    EXPECT_EQ(f.Text4[2].Text(), "P3");
}

TEST_F(CartTest, DeletingTheLastLineLeavesAnEmptyCart) {
    buyFm1& f = open();
    addToCart(f, "P3", "1");
    click(f.Command9);
    script.expectMsgBox("确认要删除该记录吗？", forms::vbOK);
    click(f.Command7);
    EXPECT_EQ(db.count("buyCart"), 0);
    EXPECT_EQ(f.Label9.Caption(), "0");
    EXPECT_EQ(f.Label11.Caption(), "0");
    EXPECT_EQ(f.Text8.Text(), "0");  // earlierQuantity of P3
    EXPECT_EQ(f.Text2.Text(), "0/0");
}

TEST_F(CartTest, EmptyingDeletesEveryLineWithoutAQuestion) {
    buyFm1& f = withCart();
    click(f.Command8);
    EXPECT_EQ(db.count("buyCart"), 0);
    for (forms::Label* l : {&f.Label9, &f.Label11, &f.Label13, &f.Label15}) EXPECT_EQ(l->Caption(), "0");
    EXPECT_EQ(f.Text8.Text(), "0");
    EXPECT_EQ(f.lineMode, 0);
    EXPECT_TRUE(f.Frame1.isEnabled());
    // Back in the form, the empty cart cannot be opened again.
    click(f.Command11);
    click(f.Command9);
    EXPECT_TRUE(f.Frame3.isHidden());
    click(f.Command1);  // nothing to settle
    // The three purchase lines that were there from the start are unchanged, so no order was
    // written.
    EXPECT_EQ(db.count("buyList"), 3);
}

TEST_F(CartTest, NavigationMovesWithinTheCart) {
    buyFm1& f = withCart();
    click(f.Command3[0]);
    EXPECT_EQ(f.Text2.Text(), "1/3");
    click(f.Command3[1]);
    // A step back from the first line stays on it; the step forward from the last line below does
    // the same.
    EXPECT_EQ(f.Text2.Text(), "1/3");
    click(f.Command3[2]);
    EXPECT_EQ(f.Text2.Text(), "2/3");
    click(f.Command3[3]);
    click(f.Command3[2]);
    EXPECT_EQ(f.Text2.Text(), "3/3");
}

TEST_F(CartTest, FailuresOfSaveAndDeleteAreShownAndChangeNothing) {
    buyFm1& f = withCart();
    // The trigger aborts each delete on buyCart, so the error arrives only after the question has
    // been answered.
    db.exec("Create Trigger keep_cart Before Delete On buyCart Begin Select Raise(Abort, 'cart locked'); End");
    {
        Answers answers;
        click(f.Command7);
        // Two texts: the question, then the error with the trigger's own words.
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_NE(answers.texts[1].find("cart locked"), std::string::npos) << answers.texts[1];
    }
    EXPECT_EQ(db.count("buyCart"), 3);
    // The flag must be down again after a failed delete too.
    EXPECT_FALSE(f.fillingLine);

    db.exec("Create Trigger fixed_cart Before Update On buyCart Begin Select Raise(Abort, 'cart frozen'); End");
    // The new discount goes into the recordset's cell; the table refuses it when Command12 saves.
    f.cartRs->setGridCell(0, f.cartRs->fieldIndex("折扣"), vb::Variant("50"));
    {
        Answers answers;
        click(f.Command12);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_NE(answers.texts[0].find("cart frozen"), std::string::npos) << answers.texts[0];
    }
    EXPECT_EQ(cartText("P1", "折扣"), " 90");
    EXPECT_DOUBLE_EQ(cartNumber("P1", "实付"), 18);
    // After the failed save the cell is back at 90, so the grid agrees with the table again.
    EXPECT_EQ(vb::trimmedText(f.cartRs->cell(0, f.cartRs->fieldIndex("折扣"))), "90");
}

}  // namespace
}  // namespace buytest
