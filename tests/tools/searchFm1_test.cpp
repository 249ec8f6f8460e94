// The search dialog as a user drives it: a field picked or typed, a text
// typed, "确认" (or Enter); the narrowed recordset read back.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "tests/tools/tools_fixture.h"
#include "tools/searchFm1.h"

namespace {

class SearchDialog : public toolstest::ToolsTest {
protected:
    // The values are near misses of each other: product 12 beside 123, three order numbers that
    // contain 12, and names with %, _ and a quote beside names that a wildcard would also match.
    // Both codes start at 2, which makes buyRs the recordset searched.
    void SetUp() override {
        ToolsTest::SetUp();
        addClient("C1", "S1", "王'五");
        addClient("C2", "S1", "李四");
        addClient("C3", "S2", "张三");
        addLine("912", "C1", "12", "2004-01-01", 1, 10, 1, "50%折扣");
        addLine("A12B", "C2", "123", "2004-01-02", 1, 10, 1, "50元折扣");
        addLine("345", "C1", "12", "2004-01-03", 1, 10, 1, "a_b");
        addLine("120", "C3", "9", "2004-01-04", 1, 10, 1, "axb");
        addLine("777", "C2", "5", "2004-01-05", 1, 10, 1, "O'Neil 牌");
        openShared();
        currentWindowName = "statisticFm2";
        searchScope = 2;
        scopeCode = vb::Variant(std::int16_t(2));
    }

    searchFm1& dialog() { return shown<searchFm1>("searchFm1"); }

    // Picks or types the field, types the text and confirms.
    void search(const std::string& field, const std::string& text, bool typed = false) {
        searchFm1& f = dialog();
        if (typed) f.Text1.setText(field);
        else pick(f.List1, field);
        f.Text2.setText(text);
        f.Command1.click();
    }
};

// Code 22 offers the customers' fields without the date, hence begin() + 1. Codes 11, 6 and 0 have
// no list. Each dialog is closed by Command2, so no search runs between the cases.
TEST_F(SearchDialog, TheFieldListFollowsSearchScope) {
    const std::vector<std::string> products{"日期", "产品编号", "品名", "规格", "产地", "厂家"};
    const std::vector<std::string> customers{"日期", "客户编号", "联系人", "单位名称", "电话", "传真",
                                             "手机", "Email", "地址", "邮政编码", "业务员编号", "客户级别"};
    struct Case {
        std::int16_t scope;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {1, customers},
        {2, {"日期", "客户编号", "订单号", "产品编号", "品名", "规格", "产地", "厂家"}},
        {3, products}, {15, products}, {16, products}, {17, products}, {18, products},
        {19, products}, {20, products}, {21, products}, {23, products}, {24, products},
        {22, std::vector<std::string>(customers.begin() + 1, customers.end())},
        {11, {}}, {6, {}}, {0, {}},
    };
    for (const Case& c : cases) {
        searchScope = c.scope;
        searchFm1& f = dialog();
        EXPECT_EQ(entries(f.List1), c.entries) << c.scope;
        f.Command2.click();
        settle();
    }
}

TEST_F(SearchDialog, KeysMatchWholeAndOtherFieldsAnywhere) {
    // An order number is found by any part of it. The sort compares texts and not amounts, so 120
    // comes before 912, and A12B, which starts with a letter, comes last.
    search("订单号", "12");
    EXPECT_FALSE(loaded("searchFm1"));
    EXPECT_EQ(buyRs->Filter(), "订单号 Like '%12%'");
    // Sorted ascending by the searched field.
    EXPECT_EQ(column(*buyRs, "订单号"), (std::vector<std::string>{"120", "912", "A12B"}));
    EXPECT_EQ(buyRs->Sort(), "订单号");
    settle();

    search("产品编号", "12");
    EXPECT_EQ(buyRs->Filter(), "产品编号 = '12'");
    // Both lines found have product number 12, so the sort by that field leaves their order open;
    // they are sorted here before the comparison.
    std::vector<std::string> orders = column(*buyRs, "订单号");
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<std::string>{"345", "912"}));  // not 123
    settle();

    search("客户编号", "C3");
    EXPECT_EQ(column(*buyRs, "订单号"), std::vector<std::string>{"120"});
    settle();

    // Numbers compare by the rule of every number: blanks, case, full-width forms.
    db.exec("Update buyList Set 客户编号 = 'c3\t' Where 订单号 = '120'");
    db.exec("Update buyList Set 产品编号 = '１２ ' Where 订单号 = '912'");
    reopen_rs(buyRs, "Select * From buyList");
    const struct {
        const char* field;
        const char* typed;
        std::vector<std::string> orders;
    } numbers[] = {{"客户编号", "Ｃ３", {"120"}}, {"产品编号", "12", {"345", "912"}}};
    for (const auto& c : numbers) {
        search(c.field, c.typed);
        std::vector<std::string> found = column(*buyRs, "订单号");
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.orders) << c.field;
        settle();
    }
}

TEST_F(SearchDialog, TypedTextIsMatchedLiterally) {
    struct Case {
        std::string text;
        std::string filter;
        std::vector<std::string> orders;
    };
    // Wildcards are put in brackets and quotes are doubled, so each sign stands for itself: 50%
    // finds 50%折扣 but not 50元折扣, a_b does not find axb, and * finds nothing because no name
    // contains a star.
    const Case cases[] = {
        {"O'Neil", "品名 Like '%O''Neil%'", {"777"}},
        {"50%", "品名 Like '%50[%]%'", {"912"}},
        {"a_b", "品名 Like '%a[_]b%'", {"345"}},
        {"  折扣  ", "品名 Like '%折扣%'", {"912", "A12B"}},  // trimmed
        {"*", "品名 Like '%[*]%'", {}},
    };
    for (const Case& c : cases) {
        search("品名", c.text);
        EXPECT_EQ(buyRs->Filter(), c.filter) << c.text;
        EXPECT_EQ(column(*buyRs, "订单号"), c.orders) << c.text;
        settle();
    }
    // A quote in a key is doubled as well.
    searchScope = 1;
    // scopeCode has to change together with searchScope: one gives the dialog its field list, the
    // other picks the recordset, here the customers.
    scopeCode = vb::Variant(std::int16_t(1));
    search("联系人", "王'五");
    EXPECT_EQ(clientRs->Filter(), "联系人 Like '%王''五%'");
    EXPECT_EQ(column(*clientRs, "客户编号"), std::vector<std::string>{"C1"});
}

// 地 occurs in the 产地 of all five lines, so the first filter hides nothing. The checks on Filter
// and Sort therefore show that the second search took the place of the first and was not joined to
// it.
TEST_F(SearchDialog, ASecondSearchReplacesTheFirst) {
    search("产地", "地");
    EXPECT_EQ(buyRs->RecordCount(), 5);
    settle();
    search("品名", "axb");
    EXPECT_EQ(buyRs->Filter(), "品名 Like '%axb%'");
    EXPECT_EQ(buyRs->Sort(), "品名");
    EXPECT_EQ(column(*buyRs, "订单号"), std::vector<std::string>{"120"});
}

// Trimming leaves an empty text. In a field searched anywhere it becomes '%%', which all five
// names match; in a number field it becomes a comparison with Null, which no row fulfils.
TEST_F(SearchDialog, BlanksOnlySearchForAnEmptyValue) {
    search("品名", "   ");
    EXPECT_EQ(buyRs->Filter(), "品名 Like '%%'");
    EXPECT_EQ(buyRs->RecordCount(), 5);
    settle();
    // Blanks alone are no number: no line is found, not even one without a number.
    db.exec("Update buyList Set 客户编号 = '' Where 流水号 = 1");
    // Reads the emptied customer number into the open recordset, so that the zero below counts a
    // line whose number really is empty.
    buyRs->Requery();
    search("客户编号", "  ");
    EXPECT_EQ(buyRs->Filter(), "客户编号 = Null");
    EXPECT_EQ(buyRs->RecordCount(), 0);
}

// The field is asked for before the text, and each click raises just the first question that
// applies. After the field is picked the same open dialog goes on to ask for the text.
TEST_F(SearchDialog, EmptyBoxesAreAskedForAndTheDialogStaysOpen) {
    searchFm1& f = dialog();
    script.expectMsgBox("请选择字段名！").title("信息提示").buttons(forms::vbOKOnly);
    f.Command1.click();
    pick(f.List1, "品名");
    script.expectMsgBox("请输入查寻内容！").title("信息提示").buttons(forms::vbOKOnly);
    f.Command1.click();
    script.verify();
    EXPECT_TRUE(loaded("searchFm1"));
    EXPECT_EQ(buyRs->Filter(), "");
}

TEST_F(SearchDialog, AFieldTheRecordsetLacksIsRefused) {
    buyRs->setFilter("客户编号 = 'C1'");
    // The second name is a piece of a condition around a real column. It is refused because no
    // column bears that whole text, so it does not become part of a filter. 单位名称 exists, but among
    // the customers.
    for (const char* field : {"不存在的字段", "品名 = '1' Or 品名", "单位名称"}) {
        searchFm1& f = dialog();
        f.Text1.setText(field);
        f.Text2.setText("x");
        script.expectMsgBox("字段名不存在！").title("信息提示").buttons(forms::vbOKOnly);
        f.Command1.click();
        script.verify();
        EXPECT_TRUE(loaded("searchFm1")) << field;
        // A refusal comes before anything is changed: the earlier filter still stands and
        // openState has not moved to "Close".
        EXPECT_EQ(buyRs->Filter(), "客户编号 = 'C1'") << field;
        EXPECT_EQ(openState, "Open");
    }
}

TEST_F(SearchDialog, EnterInTheSearchTextConfirms) {
    searchFm1& f = dialog();
    pick(f.List1, "品名");
    QTest::keyClicks(&f.Text2, "axb");
    QTest::keyClick(&f.Text2, Qt::Key_Return);
    EXPECT_FALSE(loaded("searchFm1"));
    EXPECT_EQ(buyRs->Filter(), "品名 Like '%axb%'");
}

// With the keyboard alone: Tab leaves the search text for 确认 without typing
// a tab into it, and Enter on 确认 presses it.
TEST_F(SearchDialog, TabLeavesTheSearchTextForTheButtonsAndEnterPressesThem) {
    searchFm1& f = dialog();
    f.activateWindow();
    // Keyboard focus needs an active window, and activation arrives some time after the request.
    // Without this wait the Tab below could leave the focus nowhere and fail the test for no fault
    // of the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 2000));
    pick(f.List1, "品名");
    f.Text2.SetFocus();
    QTest::keyClicks(&f.Text2, "axb");
    QTest::keyClick(&f.Text2, Qt::Key_Tab);
    EXPECT_EQ(f.Text2.Text(), "axb");
    // Asserted because the next key is sent straight to Command1 and would press it even if Tab
    // had gone elsewhere.
    ASSERT_TRUE(f.Command1.hasFocus());
    QTest::keyClick(&f.Command1, Qt::Key_Return);
    EXPECT_FALSE(loaded("searchFm1"));
    EXPECT_EQ(buyRs->Filter(), "品名 Like '%axb%'");
}

TEST_F(SearchDialog, OnlyASearchOfAllPurchaseLinesSetsOpenStateClose) {
    search("品名", "axb");
    EXPECT_EQ(openState, "Close");
    settle();

    // Set back by hand, since the first search left "Close" and the second check could not
    // otherwise tell whether the period lines (code 9) change it.
    openState = "Open";
    reopen_rs(buyPeriodRs, "Select * From buyList");
    scopeCode = vb::Variant(std::int16_t(9));
    search("品名", "axb");
    EXPECT_EQ(openState, "Open");
    EXPECT_EQ(buyPeriodRs->Filter(), "品名 Like '%axb%'");
}

// The pick alone switches dialogs, without a press of Command1. The data set and both filters must
// reach the period dialog unchanged, even when a period (code 7) is already shown.
TEST_F(SearchDialog, PickingTheDateHandsOverToThePeriodDialog) {
    searchScope = 1;
    scopeCode = vb::Variant(std::int16_t(7));
    clientRs->setFilter("客户编号 = 'C2'");
    searchFm1& f = dialog();
    pick(f.List1, "日期");
    EXPECT_FALSE(loaded("searchFm1"));
    EXPECT_TRUE(loaded("timeDefineFm2"));
    EXPECT_EQ(vb::textOf(scopeCode), "7");
    EXPECT_EQ(clientRs->Filter(), "客户编号 = 'C2'");
    EXPECT_EQ(buyRs->Filter(), "");
}

TEST_F(SearchDialog, TheRecordsetNarrowedIsThatOfTheDataSetShown) {
    // The period customers are searched with the customers' fields.
    reopen_rs(clientPeriodRs, "Select * From clientTable");
    searchScope = 1;
    scopeCode = vb::Variant(std::int16_t(7));
    search("联系人", "张");
    EXPECT_EQ(clientPeriodRs->Filter(), "联系人 Like '%张%'");
    EXPECT_EQ(clientRs->Filter(), "");
    settle();

    // The transfer journal.
    addJournal("out_of_Bank", "P1", "2004-01-01");
    addJournal("out_of_Bank", "P2", "2004-01-02");
    reopen_rs(outOfBankRs, "Select * From out_of_Bank");
    searchScope = 23;
    scopeCode = vb::Variant(std::int16_t(23));
    search("产品编号", "P2");
    EXPECT_EQ(column(*outOfBankRs, "产品编号"), std::vector<std::string>{"P2"});
    settle();

    // The customers of one salesman, whatever scopeCode holds.
    reopen_rs(salesmanClientRs, "Select * From clientTable Where 业务员编号 = 'S1'");
    reopen_rs(clerkCountRs, "Select 业务员编号, Count(业务员编号) As 客户数 From clientTable Group By 业务员编号");
    searchScope = 22;
    scopeCode = vb::Variant(std::int16_t(12));
    search("联系人", "李");
    EXPECT_EQ(column(*salesmanClientRs, "客户编号"), std::vector<std::string>{"C2"});
    EXPECT_EQ(clerkCountRs->Filter(), "");
    settle();

    // The salesman totals themselves are never narrowed.
    searchScope = 2;
    scopeCode = vb::Variant(std::int16_t(11));
    search("品名", "axb");
    EXPECT_FALSE(loaded("searchFm1"));
    EXPECT_EQ(clerkCountRs->Filter(), "");
    EXPECT_EQ(buyRs->Filter(), "");
    settle();

    // A code without a list: a typed field is still searched.
    reopen_rs(oneClientRs, "Select * From buyList");
    searchScope = 6;
    scopeCode = vb::Variant(std::int16_t(6));
    search("订单号", "777", true);
    EXPECT_EQ(column(*oneClientRs, "订单号"), std::vector<std::string>{"777"});
}

// Field and text are both filled in, so Command1 would have searched; leaving by Command2 must
// drop them without touching the filter or openState.
TEST_F(SearchDialog, ReturnChangesNothing) {
    searchFm1& f = dialog();
    pick(f.List1, "品名");
    f.Text2.setText("axb");
    f.Command2.click();
    EXPECT_FALSE(loaded("searchFm1"));
    EXPECT_EQ(buyRs->Filter(), "");
    EXPECT_EQ(openState, "Open");
}

}  // namespace
