// The sort dialog as a user drives it, and its recount of the sales window.
#include <gtest/gtest.h>

#include "tests/tools/tools_fixture.h"
#include "tools/list_tools.h"
#include "tools/orderFm1.h"

namespace {

// The sales window as the sort dialog sees it: its recount and position box.
class SalesWindow : public toolstest::ListWindow, public tools::SalesCountWindow {
public:
    SalesWindow() : ListWindow("statisticFm2") {}
    // Each call leaves its row count in the shared event list, which is how the tests see that a
    // recount ran, how often and over how many rows. MoveLast leaves the cursor on the last row,
    // and the check before it is needed because an empty recordset has no row to move to.
    void rs2_Count(ado::RecordsetPtr& rs) override {
        toolstest::events().push_back("statisticFm2.rs2_Count:" + std::to_string(rs->RecordCount()));
        if (rs->RecordCount() > 0) rs->MoveLast();
    }
    forms::TextBox& positionBox() override { return Text1; }
    forms::TextBox Text1;
};

class SortDialog : public toolstest::ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        addClient("C1");
        addProduct("P1", "2004-01-01", "甲", 7);
        addProduct("P2", "2004-01-02", "乙", 2);
        addProduct("P3", "2004-01-03", "丙", 30);
        addLine("O1", "C1", "P2", "2004-01-01", 1, 10, 1, "乙");
        addLine("O2", "C1", "P1", "2004-01-02", 5, 50, 5, "甲");
        addLine("O3", "C1", "P2", "2004-01-03", 3, 30, 3, "乙");
        addLine("O4", "C1", "P3", "2004-01-04", 2, 20, 2, "丙");
        openShared();
    }

    orderFm1& dialog() { return shown<orderFm1>("orderFm1"); }

    // A picked field lands in Text1, the same box a typed one goes into, so both ways reach
    // Command1 alike. Nothing touches f after the click, because a sort that succeeds unloads the
    // form.
    void sortBy(const std::string& field, bool typed = false) {
        orderFm1& f = dialog();
        if (typed) f.Text1.setText(field);
        else pick(f.List1, field);
        f.Command1.click();
    }
};

// Direction 2 adds " Desc" to the field and direction 1 leaves the bare name. With quantities P1 =
// 7, P2 = 2 and P3 = 30 that gives P3, P1, P2 and then P2, P1, P3.
TEST_F(SortDialog, TheDirectionComesFromTheToolbar) {
    currentWindowName = "stockFm1";
    sortScope = 3;
    sortDirection = 2;  // "倒序排序"
    sortBy("数量");
    EXPECT_FALSE(loaded("orderFm1"));
    EXPECT_EQ(productRs->Sort(), "数量 Desc");
    EXPECT_EQ(column(*productRs, "产品编号"), (std::vector<std::string>{"P3", "P1", "P2"}));
    settle();
    sortDirection = 1;  // "顺序排序"
    sortBy("数量");
    EXPECT_EQ(productRs->Sort(), "数量");
    EXPECT_EQ(column(*productRs, "产品编号"), (std::vector<std::string>{"P2", "P1", "P3"}));
}

TEST_F(SortDialog, TheListHoldsTheFieldsOfTheRecordsetButTheSerial) {
    reopen_rs(stockCountRs, "Select * From stock_Count_Bank");
    sortScope = 17;
    orderFm1& sheet = dialog();
    EXPECT_EQ(entries(sheet.List1), (std::vector<std::string>{"日期", "产品编号", "品名", "数量", "实物数", "亏_盈",
                                                              "成本", "计量单位", "规格", "产地", "厂家"}));
    sheet.Command2.click();
    settle();

    // A grouped query has no serial column to leave out, so its three columns are all listed,
    // under code 11 as under code 12.
    reopen_rs(clerkCountRs,
              "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable Group By 业务员编号");
    for (std::int16_t scope : {std::int16_t(11), std::int16_t(12)}) {
        sortScope = scope;
        orderFm1& salesmen = dialog();
        EXPECT_EQ(entries(salesmen.List1), (std::vector<std::string>{"业务员编号", "营业额", "客户数"})) << scope;
        salesmen.Command2.click();
        settle();
    }

    // No recordset for the code: an empty list, and a sort of nothing.
    sortScope = 10;
    orderFm1& none = dialog();
    EXPECT_EQ(none.List1.ListCount(), 0);
    none.Text1.setText("日期");
    none.Command1.click();
    EXPECT_FALSE(loaded("orderFm1"));
    settle();

    // A closed recordset (no period made yet): an empty list, and a sort it
    // rejects with its own description; the dialog stays open.
    sortScope = 19;
    orderFm1& closed = dialog();
    EXPECT_EQ(closed.List1.ListCount(), 0);
    closed.Text1.setText("日期");
    // Collects whatever message appears instead of expecting a fixed text, since the description
    // comes from the recordset and not from the dialog; the test asks just for exactly one.
    toolstest::AnyMessages messages;
    closed.Command1.click();
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(loaded("orderFm1"));
}

// The filter leaves O1 (quantity 1) and O3 (quantity 3), the two lines named 乙, and the descending
// sort must put O3 first without bringing O2 or O4 back.
TEST_F(SortDialog, ASortKeepsTheFilter) {
    currentWindowName = "maintainFm2";
    sortScope = 2;
    sortDirection = 2;
    buyRs->setFilter("品名 Like '%乙%'");
    sortBy("数量");
    EXPECT_EQ(buyRs->Filter(), "品名 Like '%乙%'");
    EXPECT_EQ(column(*buyRs, "订单号"), (std::vector<std::string>{"O3", "O1"}));
}

TEST_F(SortDialog, AnEmptyFieldBoxIsAskedFor) {
    sortScope = 3;
    orderFm1& f = dialog();
    script.expectMsgBox("请选择排序字段！").title("信息提示").buttons(forms::vbOKOnly);
    f.Command1.click();
    script.verify();
    EXPECT_TRUE(loaded("orderFm1"));
    EXPECT_EQ(productRs->Sort(), "");
}

// The field must equal a column name as a whole. "数量 Desc, 品名" is made of real columns but is
// itself none, and 单位名称 belongs to the customers. The sort by 订单号 set beforehand shows that a
// refusal keeps the earlier order.
TEST_F(SortDialog, AFieldTheRecordsetLacksIsRefusedAndNothingIsRecounted) {
    forms::registerForm("statisticFm2", [] { return new SalesWindow; });
    forms::load("statisticFm2");
    currentWindowName = "statisticFm2";
    scopeCode = vb::Variant(std::int16_t(2));
    sortScope = 2;
    buyRs->setSort("订单号");
    // Drops what loading the window may have logged, so that the empty list at the end speaks for
    // the refused sorts alone.
    toolstest::events().clear();
    for (const char* field : {"库存量", "数量 Desc, 品名", "单位名称"}) {
        orderFm1& f = dialog();
        f.Text1.setText(field);
        script.expectMsgBox("字段名不存在！").title("信息提示").buttons(forms::vbOKOnly);
        f.Command1.click();
        script.verify();
        EXPECT_TRUE(loaded("orderFm1")) << field;
        EXPECT_EQ(buyRs->Sort(), "订单号") << field;
    }
    EXPECT_TRUE(toolstest::events().empty());
}

TEST_F(SortDialog, SortingTheSalesWindowRecountsItAndFindsTheCurrentProduct) {
    forms::registerForm("statisticFm2", [] { return new SalesWindow; });
    auto& window = dynamic_cast<SalesWindow&>(*forms::load("statisticFm2"));
    currentWindowName = "statisticFm2";
    scopeCode = vb::Variant(std::int16_t(2));
    sortScope = 2;
    sortDirection = 2;
    buyRs->setFilter("客户编号 = 'C1' And 数量 > 1");  // a searched window: O2, O3, O4
    currentProductNo = "P2";
    toolstest::events().clear();

    // Descending order gives O4, O3, O2, and the cursor ends on O3, the line of P2. The box reads
    // "3/3" although O3 is the second row: it does not follow the cursor to the product found.
    sortBy("订单号");
    EXPECT_EQ(toolstest::events(), (std::vector<std::string>{"statisticFm2.rs2_Count:3"}));
    EXPECT_EQ(window.Text1.Text(), "3/3");
    EXPECT_EQ(vb::trimmedText(buyRs->Fields("订单号").Value()), "O3");
    EXPECT_EQ(currentProductNo, "P2");
    settle();

    // The current product as another list spells it is still in the view.
    currentProductNo = "ｐ２ ";
    // Numbers are compared without regard to width, case and outer blanks, so the full-width
    // spelling finds P2. Because it was found, currentProductNo keeps its own spelling.
    sortBy("订单号");
    EXPECT_EQ(vb::trimmedText(buyRs->Fields("产品编号").Value()), "P2");
    EXPECT_EQ(currentProductNo, "ｐ２ ");
    settle();

    // A product no longer in the view: the last row, whose product becomes current.
    currentProductNo = "P9";
    sortDirection = 1;
    sortBy("订单号");
    EXPECT_TRUE(buyRs->AbsolutePosition() == 3);
    EXPECT_EQ(vb::trimmedText(buyRs->Fields("订单号").Value()), "O4");
    EXPECT_EQ(currentProductNo, "P3");
    settle();

    // The period lines (code 9), narrowed to nothing: "0/0".
    reopen_rs(buyPeriodRs, "Select * From buyList");
    // With no row left there is no product to take over, so currentProductNo must stay P3 from the
    // step before.
    buyPeriodRs->setFilter("订单号 = 'none'");
    scopeCode = vb::Variant(std::int16_t(9));
    sortScope = 9;
    toolstest::events().clear();
    sortBy("数量");
    EXPECT_EQ(toolstest::events(), (std::vector<std::string>{"statisticFm2.rs2_Count:0"}));
    EXPECT_EQ(window.Text1.Text(), "0/0");
    EXPECT_EQ(currentProductNo, "P3");
}

// Both windows are loaded and both codes point at the sales lines, so currentWindowName alone
// tells the two cases apart. P9 staying current shows that the search for the product is skipped
// too.
TEST_F(SortDialog, OnlyTheSalesWindowIsRecounted) {
    forms::registerForm("statisticFm2", [] { return new SalesWindow; });
    forms::load("statisticFm2");
    toolstest::registerListWindow("maintainFm2");
    forms::load("maintainFm2");
    scopeCode = vb::Variant(std::int16_t(2));
    sortScope = 2;
    sortDirection = 1;
    currentProductNo = "P9";
    toolstest::events().clear();
    currentWindowName = "maintainFm2";
    sortBy("数量");
    EXPECT_EQ(buyRs->Sort(), "数量");
    EXPECT_TRUE(toolstest::events().empty());  // neither recounted nor refreshed
    EXPECT_EQ(currentProductNo, "P9");
}

// The form is registered, so a careless lookup could create it. The sort must still find the
// current product: O2, the one line of P1, is neither first nor last by date in either direction,
// so landing there is no accident.
TEST_F(SortDialog, ASalesWindowThatIsNotLoadedIsNotLoaded) {
    forms::registerForm("statisticFm2", [] { return new SalesWindow; });
    currentWindowName = "statisticFm2";
    scopeCode = vb::Variant(std::int16_t(2));
    sortScope = 2;
    currentProductNo = "P1";
    sortBy("日期");
    EXPECT_FALSE(loaded("statisticFm2"));
    EXPECT_EQ(vb::trimmedText(buyRs->Fields("订单号").Value()), "O2");
}

TEST_F(SortDialog, ReturnChangesNothing) {
    sortScope = 3;
    orderFm1& f = dialog();
    pick(f.List1, "品名");
    EXPECT_EQ(f.Text1.Text(), "品名");
    f.Command2.click();
    EXPECT_FALSE(loaded("orderFm1"));
    EXPECT_EQ(productRs->Sort(), "");
}

}  // namespace
