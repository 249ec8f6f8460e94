// Returns, transfers and scrap: the entry window, its quantity dialog and what
// a confirmed stock-out writes, for each kind from one table of cases.
#include "data/schema.h"
#include "stock/stock_out_forms.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/layout_check.h"

#include <QKeyEvent>

using namespace stocktest;
using stockout::Kind;
using stockout::kindInfo;

namespace {

struct KindCase {
    Kind kind;
    const char* menuItem;  // under "非销售出库"
    const char* table;
    const char* registerButton;  // unused by name; for the trace
};
const KindCase kCases[] = {
    {Kind::Return, "no_Sales_stock1", "return_Bank", "退库"},
    {Kind::Transfer, "no_Sales_stock2", "out_of_Bank", "调拨"},
    {Kind::Scrap, "no_Sales_stock3", "no_use_Bank", "报废"},
};

std::string kindName(const ::testing::TestParamInfo<KindCase>& p) {
    switch (p.param.kind) {
    case Kind::Return: return "Return";
    case Kind::Transfer: return "Transfer";
    case Kind::Scrap: return "Scrap";
    }
    return "?";
}

}  // namespace

class StockOut : public StockTest, public ::testing::WithParamInterface<KindCase> {
protected:
    const stockout::KindInfo& kind() const { return kindInfo(GetParam().kind); }
    std::string table() const { return GetParam().table; }

    // Three products: P3 (no stock) earliest, P1, then P2 the latest.
    void seed() {
        addProduct({"P1", "订书机", 20, 2.5, 9, "2004-01-05", "大号", "温州", "得力", "台", "90"});
        addProduct({"P2", "O'Neil 胶水", 7, 4, 6, "2004-03-01", "50%装", "上海", "三友", "瓶", "95"});
        addProduct({"P3", "橡皮", 0, 1, 2, "2003-12-01"});
    }
    stockout::EntryWindow& openEntry() {
        if (!mainWindow) start();
        choose(GetParam().menuItem);
        auto* w = dynamic_cast<stockout::EntryWindow*>(forms::find(kind().entryForm));
        if (!w) throw std::runtime_error("the entry window is not open");
        return *w;
    }
    stockout::QuantityDialog* dialog() const {
        return dynamic_cast<stockout::QuantityDialog*>(forms::find(kind().dialogForm));
    }
    stockout::QuantityDialog& openDialog(stockout::EntryWindow& w) {
        click(w.Command5);
        if (!dialog()) throw std::runtime_error("the dialog is not open");
        return *dialog();
    }
    std::int64_t journal() const { return db.count(table()); }
    std::string journalText(const std::string& field) const {
        return db.text("Select " + field + " From " + table() + " Order By 流水号 Desc Limit 1");
    }
    double journalNumber(const std::string& field) const {
        return db.number("Select " + field + " From " + table() + " Order By 流水号 Desc Limit 1");
    }
    static std::vector<std::string> labels(stockout::EntryWindow& w) {
        return {w.Label7[0].Caption(), w.Label7[1].Caption(), w.Label7[2].Caption()};
    }
    // Confirms the dialog with the question answered OK.
    void confirm(stockout::QuantityDialog& d) {
        script.expectMsgBox(kind().question, forms::vbOK).title("信息提示").buttons(forms::vbOKCancel | forms::vbQuestion);
        click(d.Command1);
    }
    // Types into a box as the user does: focus, the old text selected, the
    // keys of the new one (Delete for none).
    static void typeInto(forms::TextBox& box, const std::string& text) {
        box.SetFocus();
        settle();
        box.selectAll();
        if (text.empty()) QTest::keyClick(&box, Qt::Key_Delete);
        for (const QChar ch : QString::fromStdString(text)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&box, &release);
        }
        settle();
    }
    // Moves productRs to a product as the search, sort or keyboard would.
    static void goTo(const std::string& number) {
        productRs->MoveFirst();
        productRs->Find("产品编号 = '" + number + "'");
    }
};

INSTANTIATE_TEST_SUITE_P(Kinds, StockOut, ::testing::ValuesIn(kCases), kindName);

TEST_P(StockOut, TheEntryWindowShowsTheProductsByDateAndTheLatestInItsPanel) {
    seed();
    stockout::EntryWindow& w = openEntry();
    EXPECT_EQ(w.Caption(), kind().caption);
    EXPECT_EQ(w.Label3.Caption(), kind().caption);
    EXPECT_EQ(w.Command5.Caption(), kind().action);
    EXPECT_EQ(mainWindow->activeChildName(), kind().entryForm);
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, true, true, false}));
    EXPECT_EQ(productRs->Sort(), "日期");
    EXPECT_EQ(w.Text1.Text(), "2003-12-1");
    EXPECT_EQ(w.Text3.Text(), "2004-3-1");
    EXPECT_EQ(vb::textOf(journalStart), "2003-12-1");
    EXPECT_EQ(journalEnd, "2004-3-1");
    EXPECT_EQ(w.Text5.Text(), "1/3");  // the position before the date lookup
    EXPECT_EQ(w.Text2[0].Text(), today());
    EXPECT_EQ(w.Text2[1].Text(), "P2");
    EXPECT_EQ(w.Text2[2].Text(), "O'Neil 胶水");
    EXPECT_EQ(w.Text2[7].Text(), "7");
    EXPECT_EQ(w.Text2[8].Text(), "4");
    EXPECT_EQ(labels(w), (std::vector<std::string>{"7", "0", "7"}));
    EXPECT_FALSE(w.DataGrid1.columnVisible(0));
    EXPECT_FALSE(w.DataGrid1.AllowUpdate());
    EXPECT_TRUE(scopeCode == vb::Variant(3));
    // The date box always shows today.
    w.Text2[0].setText("1999-1-1");
    EXPECT_EQ(w.Text2[0].Text(), today());
    // The record buttons: "<" on the first row stays there and shows the row.
    click(w.Command1[0]);
    EXPECT_EQ(w.Text5.Text(), "1/3");
    EXPECT_EQ(w.Text2[1].Text(), "P3");
    click(w.Command1[1]);
    EXPECT_EQ(w.Text5.Text(), "1/3");
    click(w.Command1[3]);
    click(w.Command1[2]);
    EXPECT_EQ(w.Text5.Text(), "3/3");
    EXPECT_EQ(labels(w), (std::vector<std::string>{"7", "0", "7"}));
}

TEST_P(StockOut, AConfirmedStockOutWritesOneRowAndLowersTheStock) {
    seed();
    stockout::EntryWindow& w = openEntry();
    goTo("P1");
    EXPECT_EQ(labels(w), (std::vector<std::string>{"20", "0", "20"}));
    // What is typed over the panel reaches the journal row.
    w.Text2[2].setText("别的品名");
    w.Text2[8].setText("99");
    stockout::QuantityDialog& d = openDialog(w);
    EXPECT_EQ(d.Caption(), kind().caption);
    EXPECT_EQ(d.Label5[0].Caption(), kind().quantityLabel);
    EXPECT_EQ(d.Label5[1].Caption(), kind().amountLabel);
    EXPECT_EQ(d.Label5[2].Caption(), "说    明");
    EXPECT_EQ(d.Text6[0].Text(), "0");
    EXPECT_EQ(d.Text6[1].Text(), "0");
    d.Text6[0].setText("5箱");
    EXPECT_EQ(d.Text6[1].Text(), "12.5");  // the product's 成本 × q
    EXPECT_EQ(w.Label7[1].Caption(), "-5");
    d.Text6[2].setText("  客户退回  ");
    confirm(d);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(openState, "Close");
    EXPECT_EQ(stockOf("P1"), 15);
    EXPECT_EQ(journal(), 1);
    EXPECT_EQ(journalText("产品编号"), "P1");
    EXPECT_EQ(journalText("品名"), "别的品名");
    EXPECT_EQ(journalText("厂家"), "得力");
    EXPECT_EQ(journalText("计量单位"), "台");
    EXPECT_EQ(journalNumber("成本"), 99);
    EXPECT_EQ(journalNumber("数量"), 5);
    EXPECT_EQ(journalNumber(kind().amountField), 12.5);
    EXPECT_EQ(journalText("说明"), "客户退回");
    EXPECT_EQ(journalText("日期"), vb::isoDate(vb::Today()));
    EXPECT_EQ(labels(w), (std::vector<std::string>{"20", "-5", "15"}));
    EXPECT_EQ(w.Text2[7].Text(), "15");
    EXPECT_EQ(w.Text2[2].Text(), "订书机");  // the panel shows the product again
    EXPECT_EQ(vb::CDbl(productRs->Fields("数量").Value()), 15);
    EXPECT_EQ((*kind().journal.whole)->RecordCount(), 1);
}

TEST_P(StockOut, TheQuantityIsJudgedAgainstTheStock) {
    seed();
    stockout::EntryWindow& w = openEntry();
    goTo("P2");  // 7 in stock
    stockout::QuantityDialog& d = openDialog(w);
    // Above the stock: the limit message, and the quantity becomes the stock.
    script.expectMsgBox(std::string(kind().limitMessage) + "7").title("信息提示").buttons(forms::vbOKOnly);
    d.Text6[0].setText("9");
    EXPECT_EQ(d.Text6[0].Text(), "7");
    EXPECT_EQ(d.Text6[1].Text(), "28");
    // A typed amount stays until the quantity changes.
    d.Text6[1].setText("30");
    for (const char* q : {"0", "", "abc", "0.0", " 0 "}) {
        d.Text6[0].setText(q);
        script.expectMsgBox(kind().zeroMessage).title("信息提示");
        click(d.Command1);
        EXPECT_NE(dialog(), nullptr) << q;
    }
    EXPECT_EQ(journal(), 0);
    d.Text6[0].setText("7");
    d.Text6[1].setText("30");
    // The question answered Cancel: nothing written, the dialog stays.
    script.expectMsgBox(kind().question, forms::vbCancel);
    click(d.Command1);
    EXPECT_EQ(journal(), 0);
    ASSERT_NE(dialog(), nullptr);
    confirm(d);  // quantity = stock
    EXPECT_EQ(stockOf("P2"), 0);
    EXPECT_EQ(journalNumber(kind().amountField), 30);
    // No stock: any quantity is set back to 0 and then refused.
    goTo("P3");
    stockout::QuantityDialog& again = openDialog(w);
    script.expectMsgBox(std::string(kind().limitMessage) + "0");
    again.Text6[0].setText("1");
    EXPECT_EQ(again.Text6[0].Text(), "0");
    script.expectMsgBox(kind().zeroMessage);
    click(again.Command1);
    EXPECT_EQ(journal(), 1);
    EXPECT_EQ(stockOf("P3"), 0);
}

// A negative quantity is a stock-out taken back: the journal keeps it with
// its sign and the stock rises by its size.
TEST_P(StockOut, ANegativeQuantityIsJournalledAndRaisesTheStock) {
    seed();
    stockout::EntryWindow& w = openEntry();
    goTo("P2");  // 7 in stock, 成本 4
    stockout::QuantityDialog& d = openDialog(w);
    d.Text6[0].setText("-3");
    EXPECT_EQ(w.Label7[1].Caption(), "3");  // shown as a rise
    EXPECT_EQ(d.Text6[1].Text(), "-12");
    d.Text6[2].setText("退回冲正");
    confirm(d);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(stockOf("P2"), 10);
    EXPECT_EQ(journal(), 1);
    EXPECT_EQ(journalText("产品编号"), "P2");
    EXPECT_EQ(journalNumber("数量"), -3);
    EXPECT_EQ(journalNumber(kind().amountField), -12);
    EXPECT_EQ(journalText("说明"), "退回冲正");
    EXPECT_EQ(w.Label7[2].Caption(), "10");
    EXPECT_EQ(vb::CDbl(productRs->Fields("数量").Value()), 10);
    // A product without stock takes a negative quantity too.
    goTo("P3");
    stockout::QuantityDialog& again = openDialog(w);
    again.Text6[0].setText("-2.5");
    confirm(again);
    EXPECT_EQ(stockOf("P3"), 2.5);
    EXPECT_EQ(journalNumber("数量"), -2.5);
    EXPECT_EQ(journalNumber(kind().amountField), -2.5);
    EXPECT_EQ(journal(), 2);
}

TEST_P(StockOut, ANegativeStockShowsTheLimitAtOnceAndAnEmptyStockCountsAsNone) {
    addProduct({"N1", "欠货", -3, 2});
    stockout::EntryWindow& w = openEntry();
    script.expectMsgBox(std::string(kind().limitMessage) + "-3");
    stockout::QuantityDialog& d = openDialog(w);
    EXPECT_EQ(d.Text6[0].Text(), "-3");
    EXPECT_EQ(d.Text6[1].Text(), "0");
    EXPECT_EQ(w.Label7[1].Caption(), "3");
    click(d.Command2);
    // Empty 数量 and 成本: the stock counts as 0, the amount as 0.
    db.exec("UPDATE productTable SET 数量 = NULL, 成本 = NULL");
    productRs->Requery();
    productRs->MoveFirst();
    stockout::QuantityDialog& e = openDialog(w);
    script.expectMsgBox(std::string(kind().limitMessage) + "0");
    e.Text6[0].setText("2");
    EXPECT_EQ(e.Text6[0].Text(), "0");
    EXPECT_EQ(e.Text6[1].Text(), "0");
    EXPECT_EQ(journal(), 0);
}

TEST_P(StockOut, TheStoredStockIsJudgedAndChangedWhenConfirming) {
    seed();
    stockout::EntryWindow& w = openEntry();
    goTo("P1");
    stockout::QuantityDialog& d = openDialog(w);
    d.Text6[0].setText("4");
    // Another program changes the stock while the dialog is open.
    db.exec("UPDATE productTable SET 数量 = 30 WHERE 产品编号 = 'P1'");
    confirm(d);
    EXPECT_EQ(stockOf("P1"), 26);  // both changes hold
    EXPECT_EQ(w.Label7[2].Caption(), "26");
    // The stored stock fell below the quantity meanwhile: the limit test
    // runs again on it and nothing is written.
    stockout::QuantityDialog& again = openDialog(w);
    again.Text6[0].setText("10");
    db.exec("UPDATE productTable SET 数量 = 6 WHERE 产品编号 = 'P1'");
    script.expectMsgBox(kind().question, forms::vbOK);
    script.expectMsgBox(std::string(kind().limitMessage) + "6");
    click(again.Command1);
    EXPECT_EQ(stockOf("P1"), 6);
    EXPECT_EQ(journal(), 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(again.Text6[0].Text(), "6");
    EXPECT_EQ(w.Text2[7].Text(), "6");
}

TEST_P(StockOut, AFailedWriteWritesNothingAndKeepsTheDialogOpen) {
    seed();
    stockout::EntryWindow& w = openEntry();
    goTo("P1");
    struct Failure {
        const char* name;
        std::string trigger;
        std::string note;
        const char* said;  // part of the message
    } failures[] = {
        {"stock refused", "CREATE TRIGGER refuse BEFORE UPDATE ON productTable BEGIN SELECT RAISE(ABORT, '库存不能写'); END;",
         "", "库存不能写"},
        {"journal refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON " + table() + " BEGIN SELECT RAISE(ABORT, '日记账不能写'); END;", "",
         "日记账不能写"},
        {"note too long", "", std::string(size_t(data::textSize("说明") + 1), 'x'), ""},
    };
    stockout::QuantityDialog& d = openDialog(w);
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        if (!f.trigger.empty()) db.exec(f.trigger);
        d.Text6[0].setText("3");
        d.Text6[2].setText(f.note);
        RecordingAnswers answers(forms::vbOK);
        click(d.Command1);
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_EQ(answers.texts[0], kind().question);
        EXPECT_NE(answers.texts[1].find(f.said), std::string::npos) << answers.texts[1];
        EXPECT_EQ(answers.titles[1], "信息提示");
        EXPECT_EQ(journal(), 0);
        EXPECT_EQ(stockOf("P1"), 20);
        EXPECT_EQ(vb::CDbl(productRs->Fields("数量").Value()), 20);
        EXPECT_EQ(ado::fieldText(*productRs, "产品编号"), "P1");
        EXPECT_EQ((*kind().journal.whole)->RecordCount(), 0);
        EXPECT_EQ(dialog(), &d);
        EXPECT_FALSE(dbConnection.inTransaction());
        if (!f.trigger.empty()) db.exec("DROP TRIGGER refuse");
    }
    // Once the database takes it again, a retry writes exactly once.
    d.Text6[0].setText("3");
    d.Text6[2].setText("");
    confirm(d);
    EXPECT_EQ(journal(), 1);
    EXPECT_EQ(stockOf("P1"), 17);
}

TEST_P(StockOut, CancellingInAnyWayWritesNothing) {
    seed();
    enum class Way { Cancel, CloseBox, EntryCloses };
    for (Way way : {Way::Cancel, Way::CloseBox, Way::EntryCloses}) {
        SCOPED_TRACE(int(way));
        stockout::EntryWindow& w = openEntry();
        goTo("P1");
        stockout::QuantityDialog& d = openDialog(w);
        d.Text6[0].setText("6");
        openState = "Open";
        if (way == Way::Cancel) click(d.Command2);
        if (way == Way::CloseBox) {
            d.close();
            settle();
        }
        if (way == Way::EntryCloses) {
            choose("show_stock");  // another child window closes the entry window
            EXPECT_EQ(forms::find(kind().entryForm), nullptr);
        } else {
            EXPECT_EQ(w.Label7[1].Caption(), "-6");  // keeps the last change shown
        }
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(openState, "Close");
        EXPECT_EQ(stockOf("P1"), 20);
        EXPECT_EQ(journal(), 0);
    }
}

TEST_P(StockOut, TheStockFallsForTheProductShownWhenConfirming) {
    seed();
    registerProbe("orderFm1");
    enum class Change { Keyboard, Search, Sort };
    double p1 = 20, p2 = 7;
    for (Change how : {Change::Keyboard, Change::Search, Change::Sort}) {
        SCOPED_TRACE(int(how));
        stockout::EntryWindow& w = openEntry();
        goTo("P1");
        stockout::QuantityDialog& d = openDialog(w);
        d.Text6[0].setText("2");
        EXPECT_EQ(d.Text6[1].Text(), "5");
        switch (how) {
        case Change::Keyboard: {
            w.DataGrid1.setFocus();
            QTest::keyClick(&w.DataGrid1, Qt::Key_Down);  // P1 → P2, by date
            settle();
            break;
        }
        case Change::Search:
            w.Text4.setText("胶水");
            click(w.Command2);
            break;
        case Change::Sort:
            productRs->setSort("品名 Desc");  // as the sort dialog leaves it
            goTo("P2");
            break;
        }
        ASSERT_EQ(ado::fieldText(*productRs, "产品编号"), "P2");
        // The panel and the dialog follow the product.
        EXPECT_EQ(w.Text2[1].Text(), "P2");
        EXPECT_EQ(w.Label7[0].Caption(), vb::numText(p2));
        EXPECT_EQ(d.Text6[1].Text(), "8");  // its cost × 2
        EXPECT_EQ(w.Label7[1].Caption(), "-2");
        confirm(d);
        p2 -= 2;
        EXPECT_EQ(journalText("产品编号"), "P2");
        EXPECT_EQ(journalText("品名"), "O'Neil 胶水");
        EXPECT_EQ(stockOf("P2"), p2);
        EXPECT_EQ(stockOf("P1"), p1);
        choose("show_stock");
    }
}

TEST_P(StockOut, TheSearchMatchesTypedTextLiterally) {
    seed();
    addProduct({"P10", "钉子", 3, 1, 1, "2004-02-01"});
    stockout::EntryWindow& w = openEntry();
    struct Case {
        std::string typed;
        long found;
    } cases[] = {
        {"", 4},        // an empty search shows all
        {"  订书机 ", 1},  // blanks around are not searched
        {"'", 1},       // a quote
        {"50%", 1},     // a wildcard matched as itself
        {"%", 1},
        {"P1", 1},      // a product number is matched whole
        {"P", 0},       // part of a number alone finds nothing
        {"三友", 1},
        {"P", 0},
    };
    for (const Case& c : cases) {
        w.Text4.setText(c.typed);
        click(w.Command2);
        EXPECT_EQ(productRs->RecordCount(), c.found) << c.typed;
    }
    // Nothing found: the panel keeps its product and the button opens nothing.
    EXPECT_EQ(w.Text2[1].Text(), "P2");
    click(w.Command5);
    EXPECT_EQ(dialog(), nullptr);
    click(w.Command3);  // 全库显示
    EXPECT_EQ(productRs->RecordCount(), 4);
    EXPECT_TRUE(scopeCode == vb::Variant(3));
    // A filter that cannot be set: each kind's own way of saying so.
    reopen_rs(productRs, "Select 流水号, 日期, 产品编号, 品名, 数量, 成本 From productTable");
    w.Text4.setText("x");
    RecordingAnswers answers;
    click(w.Command2);
    ASSERT_EQ(answers.texts.size(), 1u);
    if (kind().searchShowsError) EXPECT_NE(answers.texts[0], "日期输入错误，请按 2004-2-1 或 2004-11-21 格式输入！");
    else EXPECT_EQ(answers.texts[0], "日期输入错误，请按 2004-2-1 或 2004-11-21 格式输入！");
    EXPECT_EQ(answers.titles[0], "信息提示");
    EXPECT_EQ(productRs->Filter(), "");
}

TEST_P(StockOut, ThePanelKeysMoveAroundTheRing) {
    seed();
    stockout::EntryWindow& w = openEntry();
    w.Show();
    struct Key {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;  // -1: the focus stays
    } keys[] = {
        {10, Qt::Key_Return, Qt::NoModifier, 0},   {3, Qt::Key_Return, Qt::NoModifier, 4},
        {0, Qt::Key_Up, Qt::ControlModifier, 10},  {10, Qt::Key_Down, Qt::ControlModifier, 0},
        {4, Qt::Key_Down, Qt::NoModifier, -1},     {4, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, -1},
    };
    for (const Key& k : keys) {
        w.Text2[k.from].SetFocus();
        settle();
        QTest::keyClick(&w.Text2[k.from], k.key, k.mods);
        settle();
        const int to = k.to < 0 ? k.from : k.to;
        EXPECT_TRUE(w.Text2[to].hasFocus()) << k.from << " → " << to;
    }
}

TEST_P(StockOut, TheOpenersOfTheEntryWindow) {
    // No products: only the returns window opens, empty.
    start();
    choose(GetParam().menuItem);
    stockout::EntryWindow* w = dynamic_cast<stockout::EntryWindow*>(forms::find(kind().entryForm));
    if (GetParam().kind == Kind::Return) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Text5.Text(), "0/0");
        EXPECT_EQ(w->Text1.Text(), "0000-0-0");
        EXPECT_EQ(w->Text2[0].Text(), today());
        EXPECT_EQ(w->Text2[7].Text(), "0");
        EXPECT_EQ(labels(*w), (std::vector<std::string>{"0", "0", "0"}));
        click(w->Command5);
        EXPECT_EQ(dialog(), nullptr);
        click(w->Command1[2]);
        EXPECT_EQ(w->Text5.Text(), "0/0");
    } else {
        EXPECT_EQ(w, nullptr);
    }
    // From the register: the entry window beside it, the register hidden.
    seed();
    productRs->Requery();
    choose("show_stock");
    productRegisterFm1& r = openRegister();
    const std::string before = currentWindowName;
    click(GetParam().kind == Kind::Return ? r.Command14 : GetParam().kind == Kind::Transfer ? r.Command15 : r.Command16);
    ASSERT_NE(forms::find(kind().entryForm), nullptr);
    EXPECT_FALSE(r.Visible());
    EXPECT_EQ(currentWindowName, before);
    EXPECT_EQ((*kind().journal.whole)->State(), ado::adStateOpen);
}

TEST_P(StockOut, TheToolbarSortsTheProductsAndAClosedJournalTakesNothing) {
    registerProbe("orderFm1");
    seed();
    stockout::EntryWindow& w = openEntry();
    EXPECT_TRUE(forms::find(kind().entryForm)->subWindow()->isMaximized());
    toolbar(5);  // 倒序排序
    EXPECT_TRUE(wasShown("orderFm1"));
    EXPECT_EQ(sortScope, 3);
    EXPECT_EQ(sortDirection, 2);
    // 确认 while the journal is closed says nothing and writes nothing.
    stockout::QuantityDialog& d = openDialog(w);
    d.Text6[0].setText("1");
    (*kind().journal.whole)->Close();
    click(d.Command1);
    EXPECT_EQ(dialog(), &d);
    EXPECT_EQ(journal(), 0);
    EXPECT_EQ(stockOf("P2"), 7);
    // A second click of the button brings the same dialog forward, as typed.
    click(w.Command5);
    EXPECT_EQ(dialog(), &d);
    EXPECT_EQ(d.Text6[0].Text(), "1");
}

TEST_P(StockOut, TheJournalRowTakesWhatIsTypedIntoThePanel) {
    seed();
    stockout::EntryWindow& w = openEntry();
    w.Show();
    clickRow(w.DataGrid1, 1);  // P1, by date between P3 and P2
    ASSERT_EQ(w.Text2[1].Text(), "P1");
    struct Typed {
        // boxes 0 to 6 and 8 as typed ("-" leaves a box as it is)
        std::string box[9];
        // what the journal row holds: 日期 is always today, 产品编号 the product
        std::string name, format, origin, maker, unit;
        double cost;
    };
    const Typed cases[] = {
        {{"1999-1-1", "P2", "  新品名  ", "", "北京", " O'Brien ", "箱", "-", "12.5abc"},
         "新品名", "", "北京", "O'Brien", "箱", 12.5},
        {{"-", "-", "50%装", "A4", "-", "-", "-", "-", ""}, "50%装", "A4", "温州", "得力", "台", 0},
        {{"-", "-", "-", "-", "-", "-", "-", "-", "abc"}, "订书机", "大号", "温州", "得力", "台", 0},
        {{"-", "-", "-", "-", "-", "-", "-", "-", " 1 2.5元"}, "订书机", "大号", "温州", "得力", "台", 12.5},
        {{"-", "-", "-", "-", "-", "-", "-", "-", "-3"}, "订书机", "大号", "温州", "得力", "台", -3},
        {{"-", "-", "-", "-", "-", "-", "-", "-", "&H10"}, "订书机", "大号", "温州", "得力", "台", 16},
    };
    double stock = 20;
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.box[8]);
        for (int i : {0, 1, 2, 3, 4, 5, 6, 8})
            if (c.box[i] != "-") typeInto(w.Text2[i], c.box[i]);
        EXPECT_EQ(w.Text2[0].Text(), today());  // the date box keeps today
        stockout::QuantityDialog& d = openDialog(w);
        typeInto(d.Text6[0], "2");
        confirm(d);
        ASSERT_EQ(dialog(), nullptr);
        stock -= 2;
        EXPECT_EQ(journalText("日期"), vb::isoDate(vb::Today()));
        EXPECT_EQ(journalText("产品编号"), "P1");
        EXPECT_EQ(journalText("品名"), c.name);
        EXPECT_EQ(journalText("规格"), c.format);
        EXPECT_EQ(journalText("产地"), c.origin);
        EXPECT_EQ(journalText("厂家"), c.maker);
        EXPECT_EQ(journalText("计量单位"), c.unit);
        EXPECT_EQ(journalNumber("成本"), c.cost);
        EXPECT_EQ(journalNumber("数量"), 2);
        // The stock of the product shown falls, whatever box 1 said.
        EXPECT_EQ(stockOf("P1"), stock);
        EXPECT_EQ(stockOf("P2"), 7);
        // The panel shows the product again, as the next stock-out starts.
        EXPECT_EQ(w.Text2[1].Text(), "P1");
        EXPECT_EQ(w.Text2[2].Text(), "订书机");
    }
    EXPECT_EQ(journal(), long(std::size(cases)));
    // The product row itself is never changed by the panel.
    EXPECT_EQ(db.text("Select 品名 || '/' || 规格 || '/' || 成本 From productTable Where 产品编号 = 'P1'"), "订书机/大号/2.5");
}

TEST_P(StockOut, ATypedValueTheJournalCannotTakeWritesNothing) {
    seed();
    stockout::EntryWindow& w = openEntry();
    w.Show();
    clickRow(w.DataGrid1, 1);  // P1
    const struct {
        const char* name;
        int box;
        std::string typed;
        const char* said;  // part of the description the return window shows
    } cases[] = {
        {"name too long", 2, std::string(size_t(data::textSize("品名") + 1), 'x'), "品名"},
        {"maker too long", 5, std::string(size_t(data::textSize("厂家") + 1), 'y'), "厂家"},
        {"cost beyond a double", 8, "1e999", "溢出"},
    };
    stockout::QuantityDialog& d = openDialog(w);
    typeInto(d.Text6[0], "3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = w.Text2[c.box].Text();
        typeInto(w.Text2[c.box], c.typed);
        RecordingAnswers answers(forms::vbOK);
        click(d.Command1);
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_EQ(answers.texts[0], kind().question);
        if (kind().writeSaysFailure) EXPECT_EQ(answers.texts[1], "输入数据格式错误或数据类型不匹配！");
        else EXPECT_NE(answers.texts[1].find(c.said), std::string::npos) << answers.texts[1];
        EXPECT_EQ(answers.titles[1], "信息提示");
        EXPECT_EQ(journal(), 0);
        EXPECT_EQ(stockOf("P1"), 20);
        EXPECT_EQ((*kind().journal.whole)->RecordCount(), 0);
        EXPECT_FALSE(dbConnection.inTransaction());
        EXPECT_EQ(dialog(), &d);  // the dialog stays for a correction
        typeInto(w.Text2[c.box], before);
    }
    // Corrected, the same dialog writes once.
    confirm(d);
    EXPECT_EQ(journal(), 1);
    EXPECT_EQ(journalText("品名"), "订书机");
    EXPECT_EQ(stockOf("P1"), 17);
}

TEST_P(StockOut, EveryControlIsWholeAtTheWindowsSizeAndAt1024x768) {
    seed();
    stockout::EntryWindow& w = openEntry();
    click(w.Command1[3]);
    ASSERT_EQ(w.Text5.Text(), "3/3");
    for (const QSize size : {QSize(800, 553), QSize(1024, 768)}) {
        testsupport::resizeFormTo(w, size);
        ASSERT_EQ(w.size(), size);
        EXPECT_EQ(testsupport::cutOffControls(w), std::vector<std::string>{}) << size.width() << " x " << size.height();
        w.Text5.setText("1234567/1234567");
        EXPECT_EQ(testsupport::cutOffControls(w), std::vector<std::string>{}) << size.width() << " x " << size.height();
        testsupport::pictureIfAsked(w, std::string(kind().entryForm) + "-" + std::to_string(size.width()));
    }
}
