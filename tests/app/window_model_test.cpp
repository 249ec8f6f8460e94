// One child window at a time, the toolbar that follows
// it, and the menu's window commands; child windows registered by the test
// under the names of the real ones record what the main window calls.
#include <QApplication>
#include <QMenu>
#include <QMdiSubWindow>
#include <QToolBar>
#include <set>
#include <vector>

#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {
// Entry i describes button i + 1. Here only "打印" (button 6) is on among the window operations;
// "帮助" and "退出" (7 and 8) are on in each set used in these tests.
const std::vector<bool> onlyPrint{false, false, false, false, false, true, true, true};
const std::vector<bool> all{true, true, true, true, true, true, true, true};
}  // namespace

// Follows one replacement after another: the customer card gives way to StockFm2, and that to
// stockFm1. After each step the active child, currentWindowName and the toolbar must agree, and
// the recorded events show which window got which call.
TEST_F(AppTest, AChildReplacedThroughTheMenuGetsTheToolbarItOffers) {
    registerTestWindow("StockFm2");
    registerTestWindow("stockFm1");
    db.exec("INSERT INTO productTable (产品编号, 品名, 数量) VALUES ('P1', '螺丝', 1)");
    app::MDIForm1& w = start();

    choose(w, "show_stock3");  // "库存安全数以下产品显示"
    EXPECT_EQ(w.activeChildName(), "StockFm2");
    EXPECT_EQ(currentWindowName, "StockFm2");
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);  // the customer card was unloaded
    EXPECT_EQ(enabledButtons(w), onlyPrint);
    forms::Form* low = forms::find("StockFm2");
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(low->subWindow()->isMaximized());
    click(w, 6);  // "打印" calls data_print of StockFm2
    EXPECT_TRUE(happened("StockFm2.data_print"));
    // The other dispatchers find StockFm2 outside their columns.
    w.search_A();
    w.show_A();
    w.statistic_Time();
    // Buttons 4 and 5 are off for StockFm2, so the handler is called directly to see what it does
    // when no window can take the sort.
    w.Toolbar1_ButtonClick(4);
    EXPECT_EQ(sortDirection, 1);  // set even though no window takes the call
    w.Toolbar1_ButtonClick(5);
    EXPECT_EQ(sortDirection, 2);
    // The list still starts at the first load, so it also proves that the calls since the print
    // reached no window. The customer card does not appear because the test registered no
    // recording window under its name.
    EXPECT_EQ(events(), (std::vector<std::string>{"StockFm2.load", "StockFm2.data_print"}));

    // From here on only the events of the second replacement are wanted.
    events().clear();
    choose(w, "show_stock");  // "库存显示"
    EXPECT_EQ(w.activeChildName(), "stockFm1");
    EXPECT_EQ(currentWindowName, "stockFm1");
    EXPECT_EQ(enabledButtons(w), all);
    EXPECT_EQ(forms::find("StockFm2"), nullptr);
    // The new window loaded before the previous child's unload handling ran.
    EXPECT_EQ(events(), (std::vector<std::string>{"stockFm1.load", "StockFm2.unload"}));

    events().clear();
    click(w, 1);
    click(w, 2);
    click(w, 3);
    click(w, 4);
    click(w, 5);
    click(w, 6);
    // Six clicks give seven events: "全库显示" makes two calls, data_whole_show and then refresh.
    // Buttons 4 and 5 share data_order and differ in the direction, 1 or 2.
    EXPECT_EQ(events(), (std::vector<std::string>{"stockFm1.Time_AA", "stockFm1.data_search",
                                                  "stockFm1.data_whole_show", "stockFm1.refresh",
                                                  "stockFm1.data_order:1", "stockFm1.data_order:2",
                                                  "stockFm1.data_print"}));
}

// Choosing the command of the window that is already active must not reopen it. What remains is
// the command's own work: set the scope, clear the filter, requery and refresh.
TEST_F(AppTest, AWindowAlreadyActiveRunsOnlyItsCommandsAction) {
    registerTestWindow("stockFm1");
    db.exec("INSERT INTO productTable (产品编号, 品名, 数量) VALUES ('P1', '螺丝', 1)");
    app::MDIForm1& w = start();
    choose(w, "show_stock");
    productRs->setFilter("产品编号 = 'P1'");
    // P2 is added behind the open recordset while a filter hides all but P1. The count of 2
    // further down needs both steps: clearing the filter alone or requerying alone would leave one
    // row.
    db.exec("INSERT INTO productTable (产品编号, 品名, 数量) VALUES ('P2', '螺母', 3)");
    scopeCode = vb::Variant(4);
    // The values 4 and -1 differ from what the command sets, so the 3 and the 0 checked below must
    // have been written by it.
    gridTouched = -1;
    events().clear();
    w.Toolbar1->actions().at(0)->setEnabled(false);  // the toolbar is not set again
    choose(w, "show_stock");
    EXPECT_EQ(events(), (std::vector<std::string>{"stockFm1.refresh"}));
    EXPECT_TRUE(scopeCode == vb::Variant(3));
    EXPECT_EQ(productRs->Filter(), "");
    EXPECT_EQ(productRs->RecordCount(), 2);  // requeried: the new product shows
    EXPECT_EQ(gridTouched, 0);
    // stockFm1 offers all eight buttons, so button 1 would be on again if the command had set the
    // toolbar anew.
    EXPECT_FALSE(w.toolButtons[0]->isEnabled());
}

// The name must match in case as well. A wrong case, an empty name and the name of a window that
// is not loaded all leave the active child alone and raise no event.
TEST_F(AppTest, FmCloseNamesWindowsExactly) {
    registerTestWindow("StockFm2");
    app::MDIForm1& w = start();
    choose(w, "show_stock3");
    events().clear();
    w.Fm_Close("stockFm2");
    w.Fm_Close("STOCKFM2");
    w.Fm_Close("");
    w.Fm_Close("buyFm1");
    settle();
    EXPECT_NE(forms::find("StockFm2"), nullptr);
    EXPECT_TRUE(events().empty());
    w.Fm_Close("StockFm2");
    // The unload is checked after settle(), so the test does not depend on whether Fm_Close
    // finishes it at once.
    settle();
    EXPECT_EQ(forms::find("StockFm2"), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"StockFm2.unload"}));
}

TEST_F(AppTest, AfterTheUserClosedTheChildTheButtonsStayAndDoNothing) {
    registerTestWindow("stockFm1");
    registerTestWindow("StockFm2");
    app::MDIForm1& w = start();
    choose(w, "show_stock");
    // Unload returns whether the window agreed to go; the rest of the test makes sense only if it
    // did.
    ASSERT_TRUE(forms::find("stockFm1")->Unload());  // its close box
    settle();
    EXPECT_EQ(w.activeChildName(), "");
    // The user's close does not touch currentWindowName, so the name outlives its window and the
    // toolbar keeps the buttons set for it. The clicks below reach nobody, because no child is
    // active to take them.
    EXPECT_EQ(currentWindowName, "stockFm1");
    EXPECT_EQ(enabledButtons(w), all);
    events().clear();
    for (int b = 1; b <= 6; ++b) click(w, b);
    EXPECT_TRUE(events().empty());
    // With no active child a command shows its window and closes nothing.
    choose(w, "show_stock3");
    EXPECT_EQ(w.activeChildName(), "StockFm2");
    EXPECT_EQ(enabledButtons(w), onlyPrint);
    // There is one load and no unload: the stale name in currentWindowName does not make the
    // command try to close stockFm1 again.
    EXPECT_EQ(events(), (std::vector<std::string>{"StockFm2.load"}));
}

// Tool_show_control goes by currentWindowName and not by the active child. The test can therefore
// set the name by hand and walk through several button sets while StockFm2 stays open.
TEST_F(AppTest, ToolShowControlIgnoresNamesOutsideTheTable) {
    registerTestWindow("StockFm2");
    app::MDIForm1& w = start();
    choose(w, "show_stock3");
    currentWindowName = "stockfm2";
    w.Tool_show_control();
    EXPECT_EQ(enabledButtons(w), onlyPrint);
    // An empty name matches no entry, so the buttons keep their last state instead of being
    // switched off.
    currentWindowName = "";
    w.Tool_show_control();
    EXPECT_EQ(enabledButtons(w), onlyPrint);
    currentWindowName = "userInfoFm3";  // no "统计时间", the rest on
    w.Tool_show_control();
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, true, true, true, true, true, true, true}));
    // For maintainFm1 the time range, the search and the print are off; whole show and both sort
    // directions stay on.
    currentWindowName = "maintainFm1";
    w.Tool_show_control();
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, false, true, true, true, false, true, true}));
}

// On stockFm1 button 3 calls data_whole_show and then refresh; on a maintenance window the second
// call must not follow.
TEST_F(AppTest, WholeShowOfAMaintenanceWindowRunsNoRefresh) {
    registerTestWindow("maintainFm3");
    // Without a customer the command would leave the customer card in place, and the assertion
    // below would fail.
    db.exec("INSERT INTO clientTable (客户编号) VALUES ('C1')");
    app::MDIForm1& w = start();
    choose(w, "maintain_Data3");
    ASSERT_EQ(w.activeChildName(), "maintainFm3");
    events().clear();
    click(w, 3);
    click(w, 4);
    w.print_A();  // not in its column
    EXPECT_EQ(events(), (std::vector<std::string>{"maintainFm3.data_whole_show", "maintainFm3.data_order:1"}));
}

// openState is put to "Close" before each step, so finding "Open" afterwards shows that this very
// step set it and not an earlier one.
TEST_F(AppTest, TheSalesWindowGetsOpenStateOpenBeforeItsOperations) {
    registerTestWindow("statisticFm2");
    app::MDIForm1& w = start();
    choose(w, "show_sales");
    openState = "Close";
    click(w, 1);
    EXPECT_EQ(openState, "Open");
    openState = "Close";
    click(w, 3);
    EXPECT_EQ(openState, "Open");
    // Already active: scope 2, filter cleared, "Open", whole show and refresh.
    buyRs->setFilter("订单号 = 'x'");
    openState = "Close";
    events().clear();
    choose(w, "show_sales");
    EXPECT_TRUE(scopeCode == vb::Variant(2));
    EXPECT_EQ(buyRs->Filter(), "");
    EXPECT_EQ(openState, "Open");
    EXPECT_EQ(events(), (std::vector<std::string>{"statisticFm2.data_whole_show", "statisticFm2.refresh"}));
}

// The third argument of Fm_Open switches off the test for an already active window, so the same
// name is opened a second time.
TEST_F(AppTest, OpeningWithoutTheAlreadyActiveTestOpensTheWindowAfresh) {
    registerTestWindow("tempTable2Fm22");
    app::MDIForm1& w = start();
    w.Fm_Open("tempTable2Fm22");
    settle();
    forms::Form* first = forms::find("tempTable2Fm22");
    ASSERT_NE(first, nullptr);
    events().clear();
    w.Fm_Open("tempTable2Fm22", {}, false);
    settle();
    // Reopening the same window unloads it before the new one loads. Replacing it by a window of
    // another name goes the other way round: load first, then unload.
    EXPECT_EQ(events(), (std::vector<std::string>{"tempTable2Fm22.unload", "tempTable2Fm22.load"}));
    // The window is looked up again by name, since first refers to the one that was unloaded.
    forms::Form* again = forms::find("tempTable2Fm22");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->subWindow()->isMaximized());
    EXPECT_EQ(w.activeChildName(), "tempTable2Fm22");
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, false, false, true, true, true, true, true}));
}

// The command has three outcomes: nothing at all without customers, a plain load when the list is
// not active, and an unload followed by a fresh load when it is.
TEST_F(AppTest, TheCustomerListCommandNeedsCustomersAndReloadsAnActiveList) {
    registerTestWindow("userInfoFm1");
    app::MDIForm1& w = start();
    choose(w, "show_whole_client");  // no customer: nothing at all
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(currentWindowName, "dataInputFm1");
    EXPECT_TRUE(events().empty());

    db.exec("INSERT INTO clientTable (客户编号) VALUES ('C1')");
    // The customer was inserted behind clientRs, which start-up had opened on an empty table, so
    // the recordset is opened again to hold the row.
    reopen_rs(clientRs, "Select * From clientTable");
    choose(w, "show_whole_client");
    EXPECT_EQ(w.activeChildName(), "userInfoFm1");
    EXPECT_EQ(enabledButtons(w), all);
    EXPECT_EQ(events(), (std::vector<std::string>{"userInfoFm1.load"}));
    events().clear();
    choose(w, "show_whole_client");  // active: unloaded first, then loaded afresh
    EXPECT_EQ(events(), (std::vector<std::string>{"userInfoFm1.unload", "userInfoFm1.load",
                                                  "userInfoFm1.data_whole_show", "userInfoFm1.refresh"}));
    forms::Form* list = forms::find("userInfoFm1");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->subWindow()->isMaximized());
}

// The name "elsewhere" is a marker: if the command wrote currentWindowName for an already active
// journal, it would be overwritten. Only the scope (15) and the refresh may happen.
TEST_F(AppTest, TheStockInJournalAlreadyActiveLeavesCurrentWindowName) {
    registerTestWindow("stock_BankFm1");
    app::MDIForm1& w = start();
    choose(w, "whole_show_product");
    EXPECT_EQ(currentWindowName, "stock_BankFm1");
    currentWindowName = "elsewhere";
    events().clear();
    choose(w, "whole_show_product");
    EXPECT_EQ(currentWindowName, "elsewhere");
    EXPECT_TRUE(scopeCode == vb::Variant(15));
    EXPECT_EQ(events(), (std::vector<std::string>{"stock_BankFm1.refresh"}));
}

TEST_F(AppTest, TheJournalCommandsClearGridTouchedAndRefreshWhenActive) {
    registerTestWindow("stock_ReturnFm2");
    app::MDIForm1& w = start();
    // The -1 makes the reset visible. It already happens on the first choice, when the window is
    // opened and not just refreshed.
    gridTouched = -1;
    choose(w, "show_return");
    EXPECT_EQ(gridTouched, 0);
    EXPECT_EQ(w.activeChildName(), "stock_ReturnFm2");
    reopen_rs(returnRs, "Select * From return_Bank");
    events().clear();
    // On the second choice the journal is active, so it is refreshed in place: no load or unload
    // may appear among the events.
    choose(w, "show_return");
    EXPECT_TRUE(scopeCode == vb::Variant(18));
    EXPECT_EQ(events(), (std::vector<std::string>{"stock_ReturnFm2.refresh"}));
}

// A product and an order line exist, and the line even names a customer C9, but clientTable has no
// row. That alone must keep both maintenance windows closed.
TEST_F(AppTest, MaintenanceCommandsNeedACustomer) {
    registerTestWindow("maintainFm2");
    registerTestWindow("maintainFm3");
    db.exec("INSERT INTO productTable (产品编号) VALUES ('P1');"
            "INSERT INTO buyList (订单号, 客户编号) VALUES ('1', 'C9')");
    app::MDIForm1& w = start();
    choose(w, "maintain_Data2");
    choose(w, "maintain_Data3");
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(currentWindowName, "dataInputFm1");
    EXPECT_TRUE(events().empty());
}

// Unlike the maintenance and customer list commands, this one does not depend on customers being
// there. Only the search button is off for its window.
TEST_F(AppTest, TheSalesmanCommandOpensOverAnEmptyCustomerTable) {
    registerTestWindow("statisticFm3");
    app::MDIForm1& w = start();
    choose(w, "statistic_achievement");
    EXPECT_EQ(w.activeChildName(), "statisticFm3");
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{true, false, true, true, true, true, true, true}));
}

// The card must be the same object afterwards, so it was neither closed nor reopened. With the
// filter on C1 gone, clientRs counts both customers again.
TEST_F(AppTest, PurchaseWhileTheCardIsActiveOnlyClearsFilters) {
    db.exec("INSERT INTO clientTable (客户编号) VALUES ('C1');"
            "INSERT INTO clientTable (客户编号) VALUES ('C2')");
    app::MDIForm1& w = start();
    forms::Form* card = forms::find("dataInputFm1");
    clientRs->setFilter("客户编号 = 'C1'");
    choose(w, "management_client");
    EXPECT_EQ(forms::find("dataInputFm1"), card);
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(clientRs->RecordCount(), 2);
}

TEST_F(AppTest, OpeningTheSalesMenuSetsScopeCodeAndRefreshesNothing) {
    registerTestWindow("stockFm1");
    app::MDIForm1& w = start();
    choose(w, "show_stock");
    scopeCode = vb::Variant(4);
    events().clear();
    // Emitting aboutToShow stands for the user opening the menu without picking an item. This
    // alone sets the scope to 1, and the open stockFm1 must not be refreshed by it.
    emit w.menu("data_input")->aboutToShow();
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_TRUE(events().empty());
    scopeCode = vb::Variant(4);
    // This menu has no such effect: the scope of 4 set just before has to survive.
    emit w.menu("maintain_Data")->aboutToShow();
    EXPECT_TRUE(scopeCode == vb::Variant(4));
}

// Choosing an item that has neither a window nor an action must leave the active child and
// currentWindowName as they were.
TEST_F(AppTest, AnUnconnectedCommandDoesNothing) {
    app::MDIForm1& w = start();
    choose(w, "maintain_order");  // "订单维护": no window registered in these tests
    choose(w, "count_Month");     // a command of a later subsystem
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(currentWindowName, "dataInputFm1");
}

TEST_F(AppTest, ASubsystemConnectsAMenuCommandByNameOrCaptionPath) {
    int byName = 0, byPath = 0, replaced = 0;
    app::registerMenuCommand("count_Month", [&] { ++byName; });
    // A caption path joins the captions from the menu bar down with "/". The item at its end is
    // the one the test chooses by name as buy_frequence.
    app::registerMenuCommand("客户评估/购买频率", [&] { ++byPath; });
    // show_stock3 opens StockFm2 when nothing is registered for it; a registered action takes its
    // place.
    app::registerMenuCommand("show_stock3", [&] { ++replaced; });
    app::MDIForm1& w = start();
    choose(w, "count_Month");
    choose(w, "buy_frequence");
    choose(w, "show_stock3");
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(byPath, 1);
    EXPECT_EQ(replaced, 1);
    // A registered command's error is shown with its description.
    app::registerMenuCommand("count_Year", [] { throw vb::VbError(5, "无效的过程调用"); });
    script.expectMsgBox("无效的过程调用").title("信息提示");
    choose(w, "count_Year");
}

// A command shows the wait pointer until it is done; a question it asks on
// the way is answered with the ordinary pointer.
TEST_F(AppTest, AMenuCommandShowsTheWaitPointerUntilItIsDone) {
    // The command notes the pointer before and after its question. Both must be the hourglass, so
    // the wait pointer comes back once the box is answered.
    std::vector<int> pointers;
    app::registerMenuCommand("count_Month", [&] {
        pointers.push_back(forms::mousePointer());
        forms::MsgBox("无数据！", forms::vbOKOnly, "信息提示");
        pointers.push_back(forms::mousePointer());
    });
    app::registerMenuCommand("count_Year", [] { throw vb::VbError(5, "无效的过程调用"); });
    app::MDIForm1& w = start();
    int inQuestion = -1;
    // The function given to during runs while the box is up, the only moment at which the ordinary
    // pointer for the question can be seen.
    script.expectMsgBox("无数据！").during([&] { inQuestion = forms::mousePointer(); });
    choose(w, "count_Month");
    EXPECT_EQ(pointers, (std::vector<int>{forms::vbHourglass, forms::vbHourglass}));
    EXPECT_EQ(inQuestion, forms::vbDefault);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    // Qt keeps override cursors on a stack. A null result means that each one set was also taken
    // back, which a look at mousePointer alone would not show.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A command that fails gives the pointer back as well.
    script.expectMsgBox("无效的过程调用").title("信息提示").during([&] { inQuestion = forms::mousePointer(); });
    choose(w, "count_Year");
    EXPECT_EQ(inQuestion, forms::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Commands can be registered by name or by caption path, so a duplicate of either would make the
// target ambiguous. insert(...).second is false for a value already in the set. Separators share
// the caption "-" and are checked by name only.
TEST_F(AppTest, EveryCaptionPathNamesOneItem) {
    std::set<std::string> names, paths;
    for (const app::MenuItemInfo& i : app::menuTree()) {
        EXPECT_TRUE(names.insert(i.name).second) << i.name;
        if (i.caption != "-") {
            EXPECT_TRUE(paths.insert(i.captionPath).second) << i.captionPath;
        }
    }
    // Two samples pin down the form of the path: the captions of all levels, the menu bar's first,
    // joined with "/".
    EXPECT_TRUE(paths.count("产品管理/库存盘点/新建盘点表"));
    EXPECT_TRUE(paths.count("客户评估/最有价值客户分析/利润/排名分析"));
}
