// The product picker listProductFm2 and the product display product_displayFm1.
#include "sales/listProductFm2.h"
#include "sales/product_displayFm1.h"
#include "tests/sales/buy_fixture.h"

namespace buytest {
namespace {

// Drives two product windows over the shared recordset productRs, whose filter and record count
// show what each window does to the list. Each test sets up the shared state or opens the purchase
// form first, then opens a window through showActive, works its controls and reads back the
// position text, the purchase form's fields or the scope globals.
class PickerTest : public BuyTest {
protected:
    template <class T>
    T& showActive(const char* name) {
        // The cast gives null both when nothing opened and when the window is of another type, so
        // either case throws before the pointer is used.
        auto* f = dynamic_cast<T*>(forms::show(name));
        if (!f) throw std::runtime_error(std::string(name) + " did not open");
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f, 2000);
        settle();
        return *f;
    }
};

TEST_F(PickerTest, ThePickerListsEveryProductAndQueriesTheCurrentColumn) {
    openSharedState();
    // A filter left on the shared recordset; the 5 records counted after opening show that the
    // picker removed it.
    productRs->setFilter("产品编号 = 'P3'");
    auto& p = showActive<listProductFm2>("listProductFm2");
    EXPECT_EQ(p.Caption(), "产品选择");
    EXPECT_EQ(productRs->RecordCount(), 5);
    EXPECT_EQ(p.Text1.Text(), "1/5");
    EXPECT_FALSE(p.DataGrid1.columnVisible(productRs->fieldIndex("流水号")));
    click(p.Command1[3]);
    EXPECT_EQ(p.Text1.Text(), "5/5");
    // Stepping forward from the last record stays at 5/5 instead of running past the end.
    click(p.Command1[2]);
    EXPECT_EQ(p.Text1.Text(), "5/5");

    p.DataGrid1.setCol(productRs->fieldIndex("品名"));
    script.expectInputBox("请输入品名：", "墨").title("查询输入");
    click(p.Command3);
    EXPECT_EQ(productRs->RecordCount(), 1);
    EXPECT_EQ(p.Text1.Text(), "1/1");
    // Another column counts as 产品编号; the typed text is matched literally.
    p.DataGrid1.setCol(productRs->fieldIndex("单价"));
    script.expectInputBox("请输入产品编号：", "%");
    click(p.Command3);
    EXPECT_EQ(productRs->RecordCount(), 0);
    EXPECT_EQ(p.Text1.Text(), "0/0");
}

TEST_F(PickerTest, ConfirmHandsTheProductToAnOpenPurchaseFormOnly) {
    buyFm1& f = open();
    auto& p = showActive<listProductFm2>("listProductFm2");
    click(p.Command1[2]);  // P2
    click(p.Command2);
    EXPECT_EQ(forms::find<listProductFm2>(), nullptr);
    EXPECT_EQ(f.Text4[2].Text(), "P2");
    EXPECT_EQ(f.Text4[4].Text(), "墨盒");
    EXPECT_EQ(f.Text4[8].Text(), "20");
    EXPECT_DOUBLE_EQ(f.lineCost, 12);
    // With the purchase form gone, the second confirm has no form to fill and must not open one.
    f.Unload();
    settle();

    auto& q = showActive<listProductFm2>("listProductFm2");
    click(q.Command2);
    EXPECT_EQ(forms::find<buyFm1>(), nullptr);  // never opened as a side effect
}

TEST_F(PickerTest, TheDisplayShowsTheWholeListAndHandsItsCodesToTheDialogs) {
    openSharedState();
    productRs->setFilter("产品编号 = 'P3'");
    auto& d = showActive<product_displayFm1>("product_displayFm1");
    EXPECT_EQ(d.Caption(), "产品显示");
    EXPECT_EQ(d.Text1.Text(), "1/5");
    click(d.Command1[3]);
    EXPECT_EQ(d.Text1.Text(), "5/5");
    // Set again after opening, so that whole_show itself has to bring back all 5 records.
    productRs->setFilter("产品编号 = 'P3'");
    // Starting from 4 proves that whole_show sets the 3, which is then expected in sortScope and
    // searchScope.
    scopeCode = vb::Variant(std::int16_t(4));
    d.whole_show->trigger();
    settle();
    EXPECT_EQ(productRs->RecordCount(), 5);
    EXPECT_EQ(vb::Val(scopeCode), 3);
    d.order->trigger();
    d.search->trigger();
    EXPECT_EQ(sortScope, 3);
    EXPECT_EQ(searchScope, 3);
    d.return_->trigger();
    settle();
    EXPECT_EQ(forms::find<product_displayFm1>(), nullptr);
}

}  // namespace
}  // namespace buytest
