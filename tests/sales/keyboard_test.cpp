// The sale driven by the keyboard alone: the purchase form's question about an
// unsold cart, Tab through the product list and the card's customer list, and
// where the focus is once the purchase form has closed.
#include <QMessageBox>

#include "tests/sales/buy_fixture.h"
#include "tests/sales/card_fixture.h"
#include "tests/support/focus_shown.h"
#include "tests/support/real_dialogs.h"

namespace {

// Tab (or Shift+Tab) pressed on a list that has the focus, which it shows;
// the control that has the focus then, which shows it too.
QWidget* tabFrom(forms::DataGrid& grid, bool back) {
    grid.SetFocus();
    EXPECT_TRUE(testsupport::focusShown(&grid)) << testsupport::focusName();
    QTest::keyClick(&grid, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(testsupport::focusShown(focus)) << testsupport::focusName();
    return focus;
}

}  // namespace

namespace buytest {
namespace {

using testsupport::focusName;
using testsupport::whenOpen;

// Whether w is the control or one of its parts (a grid's viewport, an editor).
bool within(const QWidget* w, const QWidget* control) { return w && (w == control || control->isAncestorOf(w)); }

// Esc and the close box do not answer the question about an unsold cart: the
// form and its cart stay until 是 or 否 is chosen.
TEST_F(BuyTest, EscLeavesTheQuestionAboutAnUnsoldCartOpen) {
    buyFm1& f = open();
    addToCart(f, "P1", "2");
    testsupport::RealDialogs real;
    bool stayed = false;
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QCoreApplication::processEvents();
        stayed = box->isVisible();
        // 是 (the default button) goes on to the checkout's own question,
        // which Esc cancels.
        whenOpen<QMessageBox>([](QMessageBox* second) { QTest::keyClick(second, Qt::Key_Escape); });
        QTest::keyClick(box, Qt::Key_Return);
    });
    f.Command4.SetFocus();
    QTest::keyClick(&f.Command4, Qt::Key_Space);
    settle();
    EXPECT_TRUE(stayed);
    ASSERT_NE(forms::find<buyFm1>(), nullptr);
    EXPECT_EQ(db.count("buyCart"), 1);
    EXPECT_EQ(db.count("buyList"), 3);
}

// The product list is one stop of Tab: Tab and Shift+Tab leave it, and the
// product chosen and the line stay as they were.
TEST_F(BuyTest, TabAndShiftTabLeaveTheProductList) {
    buyFm1& f = open();
    choose(f, "P2");
    productRs->setFilter("");
    const long row = productRs->AbsolutePosition();
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        EXPECT_FALSE(within(tabFrom(f.DataGrid1, back), &f.DataGrid1)) << focusName();
        EXPECT_EQ(productRs->AbsolutePosition(), row);
        EXPECT_EQ(f.Text4[2].Text(), "P2");
    }
}

}  // namespace
}  // namespace buytest

namespace salestest {
namespace {

using testsupport::focusName;
using testsupport::focusShown;

class CardKeys : public CardTest {
protected:
    void seed() const {
        addClient("C1", "甲贸易公司", "张三");
        addClient("C2", "乙公司", "李四");
        db.exec("Insert Into productTable (产品编号, 品名, 数量, 成本, 折扣, 单价) Values ('P1', '打印纸', 10, 7, '90', 10)");
    }
};

// Tab on the customer list leaves it for the next control: the card stays on
// its customer and the focus is not sent to 联系人.
TEST_F(CardKeys, TabLeavesTheCustomerListWithoutARowChange) {
    seed();
    dataInputFm1& card = start();
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        QWidget* focus = tabFrom(card.DataGrid1, back);
        settle();
        EXPECT_NE(focus, &card.DataGrid1) << focusName();
        EXPECT_NE(focus, &card.Text3[1]) << focusName();
        EXPECT_EQ(clientRs->AbsolutePosition(), 1);
        EXPECT_EQ(card.Text3[0].Text(), "C1");
    }
}

// After the purchase form closes by 否, the card shows where the focus is: on
// a control of the card the user can see.
TEST_F(CardKeys, AfterThePurchaseFormClosesTheFocusIsSeenOnTheCard) {
    seed();
    dataInputFm1& card = start();
    card.Command7.SetFocus();
    QTest::keyClick(&card.Command7, Qt::Key_Space);  // 购买
    settle();
    buyFm1* f = forms::find<buyFm1>();
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 2000));
    settle();
    type(f->Text3, "P1");
    click(f->Command5);
    type(f->Text4[10], "2");
    script.expectMsgBox("已记入购物表！");
    click(f->Command2);
    {
        testsupport::RealDialogs real;
        testsupport::whenOpen<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_N); });
        f->Command4.SetFocus();
        QTest::keyClick(&f->Command4, Qt::Key_Space);  // 返回, then 否
        settle();
    }
    ASSERT_EQ(forms::find<buyFm1>(), nullptr);
    QWidget* top = mainWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, 2000));
    settle();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && card.isAncestorOf(focus)) << focusName();
    EXPECT_TRUE(focusShown(focus)) << focusName();
}

}  // namespace
}  // namespace salestest
