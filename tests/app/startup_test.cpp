// Start-up, exit and closing the frame, as the user meets them.
#include <filesystem>

#include <QMenu>
#include <QMenuBar>

#include "data/totals.h"
#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {

// Returns the description of the error that opening path raises, or "" when it opens. The tests
// take the expected message from here, so they hold whatever wording the data layer uses, and they
// assert that it is not empty before relying on it.
std::string openError(const std::string& path) {
    ado::Connection c;
    try {
        c.Open(path);
    } catch (const vb::VbError& e) {
        return e.description();
    }
    return "";
}

}  // namespace

// An empty database still has its counterCode row and its settings. Start-up must therefore fill
// the running numbers, safetyStock and openState, while the globals that mirror a current row stay
// empty because there is no row to read.
TEST_F(AppTest, EmptyDatabaseStartsWithTheCustomerCard) {
    app::MDIForm1& w = start();
    EXPECT_TRUE(w.Visible());
    // rfind with start position 0 can match only at the very front, so a result of 0 means "begins
    // with". The rest of the caption is left open.
    EXPECT_EQ(w.Caption().rfind("Tolvix", 0), 0u) << w.Caption();
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(currentWindowName, "dataInputFm1");
    EXPECT_EQ(safetyStock, 2);
    EXPECT_EQ(openState, "Open");
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_EQ(currentClientNo, "");
    EXPECT_EQ(currentCompany, "");
    EXPECT_EQ(currentContact, "");
    EXPECT_EQ(currentProductNo, "");
    EXPECT_EQ(currentOrderNo, "");
    EXPECT_EQ(vb::textOf(rangeStart), "");
    EXPECT_EQ(rangeEnd, "");
    EXPECT_EQ(appPath, db.dir().string());
    EXPECT_TRUE(dbConnection.isOpen());
    // The running numbers of the delivered counterCode row.
    EXPECT_EQ(vb::textOf(nextClientNo), "1001");
    EXPECT_EQ(vb::textOf(nextOrderNo), "100001");
    // The client and order counters are variants and are compared through their text; the product
    // counter is a plain number. That is why a missing counter row later shows as empty for the
    // first two and as 0 for this one.
    EXPECT_EQ(nextProductNo, 1001);
    // The customer card offers no list operation: buttons 1 to 6 are off.
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, false, false, false, false, false, true, true}));
}

TEST_F(AppTest, TheToolbarAndMenuBarCarryTheirTexts) {
    app::MDIForm1& w = start();
    // The array and toolButtons count from 0, while click() counts from 1: captions[7], "退出", is
    // the button that click(w, 8) presses.
    const char* captions[] = {"统计时间", "查询", "全库显示", "顺序排序", "倒序排序", "打印", "帮助", "退出"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.toolButtons[size_t(i)]->text().toStdString(), captions[i]);
    std::vector<std::string> bar;
    for (QAction* a : w.menuBar()->actions()) bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (std::vector<std::string>{"营销管理", "产品管理", "客户评估", "数据维护", "导入数据", "帮助", "退出"}));
    // Every item of the tree is there, under its parent, with its caption.
    for (const app::MenuItemInfo& item : app::menuTree()) {
        QAction* a = w.menuItem(item.name);
        ASSERT_NE(a, nullptr) << item.name;
        // In the tree a caption of "-" stands for a separator, so such an entry is checked for
        // being one and not for its text.
        if (item.caption == "-") {
            EXPECT_TRUE(a->isSeparator()) << item.name;
        } else {
            EXPECT_EQ(a->text().toStdString(), item.caption) << item.name;
        }
        EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->shortcut().isEmpty());
    }
    QMenu* product = w.menu("product_management1");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->actions().at(0)->text().toStdString(), "产品登录（入库）");
    QMenu* turnover = w.menu("analysis_client1");
    ASSERT_NE(turnover, nullptr);
    // The count is asserted first because the lines below index both entries, and at() must not be
    // called past the end of the list.
    ASSERT_EQ(turnover->actions().size(), 2);
    EXPECT_EQ(turnover->actions().at(0)->objectName().toStdString(), "proporation_analysis1");
    EXPECT_EQ(turnover->actions().at(1)->text().toStdString(), "排名分析");
}

TEST_F(AppTest, MissingDatabaseShowsTheErrorAndNoWindow) {
    std::filesystem::remove(db.path());
    // The message is fetched after the file is gone, so this open and the one in startProgram fail
    // for the same reason. The last check of the test then covers both: neither may have created
    // the file.
    const std::string why = openError(db.path());
    ASSERT_FALSE(why.empty());
    // The expected box has to be announced before startProgram runs, since the box comes up inside
    // that call.
    script.expectMsgBox(why).title("信息提示");
    EXPECT_EQ(app::startProgram(), nullptr);
    settle();
    EXPECT_EQ(forms::find("MDIForm1"), nullptr);
    EXPECT_TRUE(forms::loadedForms().empty());
    EXPECT_FALSE(std::filesystem::exists(db.path()));  // no database is made
}

// Here the file opens but a table that start-up reads is missing. The outcome must be the same as
// for a missing file: one message, a null result and no form left loaded.
TEST_F(AppTest, AMissingTableEndsTheStartUp) {
    db.exec("DROP TABLE counterCode");
    std::string why;
    {
        // The block ends the life of c before the program opens the same file with its own
        // connection.
        ado::Connection c;
        c.Open(db.path());
        // Only the query is expected to fail. Open stands outside the try, so an error there fails
        // the test instead of passing for the missing table.
        try {
            ado::Recordset::open(c, "Select * From counterCode");
        } catch (const vb::VbError& e) {
            why = e.description();
        }
    }
    ASSERT_FALSE(why.empty());
    script.expectMsgBox(why).title("信息提示");
    EXPECT_EQ(app::startProgram(), nullptr);
    settle();
    EXPECT_TRUE(forms::loadedForms().empty());
}

// The globals come from the first row of each table, with blanks cut at both ends. The tables are
// read independently: the current customer is C1 although the first order line belongs to C2.
TEST_F(AppTest, CurrentRowGlobalsArriveWithoutBlanks) {
    db.exec(
        "INSERT INTO clientTable (客户编号, 单位名称, 联系人) VALUES ('  C1 ', ' 甲公司', '张三  ');"
        "INSERT INTO clientTable (客户编号, 单位名称, 联系人) VALUES ('C2', '乙公司', '李四');"
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
        "VALUES (' 100001', 'C2', ' P7 ', '2004-02-01', 2, 100, 10);"
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
        "VALUES ('100002', 'C2', 'P8', '2004-02-01', 1, 50, 5);");
    start();
    EXPECT_EQ(currentClientNo, "C1");
    EXPECT_EQ(currentCompany, "甲公司");
    EXPECT_EQ(currentContact, "张三");
    EXPECT_EQ(currentProductNo, "P7");
    EXPECT_EQ(currentOrderNo, "100001");
    // A customer without lines gets zero totals and the rate "0".
    EXPECT_EQ(db.number("SELECT 消费合计 FROM clientTable WHERE 单位名称 = ' 甲公司'"), 0);
    // The name is matched with its leading blank, which shows that trimming touches the globals
    // only and leaves the stored text alone.
    EXPECT_EQ(db.text("SELECT 差额利润率 FROM clientTable WHERE 单位名称 = ' 甲公司'"), "0");
    // The two lines of C2 add up to 100 + 50 = 150.
    EXPECT_DOUBLE_EQ(db.number("SELECT 消费合计 FROM clientTable WHERE 客户编号 = 'C2'"), 150);
}

// The stored totals start out wrong (999, 99, 9, 1%) and must be replaced, not added to. A line
// written with 'c1' counts for C1, so case does not matter in the match, and the line full of
// NULLs adds nothing.
TEST_F(AppTest, ACustomersStoredTotalsHoldTheSumsOfItsLines) {
    db.exec(
        "INSERT INTO clientTable (客户编号, 单位名称, 消费合计, 购买数, 差额利润, 差额利润率) "
        "VALUES ('C1', '甲公司', 999, 99, 9, '1%');"
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
        "VALUES ('100001', 'c1', 'P7', '2004-02-01', 2, 100, 10);"
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
        "VALUES ('100001', 'C1', 'P8', '2004-02-01', 1, 50.5, 5);"
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
        "VALUES ('100002', 'C1', 'P8', '2004-02-02', NULL, NULL, NULL);");
    start();
    EXPECT_DOUBLE_EQ(db.number("SELECT 消费合计 FROM clientTable"), 150.5);
    EXPECT_DOUBLE_EQ(db.number("SELECT 购买数 FROM clientTable"), 3);
    EXPECT_DOUBLE_EQ(db.number("SELECT 差额利润 FROM clientTable"), 15);
    // 15 / 150.5 is 9.9667 percent. The rate is cut after two decimals, giving 9.96%, where
    // rounding would give 9.97%.
    EXPECT_EQ(db.text("SELECT 差额利润率 FROM clientTable"), "9.96%");
    EXPECT_EQ(db.text("SELECT 差额利润率 FROM clientTable"), marginRateText(150.5, 15));
}

// Unlike a dropped table, an empty one does not stop the start: the counters simply keep the
// values they had before reading.
TEST_F(AppTest, ACounterTableWithoutRowKeepsTheStartValues) {
    db.exec("DELETE FROM counterCode");
    start();
    EXPECT_TRUE(nextClientNo.isEmpty());
    EXPECT_TRUE(nextOrderNo.isEmpty());
    EXPECT_EQ(nextProductNo, 0);
}

TEST_F(AppTest, ExitAnsweredCancelLeavesEverythingAsItWas) {
    app::MDIForm1& w = start();
    script.expectMsgBox("确实要退出该系统吗？", forms::vbCancel).title("信息提示").buttons(forms::vbOKCancel | forms::vbQuestion);
    click(w, 8);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    // The menu's exit asks the same question as toolbar button 8, so a second answer is queued for
    // it.
    script.expectMsgBox("确实要退出该系统吗？", forms::vbCancel);
    choose(w, "exit");
    EXPECT_EQ(ended, 0);
}

// In the tests the end of the program is only counted in ended, so the frame is still usable after
// the first exit and the second one raises the count to 2.
TEST_F(AppTest, ExitAnsweredOkEndsAtOnceWithoutUnloadHandling) {
    registerTestWindow("maintainFm2");
    // The maintenance command opens nothing while clientTable is empty, so one customer is needed
    // to get a child window on screen.
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
    app::MDIForm1& w = start();
    choose(w, "maintain_Data2");
    ASSERT_EQ(w.activeChildName(), "maintainFm2");
    script.expectMsgBox("确实要退出该系统吗？", forms::vbOK).title("信息提示");
    choose(w, "exit");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(happened("maintainFm2.unload"));
    // From the toolbar the same.
    script.expectMsgBox("确实要退出该系统吗？", forms::vbOK);
    click(w, 8);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(happened("maintainFm2.unload"));
}

TEST_F(AppTest, ClosingTheFrameUnloadsTheChildrenAndLeavesTheHelpWindow) {
    registerTestWindow("maintainFm2");
    writeGuide("说明");
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
    app::MDIForm1& w = start();
    choose(w, "maintain_Data2");
    click(w, 7);  // the help window
    ASSERT_NE(forms::find("manualFm1"), nullptr);
    w.close();  // the frame's close box: nothing is asked
    settle();
    EXPECT_TRUE(happened("maintainFm2.unload"));
    EXPECT_EQ(forms::find("MDIForm1"), nullptr);
    EXPECT_EQ(forms::find("maintainFm2"), nullptr);
    forms::Form* help = forms::find("manualFm1");
    ASSERT_NE(help, nullptr);
    // The help window is no child of the frame, so closing the frame must leave it loaded and
    // visible.
    EXPECT_TRUE(help->Visible());
    // The close box goes through unloading and not through the exit command, so the end of the
    // program is not signalled.
    EXPECT_EQ(ended, 0);
}
