// The order chooser: what it lists, what it hands to the one-order view, and
// how it opens that view through the main window.
#include "sales/order_Form_NumFm1.h"

#include "app/MDIForm1.h"
#include "app/app.h"
#include "sales/paybackFm1.h"
#include "tests/sales/order_fixture.h"

using ordertest::LineRow;
using testsupport::ScriptedInteraction;

namespace {

class ChooserTest : public ordertest::OrderTest {
protected:
    ScriptedInteraction script;

    void TearDown() override {
        script.verify();
        OrderTest::TearDown();
    }

    void seed() {
        addClient("1001", "张三");
        addClient("1002", "李四");
        addLine({"100003", "1001", "2001", "2004-03-05", 1, 10, "100", 6});
        addLine({"100003", "1001", "2002", "2004-03-01", 2, 10, "100", 6});  // the order's first date
        addLine({"100001", "1001", "2001", "2004-01-01", 4, 10, "100", 6});
        addLine({"100002", "1001", "2001", "2004-02-01", 5, 10, "100", 6});
        addLine({"  ", "1001", "2001", "2004-01-15", 1, 10, "100", 6});
        addLine({"100009", "1002", "2001", "2003-12-01", 1, 10, "100", 6});
    }

    // What the opener leaves: the customer current in clientRs, buyRs on that
    // customer's lines, currentClientNo set.
    void prepare(const std::string& client) {
        reopen_rs(clientRs, "Select * From clientTable");
        clientRs->Find("客户编号 = " + ado::quote(client));
        reopen_rs(buyRs, "Select * From buyList ");
        buyRs->setFilter("客户编号 = " + ado::quote(client));
        currentClientNo = client;
    }

    order_Form_NumFm1& open() {
        order_Form_NumFm1& w = forms::load<order_Form_NumFm1>();
        w.Show();
        settle();
        return w;
    }

    static std::vector<std::string> entries(const order_Form_NumFm1& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.List1.ListCount(); ++i) out.push_back(w.List1.List(i));
        return out;
    }
};

TEST_F(ChooserTest, ListsEachOrderOnceByItsFirstDateAndHandsOverAllItsLines) {
    seed();
    prepare("1001");
    order_Form_NumFm1& w = open();
    EXPECT_EQ(w.Caption(), "选择订单");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(entries(w), (std::vector<std::string>{"100001", "100002", "100003"}));

    w.List1.setListIndex(2);
    w.Command1.click();
    settle();
    EXPECT_EQ(forms::find<order_Form_NumFm1>(), nullptr);
    EXPECT_EQ(currentOrderNo, "100003");
    EXPECT_EQ(currentContact, "张三");
    EXPECT_TRUE(shownStart.isDate());
    EXPECT_EQ(vb::textOf(shownStart), "2004-3-1");
    EXPECT_EQ(vb::Val(printTurnover), 30);
    EXPECT_EQ(printQuantity, 3);
    EXPECT_EQ(buyRs->RecordCount(), 2);  // both dates of the order
    EXPECT_EQ(openState, "Close");
    EXPECT_EQ(orderTotalRs->State(), ado::adStateClosed);  // the totals went with the list
}

TEST_F(ChooserTest, NothingSelectedDoesNothingAndCancelChangesNothing) {
    seed();
    prepare("1001");
    currentOrderNo = "777";
    order_Form_NumFm1& w = open();
    w.Command1.click();
    settle();
    ASSERT_EQ(forms::find<order_Form_NumFm1>(), &w);
    EXPECT_EQ(currentOrderNo, "777");
    EXPECT_EQ(openState, "");
    w.Command2.click();
    settle();
    EXPECT_EQ(forms::find<order_Form_NumFm1>(), nullptr);
    EXPECT_EQ(currentOrderNo, "777");
    EXPECT_EQ(buyRs->RecordCount(), 5);  // still the customer's lines, as the opener left them
    EXPECT_EQ(openState, "Close");
    // The totals went with the list; the next opening reads them again.
    EXPECT_EQ(orderTotalRs->State(), ado::adStateClosed);
    order_Form_NumFm1& again = open();
    EXPECT_EQ(entries(again), (std::vector<std::string>{"100001", "100002", "100003"}));
    again.Command2.click();
    settle();
}

TEST_F(ChooserTest, ACustomerWithoutLinesIsToldSoAndTheChooserDoesNotOpen) {
    seed();
    addClient("1003");
    db.exec("Insert Into buyList2 Select * From buyList Where 客户编号 = '1002'");
    struct Case {
        int scope;
        const char* client;
    } cases[] = {{1, "1003"}, {7, "1001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        scopeCode = vb::Variant(std::int16_t(c.scope));
        prepare(c.client);
        script.expectMsgBox("该客户无购物记录！").title("信息提示");
        forms::guard([] { forms::load<order_Form_NumFm1>().Show(); });
        settle();
        EXPECT_EQ(forms::find<order_Form_NumFm1>(), nullptr);
    }
}

TEST_F(ChooserTest, ThePeriodListsTheOrdersOfThePeriodCopy) {
    seed();
    db.exec("Insert Into buyList2 Select * From buyList Where 订单号 In ('100003', '100002')");
    db.exec("Delete From buyList2 Where 产品编号 = '2002'");  // the period holds one line of 100003
    scopeCode = vb::Variant(std::int16_t(7));
    prepare("1001");
    order_Form_NumFm1& w = open();
    EXPECT_EQ(entries(w), (std::vector<std::string>{"100002", "100003"}));
    w.List1.setListIndex(1);
    w.Command1.click();
    EXPECT_EQ(vb::textOf(shownStart), "2004-3-5");
    EXPECT_EQ(printQuantity, 1);
}

TEST_F(ChooserTest, QuotesInNumbersStillSelectTheirRows) {
    addClient("O'Neil", "王五");
    addLine({"10'01", "O'Neil", "2001", "2004-01-01", 2, 10, "100", 6});
    prepare("O'Neil");
    order_Form_NumFm1& w = open();
    ASSERT_EQ(entries(w), std::vector<std::string>{"10'01"});
    w.List1.setListIndex(0);
    w.Command1.click();
    EXPECT_EQ(currentOrderNo, "10'01");
    EXPECT_EQ(currentContact, "王五");
    EXPECT_EQ(printQuantity, 2);
    EXPECT_EQ(buyRs->RecordCount(), 1);
}

// The customer's lines spell its number otherwise than the card, and one
// order spells it two ways: each order is listed once with all its lines,
// in the lines of the whole file and of the period copy alike.
TEST_F(ChooserTest, TheOrdersOfACustomerAreFoundHoweverItsLinesSpellItsNumber) {
    addClient("１００１ ", "张三");
    addLine({"100001", "1001", "2001", "2004-01-01", 4, 10, "100", 6});
    addLine({"100002", "1001\t", "2001", "2004-02-01", 5, 10, "100", 6});
    addLine({"100002", " 1001", "2002", "2004-02-02", 1, 10, "100", 6});
    db.exec("Insert Into buyList2 Select * From buyList");
    for (const int scope : {1, 7}) {
        SCOPED_TRACE(scope);
        scopeCode = vb::Variant(std::int16_t(scope));
        reopen_rs(clientRs, "Select * From clientTable");
        reopen_rs(buyRs, "Select * From buyList ");
        currentClientNo = "1001";  // as a line names the customer
        currentContact = "";
        order_Form_NumFm1& w = open();
        ASSERT_EQ(entries(w), (std::vector<std::string>{"100001", "100002"}));
        w.List1.setListIndex(1);
        w.Command1.click();
        settle();
        EXPECT_EQ(currentContact, "张三");
        EXPECT_EQ(printQuantity, 6);
        EXPECT_EQ(vb::Val(printTurnover), 60);
        EXPECT_EQ(vb::textOf(shownStart), "2004-2-1");
        EXPECT_EQ(buyRs->RecordCount(), 2);
    }
}

// ---- through the main window ----

int& loads() {
    static int n = 0;
    return n;
}
int& unloads() {
    static int n = 0;
    return n;
}
class OrderLinesStandIn : public forms::Form {
public:
    OrderLinesStandIn() : Form("tempTable2Fm22", forms::FormKind::Child) { setCaption("某客户订单购物清单"); }

protected:
    void Form_Load() override { ++loads(); }
    void Form_Unload(int&) override { ++unloads(); }
};

// A window whose load shows the order list that order maintenance left.
class OrderListViewer : public forms::Form {
public:
    OrderListViewer() : Form("tempTable2Fm22", forms::FormKind::Child) {
        setCaption("某客户订单购物清单");
        DataGrid1.setParent(this);
    }
    forms::DataGrid DataGrid1;

protected:
    void Form_Load() override { DataGrid1.setDataSource(productClientRs); }
};

class MainWindowTest : public ChooserTest {
protected:
    app::MDIForm1& start() {
        dbConnection.Close();  // start-up opens the database beside the program itself
        appPath = db.dir().string();
        app::registerAppForms();
        app::MDIForm1* w = app::startProgram();
        if (!w) throw std::runtime_error("the program did not start");
        settle();
        return *w;
    }
    // The program started on the seeded shop, order maintenance opened by its menu command.
    app::MDIForm1& startInOrderMaintenance() {
        forms::registerForm<paybackFm1>("paybackFm1");
        seed();
        app::MDIForm1& frame = start();
        frame.runMenuCommand("maintain_order");
        settle();
        return frame;
    }
};

TEST_F(MainWindowTest, ConfirmOpensTheOrderViewAfreshEvenWhenItIsActive) {
    forms::registerForm<OrderLinesStandIn>("tempTable2Fm22");
    loads() = unloads() = 0;
    seed();
    app::MDIForm1& frame = start();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        prepare("1001");
        order_Form_NumFm1& w = open();
        w.List1.setListIndex(0);
        w.Command1.click();
        settle();
        EXPECT_EQ(currentWindowName, "tempTable2Fm22");
        EXPECT_EQ(frame.activeChildName(), "tempTable2Fm22");
        EXPECT_EQ(currentOrderNo, "100001");
        EXPECT_EQ(loads(), round);
        EXPECT_EQ(unloads(), round - 1);
    }
}

TEST_F(MainWindowTest, TheMenuCommandOpensOrderMaintenance) {
    app::MDIForm1& frame = startInOrderMaintenance();
    EXPECT_EQ(frame.activeChildName(), "paybackFm1");
    ASSERT_NE(forms::find<paybackFm1>(), nullptr);
    EXPECT_EQ(productClientRs->RecordCount(), 5);
}

// Another window taking its place closes order maintenance: its order list
// goes with it, and the menu command shows it again.
TEST_F(MainWindowTest, AnotherWindowTakingItsPlaceReleasesTheOrderList) {
    forms::registerForm<OrderLinesStandIn>("tempTable2Fm22");
    app::MDIForm1& frame = startInOrderMaintenance();
    ASSERT_EQ(productClientRs->RecordCount(), 5);
    frame.Fm_Open("tempTable2Fm22");
    settle();
    EXPECT_EQ(frame.activeChildName(), "tempTable2Fm22");
    EXPECT_EQ(forms::find<paybackFm1>(), nullptr);
    EXPECT_EQ(productClientRs->State(), ado::adStateClosed);
    EXPECT_EQ(oneClientRs->State(), ado::adStateClosed);
    frame.runMenuCommand("maintain_order");
    settle();
    EXPECT_EQ(frame.activeChildName(), "paybackFm1");
    EXPECT_EQ(productClientRs->RecordCount(), 5);
}

// The window taking its place shows the order list: the list stays, as that
// window shows it.
TEST_F(MainWindowTest, TheOrderListAWindowTakingItsPlaceShowsStays) {
    forms::registerForm<OrderListViewer>("tempTable2Fm22");
    app::MDIForm1& frame = startInOrderMaintenance();
    const ado::RecordsetPtr orders = productClientRs;
    frame.Fm_Open("tempTable2Fm22");
    settle();
    auto* viewer = dynamic_cast<OrderListViewer*>(forms::find("tempTable2Fm22"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(forms::find<paybackFm1>(), nullptr);
    EXPECT_EQ(productClientRs, orders);
    EXPECT_EQ(viewer->DataGrid1.DataSource(), orders);
    EXPECT_EQ(productClientRs->RecordCount(), 5);
}

}  // namespace
