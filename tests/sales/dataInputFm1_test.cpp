// The customer card driven as a user drives it: opened by the program's
// start-up, typed into, clicked, answered; results read back from the database.
#include "tests/sales/card_fixture.h"

using namespace salestest;
using forms::vbCancel;
using forms::vbNo;
using forms::vbOK;
using forms::vbYes;

namespace {

// Works the customer card through its buttons, fields and grid and checks what it shows and what
// it stored. Tests seed customers and lines before start(), because start-up sums the lines into
// the customers' totals and loads the rows the card shows. Expected messages are queued in script
// before the click that raises them. Outcomes are read in three places that must agree: the card's
// fields, the shared recordsets clientRs and buyRs, and the database itself.
bool columnShown(dataInputFm1& card, const char* field) {
    return card.DataGrid1.columnVisible(clientRs->fieldIndex(field));
}

// A system colour as a widget shows it.
forms::Color shownColour(forms::Color c) { return forms::fromQColor(forms::toQColor(c)); }

}  // namespace

// ---------------------------------------------------------------- opening ----

TEST_F(CardTest, OpensOnTheFirstCustomerWithTheHiddenColumnsHidden) {
    addClient("1", "甲公司", "张三");
    addClient("2", "乙公司", "李四");
    // The fixture writes lines of quantity 1, so this customer's totals are 1500 paid and 1
    // bought.
    addLine("1", 1500, "2004-01-05");
    addLine("2", 12345.6, "2004-09-08");
    dataInputFm1& card = start();

    EXPECT_EQ(card.Caption(), "营销管理");
    EXPECT_EQ(mainWindow->activeChildName(), "dataInputFm1");
    for (const char* hidden : {"流水号", "差额利润", "差额利润率"}) EXPECT_FALSE(columnShown(card, hidden)) << hidden;
    for (const char* shown : {"客户编号", "单位名称", "消费合计", "购买数"}) EXPECT_TRUE(columnShown(card, shown)) << shown;
    // The position box shows the current row and the number of rows.
    EXPECT_EQ(card.Text1.Text(), "1/2");
    EXPECT_EQ(field(card, 0), "1");
    EXPECT_EQ(field(card, 1), "张三");
    // The boxes of Text3 are told apart by index: 0 is the number, 1 the contact, 8 the company,
    // 13 and 14 the two totals.
    EXPECT_EQ(field(card, 8), "甲公司");
    EXPECT_EQ(field(card, 13), "1500");
    EXPECT_EQ(field(card, 14), "1");
    // With a customer shown, these three boxes have the window colour; on an empty table they turn
    // to the button colour.
    for (int i : {13, 14, 15}) EXPECT_EQ(card.Text3[i].BackColor(), shownColour(forms::vbWindowBackground)) << i;
    EXPECT_EQ(scopeCode, vb::Variant(1));
    EXPECT_EQ(savedClientScope, vb::Variant(1));
    EXPECT_EQ(card.addingMode, 0);
    EXPECT_EQ(card.fieldsChanged, 0);
    EXPECT_FALSE(card.Label4.Visible());
    EXPECT_FALSE(card.Timer2.Enabled());
    EXPECT_EQ(card.Text2.BackColor(), forms::RGB(233, 233, 233));
    // The running numbers come from counterCode.
    EXPECT_EQ(vb::textOf(nextClientNo), "1001");
    EXPECT_EQ(nextProductNo, 1001);
    // The date range of the purchase lines, for the report headers.
    ASSERT_TRUE(shownStart.isDate());
    // The start is kept as a date and has to be formatted for the comparison; the end is already a
    // text. They are the earliest and the latest date of the seeded lines, which belong to
    // different customers.
    EXPECT_EQ(vb::dateText(shownStart.dateValue()), "2004-1-5");
    EXPECT_EQ(shownEnd, "2004-9-8");

    // A row picked in the grid fills the fields; the focus goes to 联系人.
    clickRow(card, 1);
    EXPECT_EQ(field(card, 0), "2");
    EXPECT_EQ(field(card, 13), "12345.6");
    EXPECT_EQ(card.Text1.Text(), "2/2");
    // The contact box gets the focus, so typing can go on there right after the click.
    EXPECT_EQ(QApplication::focusWidget(), &card.Text3[1]);
    EXPECT_EQ(gridTouched, 0);
}


// The start-up totals of a customer of a hundred lines of 0.1 show 10 in its
// box and in the grid: nothing the additions rounded away.
TEST_F(CardTest, ATotalOfManySmallLinesIsTheirSumInTheBoxAndTheGrid) {
    addClient("1", "甲公司", "张三");
    // The recursive query counts i from 1 to 100 and stores one line of 0.1 for each.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
            "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
            "SELECT '100001', '1', '2001', '2004-01-05', '纸', 0.1, 1, 0.1, '100', 0.1, 0, 0.1 FROM n");
    dataInputFm1& card = start();
    // Adding 0.1 a hundred times in binary floating point gives about 9.99999999999998, which must
    // not reach the user.
    EXPECT_EQ(field(card, 13), "10");
    EXPECT_EQ(card.DataGrid1.model()->index(0, clientRs->fieldIndex("消费合计")).data().toString().toStdString(), "10");
    // An exact comparison: the stored total is 10 itself, not merely something displayed as 10.
    EXPECT_EQ(db.number("Select 消费合计 From clientTable"), 10);
}
TEST_F(CardTest, AnEmptyTableOpensWithClearedFields) {
    dataInputFm1& card = start();
    EXPECT_EQ(card.Text1.Text(), "0");
    // With no customer the two totals read 0, and the other boxes are blank.
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(field(card, i), i == 13 || i == 14 ? "0" : "") << i;
    for (int i : {13, 14, 15}) EXPECT_EQ(card.Text3[i].BackColor(), shownColour(forms::vbButtonFace)) << i;
    // Without purchase lines there is no first date: the start is an empty text instead of a date.
    EXPECT_TRUE(shownStart.isText());
    EXPECT_EQ(vb::textOf(shownStart), "");
    EXPECT_EQ(shownEnd, "");
    // Navigation on an empty table shows a lone 0.
    click(card.Command1[2]);
    EXPECT_EQ(card.Text1.Text(), "0");
    // "购买" with no customer does nothing.
    click(card.Command7);
    EXPECT_EQ(currentClientNo, "");
}

// ------------------------------------------------------------ navigation ----

TEST_F(CardTest, NavigationStopsAtBothEnds) {
    addClient("1", "甲");
    addClient("2", "乙");
    addClient("3", "丙");
    dataInputFm1& card = start();
    struct Step {
        int button;
        const char* position;
        const char* number;
    };
    // The buttons are 0 first, 1 previous, 2 next and 3 last. The steps build on one another from
    // row 1: previous at the first row and next at the last one stay where they are.
    const Step steps[] = {{1, "1/3", "1"}, {2, "2/3", "2"}, {3, "3/3", "3"},
                          {2, "3/3", "3"}, {0, "1/3", "1"}, {1, "1/3", "1"}};
    for (const Step& s : steps) {
        click(card.Command1[s.button]);
        EXPECT_EQ(card.Text1.Text(), s.position) << "button " << s.button;
        EXPECT_EQ(field(card, 0), s.number) << "button " << s.button;
    }
    // Showing customers is no edit.
    EXPECT_EQ(card.fieldsChanged, 0);
}

TEST_F(CardTest, EnterAndCtrlArrowsFollowTheRingOfFields) {
    addClient("1", "甲");
    dataInputFm1& card = start();
    struct Move {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    // Enter and Ctrl+Right go forward, Ctrl+Left goes back, and the ring closes 12, 16, 0, 1.
    // Boxes 13 and 15 lie outside it, so Enter leaves the focus there. Ctrl together with Shift is
    // no ring key and stays at 3.
    const Move moves[] = {
        {16, Qt::Key_Return, Qt::NoModifier, 0},   {12, Qt::Key_Return, Qt::NoModifier, 16},
        {0, Qt::Key_Return, Qt::NoModifier, 1},    {0, Qt::Key_Left, Qt::ControlModifier, 16},
        {16, Qt::Key_Right, Qt::ControlModifier, 0}, {5, Qt::Key_Right, Qt::ControlModifier, 6},
        {13, Qt::Key_Return, Qt::NoModifier, 13},  {15, Qt::Key_Return, Qt::NoModifier, 15},
        {3, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 3},
    };
    for (const Move& m : moves) {
        // Every move sets its own starting box, so one wrong step does not upset the following
        // ones.
        card.Text3[m.from].setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&card.Text3[m.from], m.key, m.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), &card.Text3[m.to]) << "from " << m.from;
    }
    // Enter is swallowed: nothing was typed.
    EXPECT_EQ(card.fieldsChanged, 0);

    // Select-all on focus, except in 消费累计, 购物累计 and 客户级别.
    type(card.Text3[15], "A级");
    card.Text3[8].setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(card.Text3[8].SelText(), "甲");
    // The box was given a text above, so an empty selection really means that nothing was
    // selected.
    card.Text3[15].setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(card.Text3[15].SelText(), "");
}

// ------------------------------------------------------ adding customers ----

TEST_F(CardTest, TheCounterGivesTheNumberAndRisesOnlyWhenItWasUsed) {
    dataInputFm1& card = start();

    // The first customer of an empty table.
    click(card.Command3);
    // Command3 starts a new customer, Command5 saves and Command6 cancels; addingMode is 1 in
    // between.
    EXPECT_EQ(card.addingMode, 1);
    EXPECT_EQ(field(card, 0), "1001");
    EXPECT_TRUE(card.Label4.Visible());
    // The navigation frame, purchase and delete are locked during the entry, since they work on
    // the current row of the list and not on the one being typed.
    EXPECT_FALSE(card.Frame1[0].isEnabled());
    EXPECT_FALSE(card.Command7.isEnabled());
    EXPECT_FALSE(card.Command8.isEnabled());
    type(card.Text3[8], "甲公司");
    script.expectMsgBox("已保存新记录！").title("信息提示").buttons(forms::vbOKOnly);
    click(card.Command5);
    EXPECT_EQ(db.count("clientTable"), 1);
    EXPECT_EQ(clientField("1001", "单位名称"), "甲公司");
    // A new customer has the totals of a customer without lines.
    EXPECT_EQ(db.number("Select 消费合计 From clientTable"), 0);
    // The new row gets real zeros, and the rate is the text "0".
    EXPECT_EQ(db.number("Select 购买数 From clientTable"), 0);
    EXPECT_EQ(db.number("Select 差额利润 From clientTable"), 0);
    EXPECT_EQ(clientField("1001", "差额利润率"), "0");
    // The proposed 1001 was used, so the counter moves on to 1002, in the table and in
    // nextClientNo alike.
    EXPECT_EQ(counterNum(), 1002);
    EXPECT_EQ(vb::textOf(nextClientNo), "1002");
    EXPECT_EQ(card.addingMode, 0);
    EXPECT_FALSE(card.Label4.Visible());
    EXPECT_TRUE(card.Frame1[0].isEnabled());
    EXPECT_EQ(card.Text1.Text(), "1/1");

    // A typed number leaves the counter alone; the same number is proposed again.
    click(card.Command3);
    EXPECT_EQ(field(card, 0), "1002");
    type(card.Text3[0], "A-7");
    type(card.Text3[8], "乙公司");
    script.expectMsgBox("已保存新记录！");
    click(card.Command5);
    EXPECT_EQ(clientField("A-7", "单位名称"), "乙公司");
    // 1002 was proposed but overwritten with A-7, so it was not used up.
    EXPECT_EQ(counterNum(), 1002);
    click(card.Command3);
    EXPECT_EQ(field(card, 0), "1002");
    click(card.Command6);
    // The third entry was cancelled and left no row.
    EXPECT_EQ(db.count("clientTable"), 2);
}

// Another program empties counterCode while the card runs: the new customer
// is stored all the same, and the user is told why the number stays.
TEST_F(CardTest, ANewCustomerIsStoredWhenTheCounterHasLostItsRow) {
    const char* const kRowGone = "无法为更新定位行：表 counterCode 中已没有这一行。";
    dataInputFm1& card = start();
    // The row goes after start-up, so the card still has 1001 to propose.
    db.exec("Delete From counterCode");
    click(card.Command3);
    EXPECT_EQ(field(card, 0), "1001");
    type(card.Text3[8], "甲公司");
    // Two messages in a fixed order: first why the counter could not be written, then that the
    // customer was saved.
    script.expectMsgBox(kRowGone).title("信息提示").buttons(forms::vbOKOnly);
    script.expectMsgBox("已保存新记录！");
    click(card.Command5);
    EXPECT_EQ(clientField("1001", "单位名称"), "甲公司");
    // The card does not put a new counter row in place of the lost one.
    EXPECT_EQ(db.count("counterCode"), 0);
    EXPECT_EQ(card.addingMode, 0);
    EXPECT_EQ(card.Text1.Text(), "1/1");
    // The next number proposed is still free.
    click(card.Command3);
    // The number moves on in the running program although the table has nothing to read it from.
    EXPECT_EQ(field(card, 0), "1002");
    click(card.Command6);
    EXPECT_EQ(db.count("clientTable"), 1);
}

TEST_F(CardTest, TheProposedNumberSkipsNumbersAlreadyTaken) {
    addClient("1001", "已有");
    addClient("1002", "已有");
    dataInputFm1& card = start();
    click(card.Command3);
    // The counter stands at 1001; 1001 and 1002 are taken, so the first free number is 1003.
    EXPECT_EQ(field(card, 0), "1003");
    type(card.Text3[8], "新公司");
    script.expectMsgBox("已保存新记录！");
    click(card.Command5);
    EXPECT_EQ(clientField("1003", "单位名称"), "新公司");
    // One more than the number used, not one more than the counter's old value.
    EXPECT_EQ(counterNum(), 1004);
}

TEST_F(CardTest, AddingAgainOffersToContinue) {
    addClient("1", "甲");
    dataInputFm1& card = start();

    click(card.Command3);
    type(card.Text3[8], "第一");
    // Pressing the add button with data typed saves the entry first and then asks whether to go
    // on.
    script.expectMsgBox("记录已保存，继续添加新客户吗？", vbYes).title("信息提示").buttons(forms::vbYesNo + forms::vbQuestion);
    click(card.Command3);
    EXPECT_EQ(clientField("1001", "单位名称"), "第一");
    EXPECT_EQ(card.addingMode, 1);
    // With Yes the card stays in adding mode, with blank fields and the next number.
    EXPECT_EQ(field(card, 0), "1002");
    EXPECT_EQ(field(card, 8), "");
    EXPECT_TRUE(card.Label4.Visible());
    EXPECT_TRUE(card.Timer2.Enabled());

    type(card.Text3[8], "第二");
    script.expectMsgBox("记录已保存，继续添加新客户吗？", vbNo);
    click(card.Command3);
    EXPECT_EQ(clientField("1002", "单位名称"), "第二");
    // Two numbers were used, 1001 and 1002.
    EXPECT_EQ(counterNum(), 1003);
    // With No the second customer is stored just the same; the answer decides only whether another
    // entry begins.
    EXPECT_EQ(card.addingMode, 0);
    EXPECT_FALSE(card.Label4.Visible());
    EXPECT_FALSE(card.Timer2.Enabled());
    EXPECT_EQ(field(card, 0), "1002");  // the new customer is shown
    EXPECT_EQ(field(card, 8), "第二");
}

TEST_F(CardTest, AddingTwiceWithoutTypingAsksForData) {
    addClient("1", "甲");
    dataInputFm1& card = start();
    click(card.Command3);
    // The number filled in by the card does not count as typing, so there is nothing to save yet.
    script.expectMsgBox("现在是添加记录状态，请输入数据！", vbOK).title("信息提示").buttons(forms::vbOKCancel + forms::vbQuestion);
    click(card.Command3);
    // OK keeps the entry open with the same number.
    EXPECT_EQ(card.addingMode, 1);
    EXPECT_EQ(field(card, 0), "1001");

    script.expectMsgBox("现在是添加记录状态，请输入数据！", vbCancel);
    click(card.Command3);
    // Cancel leaves adding mode and goes back to the customer shown before.
    EXPECT_EQ(card.addingMode, 0);
    EXPECT_FALSE(card.Label4.Visible());
    EXPECT_TRUE(card.Frame1[0].isEnabled());
    EXPECT_EQ(field(card, 0), "1");
    EXPECT_EQ(card.Text1.Text(), "1/1");
    EXPECT_EQ(db.count("clientTable"), 1);
    // Proposing a number does not write the counter; that waits for a save.
    EXPECT_EQ(counterNum(), 1001);
}

TEST_F(CardTest, CancellingOrSavingAnUntypedEntryStoresNothing) {
    addClient("1", "甲");
    dataInputFm1& card = start();
    // Two ways out of an entry: cancel after typing, and save without typing. Both must bring back
    // customer 1 with his own fields.
    for (forms::CommandButton* leave : {&card.Command6, &card.Command5}) {
        click(card.Command3);
        if (leave == &card.Command6) type(card.Text3[8], "不要");
        // No message is queued in script here: leaving this way is expected to be silent.
        click(*leave);
        EXPECT_EQ(card.addingMode, 0);
        EXPECT_EQ(field(card, 0), "1");
        EXPECT_EQ(field(card, 8), "甲");
        EXPECT_EQ(db.count("clientTable"), 1);
        EXPECT_EQ(counterNum(), 1001);
        EXPECT_EQ(card.fieldsChanged, 0);
    }
}

TEST_F(CardTest, TheMarkerBlinksOnlyWhileAdding) {
    addClient("1", "甲");
    dataInputFm1& card = start();
    click(card.Command3);
    EXPECT_TRUE(card.Timer2.Enabled());
    EXPECT_EQ(card.Timer2.Interval(), 600);
    EXPECT_EQ(card.Label4.Caption(), "添加新客户");
    const forms::Color first = forms::RGB(192, 192, 255), second = forms::RGB(255, 174, 147);
    // Each tick swaps the two colours, so the third shows the first one again. Calling Tick
    // directly spares the test the wait of 600 ms between ticks.
    for (forms::Color expected : {first, second, first}) {
        card.Timer2.Tick();
        EXPECT_EQ(card.Label4.BackColor(), expected);
    }
    click(card.Command6);
    EXPECT_FALSE(card.Timer2.Enabled());
    EXPECT_FALSE(card.Label4.Visible());
}

// ----------------------------------------------------- refused numbers ----

TEST_F(CardTest, ANewCustomerWithAnEmptyOrTakenNumberIsRefused) {
    addClient("1", "甲");
    addClient("A-7", "乙");
    dataInputFm1& card = start();
    struct Case {
        const char* typed;
        const char* message;
    };
    // Once blanks, letter case and full-width forms are set aside, the typed texts come down to
    // three: nothing, 1 and A-7. The first is refused as empty, the other two as taken.
    const Case cases[] = {
        {"", "客户编号不能为空！"},
        {"   ", "客户编号不能为空！"},
        {"1", "该客户编号已经存在，请重新输入！"},
        {" 1 ", "该客户编号已经存在，请重新输入！"},
        {"a-7", "该客户编号已经存在，请重新输入！"},
        // Compared as the grids and the import compare numbers.
        {"Ａ－７", "该客户编号已经存在，请重新输入！"},
        {"１\u00A0", "该客户编号已经存在，请重新输入！"},
        {"\u3000", "客户编号不能为空！"},
    };
    // Adding mode is entered once. All refusals happen inside this one entry, which stays open
    // throughout.
    click(card.Command3);
    for (const Case& c : cases) {
        type(card.Text3[0], QString::fromUtf8(c.typed));
        type(card.Text3[8], "丙");
        // Two refusals per case, one for each button that would save, so a message is queued
        // before each click.
        script.expectMsgBox(c.message).title("信息提示").buttons(forms::vbOKOnly);
        click(card.Command5);
        EXPECT_EQ(card.addingMode, 1) << c.typed;
        // A refusal keeps what was typed in the other fields, so the user has to correct only the
        // number.
        EXPECT_EQ(field(card, 8), "丙") << c.typed;
        // "添加新客户" refuses it the same way.
        script.expectMsgBox(c.message);
        click(card.Command3);
        EXPECT_EQ(card.addingMode, 1) << c.typed;
    }
    EXPECT_EQ(db.count("clientTable"), 2);
    // A refused number uses nothing up.
    EXPECT_EQ(counterNum(), 1001);
    // The recordset holds no half-made row from the refused saves.
    EXPECT_EQ(clientRs->RecordCount(), 2);
}

TEST_F(CardTest, AnEditedNumberIsCheckedAgainstTheWholeTable) {
    addClient("1", "甲", "张三", "111");
    addClient("2", "乙", "李四", "222");
    dataInputFm1& card = start();
    // The query leaves only customer 2 in view; customer 1 still owns its number.
    type(card.Text2, "222");
    click(card.Command2);
    ASSERT_EQ(field(card, 0), "2");
    // Plain, full-width, and with an invisible zero-width space before it: all three are customer
    // 1's number.
    for (const char* taken : {"1", "１", "\u200B1"}) {
        type(card.Text3[0], QString::fromUtf8(taken));
        script.expectMsgBox("该客户编号已经存在，请重新输入！").title("信息提示");
        click(card.Command5);
    }
    type(card.Text3[0], "");
    script.expectMsgBox("客户编号不能为空！");
    click(card.Command5);
    // Neither customer was changed by the refused saves.
    EXPECT_EQ(clientsNumbered("1"), 1);
    EXPECT_EQ(clientsNumbered("2"), 1);

    // A free number is taken; an unchanged one needs no check.
    type(card.Text3[0], "3");
    click(card.Command5);
    EXPECT_EQ(clientField("3", "单位名称"), "乙");
    // The customer was renumbered in place: the old number is gone and no second row appeared.
    EXPECT_EQ(clientsNumbered("2"), 0);
    // The number box still holds 3, which the table does contain. It is this customer's own and
    // must not be taken for a duplicate.
    type(card.Text3[1], "王五");
    click(card.Command5);
    EXPECT_EQ(clientField("3", "联系人"), "王五");
}

TEST_F(CardTest, TheNumberOfACustomerWithPurchaseLinesStays) {
    addClient("1", "甲");
    addLine("1", 10);
    dataInputFm1& card = start();
    // Two fields are changed, and the refusal must stop both: the contact, which could have been
    // saved, stays blank below as well.
    type(card.Text3[0], "9");
    type(card.Text3[1], "赵六");
    script.expectMsgBox("该客户已有购物记录，不能修改客户编号！").title("信息提示").buttons(forms::vbOKOnly);
    click(card.Command5);
    EXPECT_EQ(clientsNumbered("1"), 1);
    EXPECT_EQ(clientsNumbered("9"), 0);
    EXPECT_EQ(clientField("1", "联系人"), "");
    EXPECT_EQ(linesOf("1"), 1);
}

// Lines that spell the number otherwise are still the customer's lines.
TEST_F(CardTest, LinesNamingTheNumberInFullWidthFormsAlsoKeepIt) {
    addClient("B2", "甲");
    // The line has a small letter and full-width characters where the customer has plain B2.
    addLine("ｂ２", 10);
    dataInputFm1& card = start();
    type(card.Text3[0], "9");
    script.expectMsgBox("该客户已有购物记录，不能修改客户编号！").title("信息提示");
    click(card.Command5);
    EXPECT_EQ(clientsNumbered("B2"), 1);
    EXPECT_EQ(clientsNumbered("9"), 0);
}

// ------------------------------------------------------------- editing ----

TEST_F(CardTest, SavingAnEditWritesTheTextsAndLeavesTheTotals) {
    addClient("1", "甲", "张三");
    addLine("1", 27);
    addLine("1", 3);
    dataInputFm1& card = start();
    // Read before the save, so the rate afterwards can be compared with whatever start-up
    // computed.
    const std::string rate = clientField("1", "差额利润率");
    ASSERT_EQ(db.number("Select 消费合计 From clientTable"), 30);

    // The two totals cannot be typed into.
    EXPECT_TRUE(card.Text3[13].Locked());
    EXPECT_TRUE(card.Text3[14].Locked());
    type(card.Text3[1], "  李四  ");
    type(card.Text3[9], "北京路1号");
    click(card.Command5);
    // The blanks typed around the name are cut off when it is stored.
    EXPECT_EQ(clientField("1", "联系人"), "李四");
    EXPECT_EQ(clientField("1", "地址"), "北京路1号");
    EXPECT_EQ(db.number("Select 消费合计 From clientTable"), 30);
    EXPECT_EQ(db.number("Select 购买数 From clientTable"), 2);
    // The seeded lines cost 0, so the profit equals the 30 paid.
    EXPECT_EQ(db.number("Select 差额利润 From clientTable"), 30);
    EXPECT_EQ(clientField("1", "差额利润率"), rate);
    EXPECT_EQ(card.fieldsChanged, 0);
}

TEST_F(CardTest, SaveWithoutTypingWritesNothing) {
    addClient("1", "甲");
    addClient("2", " 乙 ", " 李四 ");
    dataInputFm1& card = start();
    click(card.Command1[2]);
    // The field shows the name without its blanks. Writing the fields back would therefore change
    // the stored text, which makes an unwanted save visible.
    ASSERT_EQ(field(card, 1), "李四");
    click(card.Command5);
    // The stored blanks show that the row was not rewritten from the fields.
    EXPECT_EQ(clientField("2", "联系人"), " 李四 ");
    EXPECT_EQ(clientField("2", "单位名称"), " 乙 ");
    // The same holds for a customer picked in the grid: filling the fields is not typing.
    clickRow(card, 0);
    click(card.Command5);
    EXPECT_EQ(clientField("1", "单位名称"), "甲");
}

TEST_F(CardTest, CancelDropsTypedChanges) {
    addClient("1", "甲", "张三");
    dataInputFm1& card = start();
    type(card.Text3[1], "不要");
    // -1 is True as Visual Basic stores it.
    EXPECT_EQ(card.fieldsChanged, -1);
    click(card.Command6);
    EXPECT_EQ(field(card, 1), "张三");
    EXPECT_EQ(card.fieldsChanged, 0);
    // After the cancel there is no change left, so this save must not bring the dropped text back.
    click(card.Command5);
    EXPECT_EQ(clientField("1", "联系人"), "张三");
}

// ------------------------------------------------------------ deleting ----

TEST_F(CardTest, DeleteRemovesExactlyThatCustomersLines) {
    addClient("1", "甲");
    // 10 begins with 1, so a match on part of the number would take the wrong lines.
    addClient("10", "乙");
    addLine("1", 5);
    addLine("10", 6);
    addLine("1", 7);
    addLine("10", 8);
    addLine("1", 9);
    // 2001 is the product that addLine puts on its lines, so stock given back would show here.
    db.exec("INSERT INTO productTable (产品编号, 品名, 数量) VALUES ('2001', '纸', 50)");
    dataInputFm1& card = start();
    ASSERT_EQ(field(card, 0), "1");

    // With Cancel nothing may be deleted, neither the customer nor his lines.
    script.expectMsgBox("确实要删除该记录吗？", vbCancel).title("信息提示").buttons(forms::vbOKCancel + forms::vbQuestion);
    click(card.Command8);
    EXPECT_EQ(db.count("clientTable"), 2);
    EXPECT_EQ(db.count("buyList"), 5);

    script.expectMsgBox("确实要删除该记录吗？", vbOK);
    click(card.Command8);
    EXPECT_EQ(clientsNumbered("1"), 0);
    EXPECT_EQ(clientsNumbered("10"), 1);
    EXPECT_EQ(linesOf("1"), 0);
    EXPECT_EQ(linesOf("10"), 2);
    // The shared recordset of lines follows the deletion, not just the table.
    EXPECT_EQ(buyRs->RecordCount(), 2);
    EXPECT_EQ(db.number("Select 数量 From productTable"), 50);  // no stock given back
    EXPECT_EQ(counterNum(), 1001);
    // The next customer moves up into the place of the deleted one.
    EXPECT_EQ(field(card, 0), "10");
    EXPECT_EQ(card.Text1.Text(), "1/1");

    // The last customer: the fields are cleared, the position box 0/0.
    script.expectMsgBox("确实要删除该记录吗？", vbOK);
    click(card.Command8);
    EXPECT_EQ(db.count("clientTable"), 0);
    EXPECT_EQ(db.count("buyList"), 0);
    EXPECT_EQ(field(card, 0), "");
    EXPECT_EQ(card.Text1.Text(), "0/0");
    click(card.Command8);  // nothing left: no question
}

// The card deletes the customer it shows, with the lines its totals count:
// the same letters in another case, another customer without a number, keep
// their rows and lines.
TEST_F(CardTest, DeleteTakesTheShownCustomerAndItsOwnLines) {
    addClient("a1", "小写");
    addClient("A1", "大写");
    addClient("", "空一");
    addClient("", "空二");
    addClient("K1 ", "带空格");
    addLine("a1", 5);
    addLine("A1", 6);
    addLine("A1", 7);
    addLine("", 8);
    addLine("K1", 9);
    // Customers are counted by company, since two of them have an empty number and two differ only
    // in case.
    const auto clients = [this](const std::string& company) {
        return db.integer("Select Count(*) From clientTable Where 单位名称 = " + sq(company));
    };
    const auto exactLines = [this](const std::string& no) {
        // Exact comparison, so that a1 and A1 are counted apart.
        return db.integer("Select Count(*) From buyList Where 客户编号 = " + sq(no) + " Collate Binary");
    };
    dataInputFm1& card = start();
    // Deletes the customer the card shows, after checking it is this one.
    const auto deleteShown = [&](const std::string& company) {
        // Makes sure that the deletion meets the intended customer: each call depends on where the
        // previous one left the card.
        ASSERT_EQ(field(card, 8), company);
        script.expectMsgBox("确实要删除该记录吗？", vbOK);
        click(card.Command8);
        EXPECT_EQ(clients(company), 0);
    };

    // "A1" stays, and its totals count "a1"'s line as much: it stays with it.
    deleteShown("小写");
    EXPECT_EQ(exactLines("a1"), 1);
    EXPECT_EQ(clients("大写"), 1);
    EXPECT_EQ(exactLines("A1"), 2);

    // The card stands on 大写 after the first deletion, so one step on is 空一.
    click(card.Command1[2]);
    deleteShown("空一");
    EXPECT_EQ(clients("空二"), 1);
    EXPECT_EQ(exactLines(""), 1);  // a line without a number is nobody's
    EXPECT_EQ(field(card, 8), "空二");

    // A number stored with a blank after it: the row goes, and the lines of "K1".
    click(card.Command1[3]);
    deleteShown("带空格");
    EXPECT_EQ(exactLines("K1"), 0);
    EXPECT_EQ(db.count("clientTable"), 2);
    // Five lines were seeded, and the K1 line is the one that went.
    EXPECT_EQ(db.count("buyList"), 4);
    EXPECT_EQ(clientRs->RecordCount(), 2);
    EXPECT_EQ(buyRs->RecordCount(), 4);
    // The last row was deleted, so the card falls back to the one before it.
    EXPECT_EQ(card.Text1.Text(), "2/2");
}

// A customer's delete takes the lines its totals counted, by the number's
// key, and only while no other stored customer counts them: two cards of one
// number (an older file, one saved with a full-width blank after it) share
// their lines, and the lines go with the last of them.
TEST_F(CardTest, DeleteTakesTheLinesItsTotalsCountedAndNoOtherCustomersLines) {
    addClient("1001", "甲");
    addClient("1001\u3000", "甲二");
    addClient("1002", "乙");
    addLine("1001", 5);
    addLine("1001\u3000", 6);
    // A blank in front and full-width digits: by its key this is still a line of 1001.
    addLine(" １００１", 7);
    addLine("1002", 8);
    dataInputFm1& card = start();
    ASSERT_EQ(field(card, 8), "甲");
    // 5 + 6 + 7, whatever the spelling. The second card of this number shows the same 18.
    EXPECT_EQ(field(card, 13), "18");
    script.expectMsgBox("确实要删除该记录吗？", vbOK);
    click(card.Command8);
    EXPECT_EQ(db.count("clientTable"), 2);
    // No line goes yet, because 甲二 still counts them.
    EXPECT_EQ(db.count("buyList"), 4);

    ASSERT_EQ(field(card, 8), "甲二");
    EXPECT_EQ(field(card, 13), "18");
    script.expectMsgBox("确实要删除该记录吗？", vbOK);
    click(card.Command8);
    EXPECT_EQ(db.count("clientTable"), 1);
    // With the last customer of the number its three lines go, and the line of 1002 is left.
    EXPECT_EQ(db.count("buyList"), 1);
    EXPECT_EQ(linesOf("1002"), 1);
    EXPECT_EQ(buyRs->RecordCount(), 1);
}

TEST_F(CardTest, DeleteOfTheLastRowShowsTheRowBefore) {
    addClient("1", "甲");
    addClient("2", "乙");
    addClient("3", "丙");
    dataInputFm1& card = start();
    // Goes to the last customer, so there is no row after it to move up.
    click(card.Command1[3]);
    script.expectMsgBox("确实要删除该记录吗？", vbOK);
    click(card.Command8);
    EXPECT_EQ(field(card, 0), "2");
    EXPECT_EQ(card.Text1.Text(), "2/2");
}

TEST_F(CardTest, AFailedDeleteLeavesCustomerAndLines) {
    addClient("1", "甲");
    addClient("2", "乙");
    addLine("1", 5);
    addLine("1", 6);
    addLine("2", 7);
    // The trigger refuses any deletion of a line, so the customer's own deletion must be undone or
    // not happen.
    db.exec("CREATE TRIGGER keep_lines BEFORE DELETE ON buyList BEGIN SELECT RAISE(ABORT, 'lines are locked'); END;");
    dataInputFm1& card = start();
    ASSERT_EQ(field(card, 0), "1");
    {
        // These answers reply OK to each question and keep the texts, because the second message
        // ends with an error text that is checked only in part.
        RecordingAnswers answers(vbOK);
        click(card.Command8);
        // Asserted, since the lines below read both entries.
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_EQ(answers.texts[0], "确实要删除该记录吗？");
        EXPECT_EQ(answers.texts[1].rfind("删除失败，客户资料和购物记录均未删除！", 0), 0u) << answers.texts[1];
        EXPECT_NE(answers.texts[1].find("lines are locked"), std::string::npos) << answers.texts[1];
        EXPECT_EQ(answers.titles[1], "信息提示");
    }
    EXPECT_EQ(clientsNumbered("1"), 1);
    EXPECT_EQ(linesOf("1"), 2);
    EXPECT_EQ(db.count("buyList"), 3);
    // The card shows what the database holds.
    EXPECT_EQ(clientRs->RecordCount(), 2);
    // Both recordsets must show the restored rows, or the card would hide data that is still
    // stored.
    EXPECT_EQ(buyRs->RecordCount(), 3);
    EXPECT_EQ(field(card, 0), "1");
    EXPECT_EQ(card.Text1.Text(), "1/2");
}

TEST_F(CardTest, DeletingInAddingModeIsGuarded) {
    addClient("1", "甲");
    dataInputFm1& card = start();
    click(card.Command3);
    // The buttons of the list side are locked while a customer is entered.
    click(card.Command8);
    click(card.Command7);
    click(card.Command1[2]);
    // No question was queued either: the locked buttons must not even ask.
    EXPECT_EQ(db.count("clientTable"), 1);
    EXPECT_EQ(card.addingMode, 1);
}

// --------------------------------------------------- a quote in a number ----

TEST_F(CardTest, ACustomerNumberWithAQuoteIsFoundSavedAndDeleted) {
    addClient("1", "甲");
    addClient("O'Neil", "奥尼尔");
    addLine("O'Neil", 5);
    addLine("O'Neil", 6);
    addLine("1", 7);
    dataInputFm1& card = start();
    // Its lines were summed at start-up.
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'O''Neil'"), 11);

    // The quote is part of the search text and must not end the filter's own text early.
    type(card.Text2, "O'N");
    click(card.Command2);
    ASSERT_EQ(clientRs->RecordCount(), 1);
    EXPECT_EQ(field(card, 0), "O'Neil");
    type(card.Text3[1], "奥");
    click(card.Command5);
    EXPECT_EQ(clientField("O'Neil", "联系人"), "奥");

    script.expectMsgBox("确实要删除该记录吗？", vbOK);
    click(card.Command8);
    EXPECT_EQ(clientsNumbered("O'Neil"), 0);
    EXPECT_EQ(linesOf("O'Neil"), 0);
    EXPECT_EQ(linesOf("1"), 1);

    // Lifts the query, so that the new customer is entered with the whole table in view.
    click(card.Command4);
    click(card.Command3);
    type(card.Text3[0], "X'1");
    script.expectMsgBox("已保存新记录！");
    click(card.Command5);
    EXPECT_EQ(clientsNumbered("X'1"), 1);
    // This message belongs to the save below, not to the click that opens the entry. It also shows
    // that x'1 and X'1 count as one number.
    script.expectMsgBox("该客户编号已经存在，请重新输入！");
    click(card.Command3);
    type(card.Text3[0], "x'1");
    click(card.Command5);
    EXPECT_EQ(clientsNumbered("X'1"), 1);
    click(card.Command6);
}

// --------------------------------------------------------------- query ----

TEST_F(CardTest, TheQueryMatchesWhatWasTypedLiterally) {
    addClient("1013", "五折", "张三", "0510");
    addClient("2", "50%折扣", "李四", "0520");
    addClient("3", "A_B", "王五", "130");
    addClient("4", "AXB", "赵六", "");
    addClient("5", "星*号", "", "");
    addClient("6", "星号", "", "");
    dataInputFm1& card = start();
    struct Case {
        const char* typed;
        std::vector<std::string> numbers;
    };
    // Customers 4 and 6 are traps: AXB would match if _ stood for any character, and 星号 would
    // match if * did. The search ignores letter case, as a_b finds A_B, and cuts blanks around the
    // typed text.
    const std::vector<Case> cases = {
        {"13", {"1013", "3"}},  // number and telephone
        {"%", {"2"}},
        {"_", {"3"}},
        {"*", {"5"}},
        {"  李四 ", {"2"}},
        {"a_b", {"3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(queried(card, c.typed), c.numbers) << c.typed;
        // The first hit is also the one shown in the fields.
        EXPECT_EQ(field(card, 0), c.numbers.front()) << c.typed;
    }

    // Nothing found: a message, and a second query does nothing.
    click(card.Command4);
    type(card.Text2, "不存在");
    // Just one message is queued, so the second click below must stay silent.
    script.expectMsgBox("查询结果为零！").title("信息提示").buttons(forms::vbOKOnly);
    click(card.Command2);
    EXPECT_EQ(clientRs->RecordCount(), 0);
    EXPECT_EQ(field(card, 0), "");
    click(card.Command2);
    // An empty query does nothing; "全库显示" shows all customers again.
    click(card.Command4);
    // The position box counts all six customers again.
    EXPECT_EQ(card.Text1.Text(), "1/6");
    type(card.Text2, "   ");
    click(card.Command2);
    EXPECT_EQ(clientRs->RecordCount(), 6);
}

TEST_F(CardTest, TheQueryFindsANumberHoweverItIsSpelled) {
    addClient("1001", "甲");
    addClient("1004\xC2\xA0", "乙");  // an older file's no-break space after it
    addClient("\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x97", "丙");  // １００７
    addClient("2001", "丁");
    dataInputFm1& card = start();
    struct Case {
        const char* typed;
        std::vector<std::string> numbers;
    };
    // The expected numbers are given as stored, odd characters included: the query compares by key
    // but does not change what it finds.
    const std::vector<Case> cases = {
        {"１００１", {"1001"}},
        {"1004 ", {"1004\xC2\xA0"}},
        {"1004\xE3\x80\x80", {"1004\xC2\xA0"}},
        {"1007", {"\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x97"}},
        // A part of a number, as typed in full-width mode or as its key.
        {"１００", {"1001", "1004\xC2\xA0", "\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x97"}},
    };
    for (const Case& c : cases) EXPECT_EQ(queried(card, c.typed), c.numbers) << c.typed;
    // The message for an empty result was not shown, so none of the searches came back with
    // nothing.
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(CardTest, AddingClearsTheQueryFilter) {
    addClient("1", "甲");
    addClient("2", "乙");
    dataInputFm1& card = start();
    type(card.Text2, "乙");
    click(card.Command2);
    // The filter has to be in force first, or the checks after the add button would prove nothing.
    ASSERT_EQ(clientRs->RecordCount(), 1);
    click(card.Command3);
    EXPECT_EQ(clientRs->Filter(), "");
    // Both stored customers are back in view; the entry being typed is not a row yet.
    EXPECT_EQ(clientRs->RecordCount(), 2);
    click(card.Command6);
}

// ------------------------------------------------------------ purchase ----

namespace {
// Takes the place of the real purchase form: it has the name the card opens and hides the main
// window, which is all this test looks at.
class StandInPurchaseForm : public forms::Form {
public:
    StandInPurchaseForm() : forms::Form("buyFm1") { setHidesMainWindow(true); }
};
}  // namespace

TEST_F(CardTest, PurchaseHandsTheCurrentCustomerOver) {
    forms::registerForm<StandInPurchaseForm>("buyFm1");
    // The number is stored with blanks around it to show that the purchase form is handed a
    // trimmed one.
    addClient(" 7 ", "甲");
    addClient("8", "乙");
    dataInputFm1& card = start();
    click(card.Command7);
    // The handover goes through this shared variable, which must be set when the form opens.
    EXPECT_EQ(currentClientNo, "7");
    ASSERT_NE(forms::find("buyFm1"), nullptr);
    EXPECT_TRUE(forms::find("buyFm1")->Visible());
    EXPECT_TRUE(mainWindow->isHidden());
    // The card stays as it was.
    EXPECT_EQ(clientRs->AbsolutePosition(), 1);
}

// -------------------------------------------------------------- refresh ----

TEST_F(CardTest, RefreshSkipsOnceAfterADialogClosed) {
    addClient("1", "甲");
    addClient("2", "乙");
    dataInputFm1& card = start();
    click(card.Command3);
    // "Close" marks that a dialog has just been closed. The next refresh uses the mark up by
    // setting "Open" and leaves the entry and its number alone.
    openState = "Close";
    card.Fm_Activate_dataInputFm1();
    EXPECT_EQ(openState, "Open");
    EXPECT_EQ(card.addingMode, 1);
    EXPECT_EQ(field(card, 0), "1001");
    // The next refresh shows the current customer and leaves adding mode.
    card.Fm_Activate_dataInputFm1();
    // With the mark gone, the same call does its full work: it drops the entry and shows the
    // current customer.
    EXPECT_EQ(card.addingMode, 0);
    EXPECT_EQ(field(card, 0), "1");
    EXPECT_EQ(card.Text1.Text(), "1/2");
    click(card.Command6);
}
