// Order maintenance shows every control whole at the window's own size and
// at 1024 x 768, the position boxes with counts of seven digits.
#include "sales/paybackFm1.h"

#include "tests/sales/order_fixture.h"
#include "tests/support/layout_check.h"

using testsupport::cutOffControls;
using testsupport::resizeFormTo;

namespace {

class PaybackLayoutTest : public ordertest::OrderTest {
protected:
    testsupport::ScriptedInteraction script;

    void TearDown() override {
        script.verify();
        OrderTest::TearDown();
    }
};

TEST_F(PaybackLayoutTest, EveryControlIsWholeAtTheWindowsSizeAndAt1024x768) {
    addClient("1001");
    for (const char* p : {"2001", "2002"}) addProduct(p, 10);
    addLine({"100001", "1001", "2001", "2004-02-01", 1, 10, "90", 6});
    addLine({"100001", "1001", "2002", "2004-02-01", 2, 10, "100", 6});
    addLine({"100002", "1001", "2001", "2004-02-03", 3, 10, "100", 6});
    // An order of a big shop: a long number, many pieces, a large sum paid.
    addLine({"1000003", "1001", "2002", "2004-02-05", 999999, 12.35, "100", 6});
    reopen_rs(clientRs, "Select * From clientTable");
    paybackFm1& w = forms::load<paybackFm1>();
    w.Show();
    settle();
    clickRow(w.DataGrid2, 0, "100001");
    clickRow(w.DataGrid1, oneClientRs->fieldIndex("产品编号"), "2002");
    ASSERT_EQ(w.Text4[2].Text(), "2002");
    w.Command1[3].click();
    w.Command5[3].click();
    settle();
    EXPECT_EQ(w.Text2.Text(), "3/3");
    EXPECT_EQ(w.Text5.Text(), "2/2");
    for (const QSize size : {QSize(800, 553), QSize(1024, 768)}) {
        resizeFormTo(w, size);
        ASSERT_EQ(w.size(), size);
        EXPECT_EQ(cutOffControls(w), std::vector<std::string>{}) << size.width() << " x " << size.height();
        // A shop of millions of lines: the boxes show the whole position.
        w.Text2.setText("1234567/1234567");
        w.Text5.setText("1234567/1234567");
        EXPECT_EQ(cutOffControls(w), std::vector<std::string>{}) << size.width() << " x " << size.height();
        // The totals strip has room for the totals of a big order, and
        // showing them does not make the window want to be wider.
        const QSize least = w.minimumSizeHint();
        clickRow(w.DataGrid2, 0, "1000003");
        ASSERT_EQ(w.Label7.Caption(), "12349987.65");
        ASSERT_EQ(w.Label5.Caption(), "999999");
        settle();
        EXPECT_EQ(cutOffControls(w), std::vector<std::string>{}) << size.width() << " x " << size.height();
        EXPECT_EQ(w.minimumSizeHint(), least);
        clickRow(w.DataGrid2, 0, "100001");
        settle();
        testsupport::pictureIfAsked(w, "paybackFm1-" + std::to_string(size.width()));
    }
}

}  // namespace
