// The period dialog as a user drives it: choices in the lists, a comparison,
// "确认" or "取消"; results read back from the database and the globals.
#include <gtest/gtest.h>

#include "tests/tools/tools_fixture.h"
#include "tools/timeDefineFm2.h"

namespace {

// One side as the user chooses it: a year, then a quarter, a month, a day.
struct Choice {
    // An empty string means that list is not touched at all. The members are initialised in this
    // order, so {"2004", "5", "", "3"} is the 3rd of May 2004 and {"2004", "", "4", ""} is the
    // fourth quarter of 2004.
    std::string year, month, quarter, day;
};

class PeriodDialog : public toolstest::ToolsTest {
protected:
    // The base set-up comes first because it empties the globals and opens the database the rows
    // go into. One line falls in 2004 and one in 2005, so a period of one year always picks out
    // exactly one order. The rows are written before openShared so that the shared recordsets are
    // opened over them. Loading statisticFm1 records "statisticFm1.load", which is why tests that
    // do not clear the events expect it as their first entry.
    void SetUp() override {
        ToolsTest::SetUp();
        addClient("C1");
        addLine("O1", "C1", "P1", "2004-05-03", 1, 10, 1);
        addLine("O2", "C1", "P1", "2005-11-11", 1, 10, 1);
        openShared();
        toolstest::registerListWindow("statisticFm1");
        forms::load("statisticFm1");
        currentWindowName = "statisticFm1";
    }

    // While the dialog is open this returns the same object again, so a test that needs a new one
    // has to close the dialog by Command1 or Command2 and call settle first.
    timeDefineFm2& dialog() { return shown<timeDefineFm2>("timeDefineFm2"); }

    // The year must be chosen first, since the other three lists answer with a message while no
    // year is known, and the day comes last because it needs a month. The lists serve both sides;
    // which side receives the choice depends on the option button selected at that moment.
    void chooseSide(timeDefineFm2& f, const Choice& c) {
        if (!c.year.empty()) choose(f.Combo1, c.year);
        if (!c.quarter.empty()) choose(f.Combo3, c.quarter);
        if (!c.month.empty()) choose(f.Combo2, c.month);
        if (!c.day.empty()) choose(f.Combo4, c.day);
    }
    // Chooses the start, and for a range the end, then the comparison.
    void drive(timeDefineFm2& f, const Choice& start, forms::OptionButton timeDefineFm2::*comparison,
               const Choice* end = nullptr) {
        // No click on Option1 is needed here: a newly opened dialog already has it selected, so
        // the lists write to the start.
        chooseSide(f, start);
        if (end) {
            // Option2 turns the same four lists over to the end side. The comparison is clicked
            // only after both sides are complete, because under a comparison the lists no longer
            // record what is chosen.
            f.Option2.click();
            chooseSide(f, *end);
        }
        (f.*comparison).click();
    }
};

// The condition each set of choices makes, as the rebuild used it (the
// filter of buyRs is the condition unchanged).
// The dialog's frame as shown: a fixed single border with its close box,
// without minimise and maximise buttons.
TEST_F(PeriodDialog, HasAFixedBorderWithoutMinimiseOrMaximise) {
    timeDefineFm2& f = dialog();
    // An assertion that stops the test, as the next line dereferences the handle.
    ASSERT_NE(f.windowHandle(), nullptr);
    const Qt::WindowFlags flags = f.windowHandle()->flags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
}

TEST_F(PeriodDialog, TheChoicesMakeTheCondition) {
    using F = timeDefineFm2;
    struct Case {
        Choice start;
        // A pointer to member lets the table name an option button before any dialog exists; drive
        // applies it to the dialog opened for that case.
        forms::OptionButton F::*comparison;
        std::optional<Choice> end;
        std::string condition;
        std::string start_shown, end_shown;  // Text1 and Text2 as chosen
        std::string rangeStart, rangeEnd;
    };
    // Option3 asks for what comes after a month, quarter or year, so it starts at the first day of
    // the next one: December 2004 gives >= 2005-1-1. With a single day it starts at that day
    // itself. Option4 stops before the first day of the period, Option5 stays within it, and
    // Option6 runs from the first day of the start to the last day of the end. Quarter 4 begins in
    // month 10 and ends before the 1st of January of the next year. Months and quarters are closed
    // with "<" the next first day, years and single days with "<=".
    const Case cases[] = {
        {{"2004", "5", "", "3"}, &F::Option3, {}, "日期 >= #2004-5-3#", "2004-5-3", "", "2004-5-3", ""},
        {{"2004", "5", "", "3"}, &F::Option4, {}, "日期 < #2004-5-3#", "2004-5-3", "", "2004-5-3", ""},
        {{"2004", "5", "", "3"}, &F::Option5, {}, "日期 = #2004-5-3#", "2004-5-3", "", "2004-5-3", ""},
        {{"2004", "12", "", ""}, &F::Option5, {}, "日期 >= #2004-12-1# And 日期 < #2005-1-1#", "2004-12", "",
         "2004-12", ""},
        {{"2004", "12", "", ""}, &F::Option3, {}, "日期 >= #2005-1-1#", "2004-12", "", "2004-12", ""},
        {{"2004", "5", "", ""}, &F::Option3, {}, "日期 >= #2004-6-1#", "2004-5", "", "2004-5", ""},
        {{"2004", "5", "", ""}, &F::Option4, {}, "日期 < #2004-5-1#", "2004-5", "", "2004-5", ""},
        {{"2004", "", "4", ""}, &F::Option5, {}, "日期 >= #2004-10-1# And 日期 < #2005-1-1#", "2004年4季度", "",
         "2004-4季度", ""},
        {{"2004", "", "1", ""}, &F::Option4, {}, "日期 < #2004-1-1#", "2004年1季度", "", "2004-1季度", ""},
        {{"2004", "", "2", ""}, &F::Option3, {}, "日期 >= #2004-7-1#", "2004年2季度", "", "2004-2季度", ""},
        {{"2004", "", "4", ""}, &F::Option3, {}, "日期 >= #2005-1-1#", "2004年4季度", "", "2004-4季度", ""},
        {{"2004", "", "", ""}, &F::Option5, {}, "日期 >= #2004-1-1# And 日期 <= #2004-12-31#", "2004", "", "2004", ""},
        {{"2004", "", "", ""}, &F::Option3, {}, "日期 >= #2005-1-1#", "2004", "", "2004", ""},
        {{"2004", "", "", ""}, &F::Option4, {}, "日期 < #2004-1-1#", "2004", "", "2004", ""},
        {{"2004", "3", "", ""}, &F::Option6, Choice{"2005", "", "", ""},
         "(日期 >= #2004-3-1#) And (日期 <= #2005-12-31#)", "2004-3", "2005", "2004-3", "2005"},
        {{"2004", "", "2", ""}, &F::Option6, Choice{"2005", "", "3", ""},
         "(日期 >= #2004-4-1#) And (日期 < #2005-10-1#)", "2004年2季度", "2005年3季度", "2004-2季度", "2005-3季度"},
        {{"2004", "", "2", ""}, &F::Option6, Choice{"2004", "", "4", ""},
         "(日期 >= #2004-4-1#) And (日期 < #2005-1-1#)", "2004年2季度", "2004年4季度", "2004-2季度", "2004-4季度"},
        {{"2004", "7", "", ""}, &F::Option6, Choice{"2005", "2", "", "28"},
         "(日期 >= #2004-7-1#) And (日期 <= #2005-2-28#)", "2004-7", "2005-2-28", "2004-7", "2005-2-28"},
        {{"2004", "", "3", ""}, &F::Option6, Choice{"2005", "2", "", ""},
         "(日期 >= #2004-7-1#) And (日期 < #2005-3-1#)", "2004年3季度", "2005-2", "2004-3季度", "2005-2"},
        {{"2004", "5", "", "3"}, &F::Option6, Choice{"2004", "12", "", ""},
         "(日期 >= #2004-5-3#) And (日期 < #2005-1-1#)", "2004-5-3", "2004-12", "2004-5-3", "2004-12"},
    };
    for (const Case& c : cases) {
        timeDefineFm2& f = dialog();
        // A case without an end passes a null pointer, and drive then leaves the end side alone.
        drive(f, c.start, c.comparison, c.end ? &*c.end : nullptr);
        // The texts are read before the confirmation, because the dialog is closed by it and f
        // must not be used afterwards. A quarter is written in two ways: the box shows "2004年4季度"
        // while the global holds "2004-4季度".
        EXPECT_EQ(f.Text1.Text(), c.start_shown) << c.condition;
        EXPECT_EQ(f.Text2.Text(), c.end_shown) << c.condition;
        EXPECT_EQ(vb::textOf(rangeStart), c.rangeStart) << c.condition;
        EXPECT_EQ(rangeEnd, c.rangeEnd) << c.condition;
        f.Command1.click();
        EXPECT_FALSE(loaded("timeDefineFm2")) << c.condition;
        EXPECT_EQ(buyRs->Filter(), c.condition);
        EXPECT_EQ(productRs->Filter(), c.condition);
        // Lets the closed dialog's deferred deletion run, so that the next case starts with a
        // dialog of its own.
        settle();
    }
}

TEST_F(PeriodDialog, ConfirmRebuildsSwitchesTheCodeAndRefreshesTheCurrentWindow) {
    scopeCode = vb::Variant(std::int16_t(1));  // as statisticFm1.Time_AA leaves it
    timeDefineFm2& f = dialog();
    drive(f, {"2004", "", "", ""}, &timeDefineFm2::Option5);
    f.Command1.click();
    // The number after "@" is the scopeCode at the time of the refresh. Seeing 7 and not 1 proves
    // that the code is switched before the window is refreshed.
    EXPECT_EQ(toolstest::events(), (std::vector<std::string>{"statisticFm1.load", "statisticFm1.refresh@7"}));
    // O2 is dated 2005, so only O1 may reach the period's table.
    EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "O1");
    EXPECT_EQ(db.count("clientTable2"), 1);
    EXPECT_EQ(vb::textOf(savedClientScope), "7");
    EXPECT_EQ(vb::textOf(rangeStart), "2004");
    EXPECT_FALSE(loaded("timeDefineFm2"));
}

// Customers whose lines of the period spell their numbers otherwise are the
// period's customers, with the totals of those lines.
TEST_F(PeriodDialog, ThePeriodsCustomersAreThoseItsLinesNameHoweverSpelled) {
    // The stored number is full-width with a trailing space, while its line below says "c2" with a
    // tab; the other pair differs in case and has a leading ideographic space. The match therefore
    // has to ignore width, case and surrounding blanks.
    addClient("Ｃ２ ");
    addClient("c3");
    addClient("C4");
    addLine("O3", "c2\t", "P1", "2004-06-01", 2, 30, 1);
    addLine("O4", "\u3000C3", "P1", "2004-07-01", 1, 40, 1);
    addLine("O5", "C4", "P1", "2005-07-01", 1, 50, 1);  // outside the period
    // SetUp opened the shared recordsets before these rows were written, so they are opened again.
    openShared();
    scopeCode = vb::Variant(std::int16_t(1));
    timeDefineFm2& f = dialog();
    drive(f, {"2004", "", "", ""}, &timeDefineFm2::Option5);
    f.Command1.click();
    // The inner query fixes the order of the joined numbers. They are expected as clientTable
    // spells them, not as the purchase lines do.
    EXPECT_EQ(db.text("Select Group_Concat(客户编号, '|') From (Select 客户编号 From clientTable2 Order By 流水号)"),
              "C1|Ｃ２ |c3");
    // addClient stores 0 as the total, so 30 can only come from what O3 paid within the period.
    EXPECT_EQ(db.number("Select 消费合计 From clientTable2 Where 客户编号 = 'Ｃ２ '"), 30);
    EXPECT_EQ(db.number("Select 购买数 From clientTable2 Where 客户编号 = 'c3'"), 1);
}

TEST_F(PeriodDialog, MissingChoicesAreAskedForAndTheDialogStaysOpen) {
    // Nothing chosen: nothing happens and nothing is asked.
    timeDefineFm2& f = dialog();
    // With a comparison but no start, confirming returns silently and leaves the dialog open.
    f.Option5.click();
    f.Command1.click();
    EXPECT_TRUE(loaded("timeDefineFm2"));

    // A month, a quarter or a day before a year.
    f.Option1.click();
    // Option5 was still selected from the step before, and under a comparison the lists record
    // nothing, hence the return to Option1 first. Each expected message is announced before the
    // gesture, since the box appears while the gesture is being handled.
    script.expectMsgBox("请选择年份！").title("信息提示").buttons(forms::vbOKOnly + forms::vbInformation);
    choose(f.Combo2, "5");
    script.expectMsgBox("请选择年份！").title("信息提示");
    choose(f.Combo3, "2");
    script.expectMsgBox("请选择年份！").title("信息提示");
    choose(f.Combo4, "3");
    EXPECT_EQ(vb::textOf(rangeStart), "");
    // A day before a month.
    choose(f.Combo1, "2004");
    script.expectMsgBox("请选择月份！").title("信息提示");
    choose(f.Combo4, "3");
    // The refused day leaves the year that was already chosen intact.
    EXPECT_EQ(vb::textOf(rangeStart), "2004");
    EXPECT_EQ(vb::textOf(startDay), "");

    // A start but no comparison.
    script.expectMsgBox("请选择比较范围！").title("信息提示");
    f.Command1.click();
    // A range without an end.
    f.Option6.click();
    script.expectMsgBox("请输入第二个比较时间！").title("信息提示");
    f.Command1.click();
    script.verify();
    EXPECT_TRUE(loaded("timeDefineFm2"));
    // The period's customer table does not exist yet, which shows that none of these confirmations
    // got as far as the rebuild.
    EXPECT_FALSE(dbConnection.tableExists("clientTable2"));
    EXPECT_EQ(buyRs->Filter(), "");
    EXPECT_EQ(toolstest::events(), std::vector<std::string>{"statisticFm1.load"});
}

// Choices that make no real period are refused before anything is dropped.
TEST_F(PeriodDialog, ImpossibleDatesAndEndsWithoutTheirOwnYearAreRefused) {
    // A marker row that belongs to no period: if a refused confirmation dropped or refilled
    // buyList2, it would be gone.
    db.exec("Insert Into buyList2 (订单号, 客户编号) Values ('CART', 'C1')");
    struct Case {
        const char* what;
        Choice start;
        forms::OptionButton timeDefineFm2::*comparison;
        std::optional<Choice> end;
        const char* message;
    };
    // 2004 is a leap year, so its February ends on the 29th and the 30th is refused; in 2005 the
    // 29th is already too late.
    const Case cases[] = {
        {"2004-2-30", {"2004", "2", "", "30"}, &timeDefineFm2::Option5, {}, "该日期不存在！"},
        {"2005-2-29", {"2005", "2", "", "29"}, &timeDefineFm2::Option3, {}, "该日期不存在！"},
        {"an end day 2005-2-29", {"2004", "2", "", ""}, &timeDefineFm2::Option6, Choice{"2005", "2", "", "29"},
         "该日期不存在！"},
        // The end's lists check the start's year: an end month alone has no year.
        {"an end month without a year", {"2004", "", "", ""}, &timeDefineFm2::Option6, Choice{"", "5", "", ""},
         "请选择终止年份！"},
        {"an end quarter without a year", {"2004", "", "", ""}, &timeDefineFm2::Option6, Choice{"", "", "3", ""},
         "请选择终止年份！"},
        // ... and its day checks the start's month: an end day alone has no month.
        {"an end day without a month", {"2004", "5", "", ""}, &timeDefineFm2::Option6, Choice{"2005", "", "", "3"},
         "请选择终止月份！"},
    };
    for (const Case& c : cases) {
        timeDefineFm2& f = dialog();
        drive(f, c.start, c.comparison, c.end ? &*c.end : nullptr);
        // Announced only after drive, because the choices themselves pass without a message; these
        // checks are made on confirming.
        script.expectMsgBox(c.message).title("信息提示");
        f.Command1.click();
        script.verify();
        EXPECT_TRUE(loaded("timeDefineFm2")) << c.what;
        EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "CART") << c.what;
        EXPECT_EQ(buyRs->Filter(), "") << c.what;
        EXPECT_EQ(vb::textOf(scopeCode), "1") << c.what;
        // The refused dialog is still open. Without cancelling it, the next case would get the
        // same dialog with the old choices in it.
        f.Command2.click();
        settle();
    }
    EXPECT_EQ(toolstest::events(), std::vector<std::string>{"statisticFm1.load"});
}

// The counterpart of the refusals above: an end may lack a month as long as it has its own year.
TEST_F(PeriodDialog, YearOnlyAndQuarterEndsStayAllowed) {
    for (const Choice& end : {Choice{"2005", "", "", ""}, Choice{"2005", "", "4", ""}}) {
        timeDefineFm2& f = dialog();
        drive(f, {"2004", "5", "", ""}, &timeDefineFm2::Option6, &end);
        f.Command1.click();
        EXPECT_FALSE(loaded("timeDefineFm2"));
        // Both ends reach to the last day of 2005, so from 2004-5-1 on they take in O1 of
        // 2004-05-03 and O2 of 2005-11-11.
        EXPECT_EQ(db.count("buyList2"), 2);
        settle();
    }
}

TEST_F(PeriodDialog, TheListsAndTheSidesAsChosen) {
    addLine("O3", "C1", "P1", "2003-01-01", 1, 10, 1);
    addLine("O4", "C1", "P1", "", 1, 10, 1);  // a line without a date
    timeDefineFm2& f = dialog();
    // Each year appears once, in ascending order. The leading empty entry comes from the line
    // without a date; with only dated lines there is none.
    EXPECT_EQ(entries(f.Combo1), (std::vector<std::string>{"", "2003", "2004", "2005"}));
    EXPECT_EQ(f.Combo2.ListCount(), 12);
    EXPECT_EQ(f.Combo3.ListCount(), 4);
    // The day list offers 31 entries before any month is chosen, so a day that its month lacks can
    // be picked.
    EXPECT_EQ(f.Combo4.ListCount(), 31);
    EXPECT_TRUE(f.Option1.Value());
    EXPECT_TRUE(f.Text1.Locked());

    // The empty year leaves the start empty.
    choose(f.Combo1, "");
    EXPECT_EQ(vb::textOf(rangeStart), "");
    // A quarter, then the year again: a plain year.
    choose(f.Combo1, "2004");
    choose(f.Combo3, "2");
    EXPECT_EQ(f.Text1.Text(), "2004年2季度");
    EXPECT_EQ(vb::textOf(startIsQuarter), "1");
    // A day under a quarter is ignored, without a message.
    choose(f.Combo2, "5");
    choose(f.Combo3, "2");
    choose(f.Combo4, "9");
    // The quarter chosen last has replaced month 5, and the 9 has left no trace in the range.
    EXPECT_EQ(vb::textOf(rangeStart), "2004-2季度");
    choose(f.Combo1, "2004");
    // Choosing a year, even the same one, starts the side afresh: the quarter and its flag are
    // reset along with the lists.
    EXPECT_EQ(vb::textOf(startIsQuarter), "0");
    EXPECT_EQ(vb::textOf(startQuarter), "");
    EXPECT_EQ(f.Combo2.currentIndex(), -1);  // the lower lists are emptied
    EXPECT_EQ(f.Combo3.currentIndex(), -1);
    // The day 3 and then the day 4.
    choose(f.Combo2, "5");
    choose(f.Combo4, "3");
    choose(f.Combo4, "4");
    // The second day replaces the first and is not appended to it: 2004-5-4, not 2004-5-3-4.
    EXPECT_EQ(f.Text1.Text(), "2004-5-4");
    EXPECT_EQ(vb::textOf(rangeStart), "2004-5-4");

    // The end side: its box, its range text; a day under an end quarter is ignored.
    f.Option2.click();
    // Changing sides empties the lists without touching the start already recorded.
    EXPECT_EQ(f.Combo1.currentIndex(), -1);
    choose(f.Combo1, "2005");
    choose(f.Combo3, "3");
    choose(f.Combo4, "1");
    EXPECT_EQ(f.Text2.Text(), "2005年3季度");
    EXPECT_EQ(rangeEnd, "2005-3季度");
    EXPECT_EQ(endDay, "");
    // The start stays as chosen.
    EXPECT_EQ(vb::textOf(rangeStart), "2004-5-4");

    // The comparison rows show the sides; the lists then record nothing.
    f.Option3.click();
    EXPECT_EQ(f.Label2[0].Caption(), "2004-5-4");
    f.Option6.click();
    EXPECT_EQ(f.Label3.Caption(), "2004-5-4");
    EXPECT_EQ(f.Label5.Caption(), "2005年3季度");
    // Option6 is selected at this point, so the choice of 2003 must change neither side.
    choose(f.Combo1, "2003");
    EXPECT_EQ(vb::textOf(rangeStart), "2004-5-4");
    EXPECT_EQ(rangeEnd, "2005-3季度");
    EXPECT_EQ(vb::textOf(startYear), "2004");
    EXPECT_EQ(vb::textOf(endYear), "2005");
}

TEST_F(PeriodDialog, ShowingItAgainBringsTheOpenDialogForward) {
    timeDefineFm2& f = dialog();
    choose(f.Combo1, "2004");
    timeDefineFm2& again = dialog();
    EXPECT_EQ(&again, &f);
    // Two years, 2004 and 2005: the lists are not filled a second time, and the choice made before
    // is still there.
    EXPECT_EQ(f.Combo1.ListCount(), 2);
    EXPECT_EQ(vb::textOf(rangeStart), "2004");
}

TEST_F(PeriodDialog, CancelClearsTheTextsAndChangesNothingElse) {
    scopeCode = vb::Variant(std::int16_t(1));
    // A period is confirmed first, so that there is an earlier result which the cancelled dialog
    // could damage.
    timeDefineFm2& first = dialog();
    drive(first, {"2004", "", "", ""}, &timeDefineFm2::Option5);
    first.Command1.click();
    settle();
    // Keeping the pointer allows a check for identity below: even an equal recordset opened anew
    // would count as a change.
    const ado::RecordsetPtr clients = clientPeriodRs;
    toolstest::events().clear();

    // The first confirmation changed the code. A value set by hand here shows whether cancelling
    // alters or restores it.
    scopeCode = vb::Variant(std::int16_t(2));
    timeDefineFm2& f = dialog();
    drive(f, {"2005", "", "", ""}, &timeDefineFm2::Option5);
    f.Command2.click();
    EXPECT_FALSE(loaded("timeDefineFm2"));
    EXPECT_EQ(vb::textOf(rangeStart), "");
    EXPECT_EQ(rangeEnd, "");
    EXPECT_EQ(vb::textOf(scopeCode), "2");
    EXPECT_EQ(clientPeriodRs, clients);
    // The cancelled choice was 2005, which would have put O2 here.
    EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "O1");
    EXPECT_TRUE(toolstest::events().empty());
}

TEST_F(PeriodDialog, AFailedRebuildSaysSoAndKeepsThePreviousPeriod) {
    timeDefineFm2& first = dialog();
    drive(first, {"2004", "", "", ""}, &timeDefineFm2::Option5);
    first.Command1.click();
    settle();
    // What the first, successful period left behind; the failed one must leave exactly this in
    // place.
    const std::string condition = buyRs->Filter();
    const ado::RecordsetPtr lines = buyPeriodRs;
    toolstest::events().clear();

    // The rebuild needs this table, so dropping it makes the second confirmation fail in the
    // database.
    db.exec("Drop Table return_Bank");
    scopeCode = vb::Variant(std::int16_t(2));
    timeDefineFm2& f = dialog();
    drive(f, {"2005", "", "", ""}, &timeDefineFm2::Option5);
    {
        // The end of the message is the database's own wording, so it cannot be announced word for
        // word. The message is collected and only its fixed beginning is compared.
        toolstest::AnyMessages messages;
        f.Command1.click();
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].rfind("时间段数据生成失败，原数据未改变！\n", 0), 0u) << messages.texts[0];
        // Longer than the fixed part, which means that a reason follows the line break.
        EXPECT_GT(messages.texts[0].size(), std::string("时间段数据生成失败，原数据未改变！\n").size());
        EXPECT_EQ(messages.titles[0], "信息提示");
    }
    EXPECT_TRUE(loaded("timeDefineFm2"));
    EXPECT_TRUE(toolstest::events().empty());  // the failed period is never shown
    EXPECT_EQ(vb::textOf(scopeCode), "2");
    EXPECT_EQ(buyRs->Filter(), condition);
    EXPECT_EQ(buyPeriodRs, lines);
    // The rows of the 2004 period are still there, although the rebuild for 2005 had been started.
    EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "O1");
}

// A list window whose refresh fails, under a real window's name.
class FailingListWindow : public forms::Form, public app::DataWindow {
public:
    explicit FailingListWindow(std::string name) : forms::Form(std::move(name), forms::FormKind::TopLevel) {}
    // The text of this error is what the user is expected to see in the message box.
    void refresh() override { throw vb::VbError(vb::err::BofOrEof, "刷新失败：没有当前记录"); }
};

TEST_F(PeriodDialog, ARefreshThatFailsIsShownAndThePeriodStands) {
    // The name has to be one that search_display knows, and the window has to be loaded, or its
    // refresh would not be reached.
    forms::registerForm("userInfoFm1", [] { return new FailingListWindow("userInfoFm1"); });
    forms::load("userInfoFm1");
    currentWindowName = "userInfoFm1";
    timeDefineFm2& f = dialog();
    drive(f, {"2004", "", "", ""}, &timeDefineFm2::Option5);
    script.expectMsgBox("刷新失败：没有当前记录").title("信息提示");
    f.Command1.click();
    settle();
    script.verify();
    // In contrast to a failed rebuild, a failed refresh comes after the period is complete: the
    // dialog closes, and the codes, the rows and the range text keep their new values.
    EXPECT_FALSE(loaded("timeDefineFm2"));
    EXPECT_EQ(vb::textOf(scopeCode), "7");
    EXPECT_EQ(vb::textOf(savedClientScope), "7");
    EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "O1");
    EXPECT_EQ(vb::textOf(rangeStart), "2004");
}

TEST_F(PeriodDialog, SearchDisplayRefreshesTheNineWindowsOfAPeriodOnly) {
    const char* periodWindows[] = {"userInfoFm1",  "stock_BankFm1",   "statisticFm2",
                                   "stockFm1",     "statisticFm1",    "statisticFm3",
                                   "stock_ReturnFm2", "stock_out_of_BankFm2", "stock_no_use_BankFm2"};
    for (const char* name : periodWindows) {
        toolstest::registerListWindow(name);
        forms::load(name);
    }
    toolstest::registerListWindow("maintainFm2");
    forms::load("maintainFm2");
    timeDefineFm2& f = dialog();
    // Loading the windows has recorded events of its own; only the refreshes are to be compared.
    toolstest::events().clear();
    for (const char* name : periodWindows) {
        currentWindowName = name;
        // Called directly, without confirming a period, so the code is still the 1 from the set-up
        // and each entry ends in "@1".
        f.search_display();
    }
    currentWindowName = "maintainFm2";  // loaded, but no window of a period
    f.search_display();
    // The window statisticFm1 is loaded, so only the capital S keeps it from being refreshed once
    // more.
    currentWindowName = "StatisticFm1";  // names compare exactly
    f.search_display();
    std::vector<std::string> expected;
    for (const char* name : periodWindows) expected.push_back(std::string(name) + ".refresh@1");
    EXPECT_EQ(toolstest::events(), expected);
}

TEST_F(PeriodDialog, AWindowThatIsNotLoadedIsNotLoadedByTheRefresh) {
    // Registered but deliberately not loaded, so that a refresh which loaded the window by its
    // name would be noticed.
    toolstest::registerListWindow("stockFm1");
    currentWindowName = "stockFm1";
    scopeCode = vb::Variant(std::int16_t(3));
    timeDefineFm2& f = dialog();
    drive(f, {"2004", "", "", ""}, &timeDefineFm2::Option5);
    f.Command1.click();
    EXPECT_FALSE(loaded("stockFm1"));
    // The period is made even though there is no window to refresh. From stockFm1 the code goes
    // from 3 to 4 and is kept in savedStockScope, whereas from statisticFm1 it goes from 1 to 7
    // and is kept in savedClientScope.
    EXPECT_EQ(vb::textOf(scopeCode), "4");
    EXPECT_EQ(vb::textOf(savedStockScope), "4");
}

}  // namespace
