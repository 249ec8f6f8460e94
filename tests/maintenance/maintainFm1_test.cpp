// The customer table maintenance as the user drives it: the customer delete
// with its lines in one step, the search, delete-all, and saves that would
// give two customers one number.
#include <QMenuBar>
#include <QToolBar>

#include "platform/ado/detail.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/foreign_program.h"

using namespace mainttest;

namespace {

const char* const kAskDelete = "确实要删除该记录吗？该客户的购买信息也将同时被删除！";

class CustomerMaintainTest : public MaintenanceTest {};

TEST_F(CustomerMaintainTest, DeletingCustomerOneTakesItsLinesAndLeavesTen) {
    addCustomer("1");
    addCustomer("10");
    addCustomer("O'Neil");
    addLine("1", "P1", 1);
    addLine("1", "P2", 1);
    addLine("10", "P1", 1);
    addLine("O'Neil", "P1", 1);
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    EXPECT_EQ(w.Caption(), "客户表维护");
    EXPECT_EQ(w.Text1.Text(), "1/3");
    EXPECT_FALSE(w.DataGrid1.columnVisible(clientRs->fieldIndex("差额利润率")));
    // While the delete lets window events run (its write done, the windows
    // not yet told), nothing may act on the customers or lines.
    bool seen = false, menusOff = false, toolbarOff = false, commandsOff = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (seen || rows("clientTable", "客户编号 = '1'") != 0) return;
        seen = true;
        menusOff = !mainWindow->menuBar()->isEnabled();
        toolbarOff = !mainWindow->Toolbar1->isEnabled();
        commandsOff = !w.Command5.isEnabled() && !w.Command8.isEnabled() && !w.Command6.isEnabled();
    });
    probe.start(0);
    script.expectMsgBox(kAskDelete, forms::vbOK).title("删除提示");
    click(w.Command5);
    probe.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(menusOff);
    EXPECT_TRUE(toolbarOff);
    EXPECT_TRUE(commandsOff);
    EXPECT_TRUE(mainWindow->menuBar()->isEnabled());
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_EQ(rows("clientTable", "客户编号 = '1'"), 0);
    EXPECT_EQ(rows("buyList", "客户编号 = '1'"), 0);
    EXPECT_EQ(rows("clientTable"), 2);
    EXPECT_EQ(rows("buyList"), 2);
    EXPECT_EQ(w.Text1.Text(), "1/2");
    EXPECT_EQ(buyRs->Filter(), "");
    EXPECT_EQ(buyRs->RecordCount(), 2);
    // The last customer, with a quote in its number: the current row goes to the new last one.
    click(w.Command1[3]);
    script.expectMsgBox(kAskDelete, forms::vbOK);
    click(w.Command5);
    EXPECT_EQ(rows("buyList", "客户编号 = 'O''Neil'"), 0);
    EXPECT_EQ(rows("buyList", "客户编号 = '10'"), 1);
    EXPECT_EQ(w.Text1.Text(), "1/1");
    // Cancel deletes nothing.
    script.expectMsgBox(kAskDelete, forms::vbCancel);
    click(w.Command5);
    EXPECT_EQ(rows("clientTable"), 1);
}

// Another program holds the shop's file: the window that cannot load gives
// up after the one wait every write waits, says the database is in use, once,
// and nothing opens; no step after the failed load tries it again. The
// customers the program holds stay as they were, and once the other program
// has gone the window opens on them.
TEST_F(CustomerMaintainTest, OpeningWhileAnotherProgramHoldsTheFileSaysTheDatabaseIsInUse) {
    addCustomer("1");
    addCustomer("2");
    testsupport::ShortLockWaits shortWaits;
    start();
    ASSERT_EQ(clientRs->State(), ado::adStateOpen);
    {
        testsupport::ForeignProgram other(db.path(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(other.holds()) << other.why();
        const double before = shortWaits.waitedMs();
        script.expectMsgBox("数据库正被另一个程序使用，请稍后再试：database is locked。").title("信息提示");
        choose("maintain_Data1");
        EXPECT_LT(shortWaits.waitedMs() - before, 2 * ado::detail::kLockWaitMs);
        EXPECT_EQ(forms::find<maintainFm1>(), nullptr);
        script.verify();
        EXPECT_EQ(clientRs->State(), ado::adStateOpen);
        EXPECT_EQ(clientRs->RecordCount(), 2);
        other.kill();
    }
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    EXPECT_EQ(w.Text1.Text(), "1/2");
    EXPECT_EQ(clientRs->RecordCount(), 2);
}

// A number typed over the current row and not saved is no customer yet: the
// delete takes the row and the lines of the number as stored.

TEST_F(CustomerMaintainTest, TheDeleteTakesTheStoredNumberNotOneTypedOverIt) {
    addCustomer("A1");
    addCustomer("C3");
    addLine("A1", "P1", 1);
    addLine("A1", "P2", 1);
    addLine("C3", "P1", 1);
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    editCell(w.DataGrid1, 0, "客户编号", "C3");
    clickRow(w.DataGrid1, 0);
    script.expectMsgBox(kAskDelete, forms::vbOK).title("删除提示");
    click(w.Command5);
    EXPECT_EQ(rows("clientTable", "客户编号 = 'A1'"), 0);
    EXPECT_EQ(rows("buyList", "客户编号 = 'A1'"), 0);
    EXPECT_EQ(rows("clientTable", "客户编号 = 'C3'"), 1);
    EXPECT_EQ(rows("buyList", "客户编号 = 'C3'"), 1);
    EXPECT_EQ(w.Text1.Text(), "1/1");
    EXPECT_EQ(vb::textOf(clientRs->Fields("客户编号").Value()), "C3");
}

// The row the user stands on goes, with the lines its number names: another
// customer of the same number, or of the same letters in another case, keeps
// its row, and the lines it counts as its own.
TEST_F(CustomerMaintainTest, TheDeleteTakesTheRowItStandsOnAndItsOwnLines) {
    addCustomer("a1", "小写");
    addCustomer("A1", "大写");
    addCustomer("", "空一");
    addCustomer("", "空二");
    addCustomer("K1 ", "带空格");
    addLine("a1", "P1", 1);
    addLine("A1", "P1", 1);
    addLine("A1", "P2", 1);
    addLine("", "P1", 1);
    addLine("K1", "P1", 1);
    addLine("K1", "P2", 1);
    const auto exactly = [](const std::string& no) { return "客户编号 = " + sq(no) + " Collate Binary"; };
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");

    // A number stored with a blank after it names the lines of the number trimmed.
    clickRow(w.DataGrid1, 4);
    ASSERT_EQ(w.Text1.Text(), "5/5");
    script.expectMsgBox(kAskDelete, forms::vbOK);
    click(w.Command5);
    EXPECT_EQ(rows("clientTable", "单位名称 = '带空格'"), 0);
    EXPECT_EQ(rows("buyList", exactly("K1")), 0);
    EXPECT_EQ(w.Text1.Text(), "4/4");

    // "a1" goes; "A1" keeps its row and the three lines it counts.
    click(w.Command1[0]);
    script.expectMsgBox(kAskDelete, forms::vbOK);
    click(w.Command5);
    EXPECT_EQ(rows("clientTable", "单位名称 = '小写'"), 0);
    EXPECT_EQ(rows("buyList", exactly("a1")), 1);
    EXPECT_EQ(rows("clientTable", "单位名称 = '大写'"), 1);
    EXPECT_EQ(rows("buyList", exactly("A1")), 2);
    EXPECT_EQ(w.Text1.Text(), "1/3");

    // Of two customers without a number only the current one goes, and no
    // line: a line without a number is nobody's.
    click(w.Command1[2]);
    ASSERT_EQ(w.Text1.Text(), "2/3");
    script.expectMsgBox(kAskDelete, forms::vbOK);
    click(w.Command5);
    EXPECT_EQ(rows("clientTable", "单位名称 = '空一'"), 0);
    EXPECT_EQ(rows("clientTable", "单位名称 = '空二'"), 1);
    EXPECT_EQ(rows("buyList", exactly("")), 1);
    EXPECT_EQ(rows("clientTable"), 2);
    EXPECT_EQ(rows("buyList"), 4);
    EXPECT_EQ(clientRs->RecordCount(), 2);
    EXPECT_EQ(buyRs->RecordCount(), 4);
    EXPECT_EQ(w.Text1.Text(), "2/2");
}

// Lines written by an older file or another program spell the customer's
// number otherwise: they are its lines and go with it; where another
// customer of the same number stays, they are that customer's lines too,
// and stay.
TEST_F(CustomerMaintainTest, TheDeleteTakesTheLinesThatNameTheCustomerHoweverSpelled) {
    addCustomer("Ｋ２", "全角");
    addCustomer("K3", "其他");
    addCustomer("m4", "小写");
    addCustomer("M4", "大写");
    for (const char* line : {"K2", "k2\u3000", "\tＫ２", "K3", "m4", "M4", "ｍ４"}) addLine(line, "P1", 1);
    const auto exactly = [](const std::string& no) { return "客户编号 = " + sq(no) + " Collate Binary"; };
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    const struct {
        int row;                    // the grid's row of the customer, at the click
        const char* company;
        std::vector<std::string> gone, kept;
    } cases[] = {
        {0, "全角", {"K2", "k2\u3000", "\tＫ２"}, {"K3"}},
        {1, "小写", {}, {"m4", "M4", "ｍ４", "K3"}},    // "M4" stays with the lines
        {1, "大写", {"m4", "M4", "ｍ４"}, {"K3"}},      // now alone of its number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        clickRow(w.DataGrid1, c.row);
        ASSERT_EQ(vb::textOf(clientRs->Fields("单位名称").Value()), c.company);
        script.expectMsgBox(kAskDelete, forms::vbOK);
        click(w.Command5);
        EXPECT_EQ(rows("clientTable", "单位名称 = " + sq(c.company)), 0);
        for (const std::string& no : c.gone) EXPECT_EQ(rows("buyList", exactly(no)), 0) << no;
        for (const std::string& no : c.kept) EXPECT_EQ(rows("buyList", exactly(no)), 1) << no;
    }
    EXPECT_EQ(rows("clientTable"), 1);
    EXPECT_EQ(buyRs->RecordCount(), 1);
}

TEST_F(CustomerMaintainTest, AFailedDeleteLeavesBothTablesWhole) {
    addCustomer("1");
    addLine("1", "P1", 1);
    addLine("1", "P2", 1);
    db.exec("CREATE TRIGGER stop BEFORE DELETE ON buyList WHEN OLD.产品编号 = 'P2' BEGIN SELECT RAISE(ABORT, '不能删除'); END");
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    script.expectMsgBox(kAskDelete, forms::vbOK);
    script.expectMsgBox("删除失败，客户和购买信息均未删除：数据库拒绝了这个值：不能删除！").title("信息提示");
    click(w.Command5);
    EXPECT_EQ(rows("clientTable"), 1);
    EXPECT_EQ(rows("buyList"), 2);
    EXPECT_EQ(clientRs->RecordCount(), 1);
    EXPECT_EQ(w.Text1.Text(), "1/1");
    EXPECT_TRUE(mainWindow->menuBar()->isEnabled());
}

TEST_F(CustomerMaintainTest, TheSearchLooksInNineFieldsAndSaysWhenNothingIsFound) {
    addCustomer("1001", "东方贸易");
    addCustomer("1002", "O'Neil 商行");
    addCustomer("1003", "100%纯");
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    struct Case {
        std::string text;
        long found;
    } cases[] = {{"东方", 1}, {"O'Neil", 1}, {"%", 1}, {"100", 3}};
    for (const Case& c : cases) {
        w.Text2.setText(c.text);
        click(w.Command6);
        EXPECT_EQ(clientRs->RecordCount(), c.found) << c.text;
        w.Fm_Activate_maintainFm1();
    }
    w.Text2.setText("   ");
    click(w.Command6);
    EXPECT_EQ(clientRs->RecordCount(), 3);
    w.Text2.setText("没有");
    script.expectMsgBox("查询结果为零！").title("信息提示");
    click(w.Command6);
    EXPECT_EQ(w.Text1.Text(), "1/3");  // the position box keeps its text
    toolbar(3);
    EXPECT_EQ(clientRs->RecordCount(), 3);
    EXPECT_EQ(w.Text1.Text(), "1/3");
}

TEST_F(CustomerMaintainTest, ASaveGivingTwoCustomersOneNumberIsRefusedAndOthersSave) {
    addCustomer("1001", "甲");
    addCustomer("1002", "乙");
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    editCell(w.DataGrid1, 1, "客户编号", " 1001 ");
    script.expectMsgBox("客户编号 1001 重复，修改未保存！").title("信息提示");
    click(w.Command3);
    EXPECT_TRUE(clientRs->hasPendingBatch());
    EXPECT_EQ(rows("clientTable", "客户编号 = '1002'"), 1);
    // Also while a search hides the other row.
    w.Text2.setText("乙");
    click(w.Command6);
    script.expectMsgBox("客户编号 1001 重复，修改未保存！");
    click(w.Command3);
    EXPECT_EQ(clientRs->RecordCount(), 1);
    click(w.Command4);
    EXPECT_FALSE(clientRs->hasPendingBatch());
    editCell(w.DataGrid1, 0, "单位名称", "乙公司");
    click(w.Command3);
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = '1002'"), "乙公司");
    // "全库显示" opens the customers anew: unsaved edits are gone.
    editCell(w.DataGrid1, 0, "单位名称", "丙");
    toolbar(3);
    EXPECT_FALSE(clientRs->hasPendingBatch());
}

// The purchase lines carry the customer's number: a customer with lines
// keeps it, as on the customer card, and nothing of the batch is saved.
TEST_F(CustomerMaintainTest, ACustomerWithPurchaseLinesKeepsItsNumber) {
    addCustomer("1", "甲");
    addCustomer("2", "乙");
    addLine("1", "P1", 1);
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    editCell(w.DataGrid1, 1, "单位名称", "乙公司");
    editCell(w.DataGrid1, 0, "客户编号", "9");
    script.expectMsgBox("该客户已有购物记录，不能修改客户编号！").title("信息提示").buttons(forms::vbOKOnly);
    click(w.Command3);
    EXPECT_TRUE(clientRs->hasPendingBatch());
    EXPECT_EQ(rows("clientTable", "客户编号 = '9'"), 0);
    EXPECT_EQ(rows("clientTable", "客户编号 = '1'"), 1);
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = '2'"), "乙");
    EXPECT_EQ(rows("buyList", "客户编号 = '1'"), 1);
    // Blanks around the stored number make no new number: the batch saves.
    editCell(w.DataGrid1, 0, "客户编号", " 1\u3000");
    click(w.Command3);
    EXPECT_FALSE(clientRs->hasPendingBatch());
    EXPECT_EQ(rows("clientTable", "客户编号 = '1'"), 1);
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = '2'"), "乙公司");
    // A customer without lines takes another number.
    editCell(w.DataGrid1, 1, "客户编号", "8");
    click(w.Command3);
    EXPECT_EQ(rows("clientTable", "客户编号 = '8'"), 1);
}

// An edit that spells a customer's number otherwise, by the rule every
// number is compared by (blanks of every kind, case, full-width forms),
// keeps the number its lines name: the batch saves, without a word.
TEST_F(CustomerMaintainTest, AnEditThatSpellsTheSameNumberOtherwiseSaves) {
    const struct Case {
        const char* stored;
        const char* line;   // how the customer's line names it
        const char* typed;
    } cases[] = {
        {"1 ", "1", "1"},
        {"Ａ2", "a2", "a2"},
        {"3\u00A0", "3", "３"},
        {"b4", "B4", "B4"},
    };
    for (const Case& c : cases) {
        addCustomer(c.stored);
        addLine(c.line, "P1", 1);
    }
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    for (int i = 0; i < int(std::size(cases)); ++i) editCell(w.DataGrid1, i, "客户编号", cases[i].typed);
    click(w.Command3);
    EXPECT_FALSE(clientRs->hasPendingBatch());
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(db.text("Select 客户编号 From clientTable Where 流水号 = " + std::to_string(i + 1)), cases[i].typed);
}

TEST_F(CustomerMaintainTest, DeleteAllLeavesThePurchaseLines) {
    addCustomer("1");
    addLine("1", "P1", 1);
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    script.expectMsgBox("确实要删除全库记录吗？", forms::vbOK).title("信息提示");
    click(w.Command8);
    EXPECT_EQ(rows("clientTable"), 0);
    EXPECT_EQ(rows("buyList"), 1);
    EXPECT_EQ(w.Text1.Text(), "0/0");
}

TEST_F(CustomerMaintainTest, ThePositionFollowsTheGridOnceAfterAClick) {
    addCustomer("1");
    addCustomer("2");
    addCustomer("3");
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    clickRow(w.DataGrid1, 2);
    EXPECT_EQ(w.Text1.Text(), "3/3");
    EXPECT_EQ(gridTouched, 0);
    // A move without a click leaves the box to the move button.
    clientRs->MoveFirst();
    settle();
    EXPECT_EQ(w.Text1.Text(), "3/3");
    click(w.Command1[2]);
    EXPECT_EQ(w.Text1.Text(), "2/3");
}

}  // namespace
