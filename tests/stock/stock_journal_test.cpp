// The journal windows: the stock-in journal and the journals of returns,
// transfers and scrap, from one table of cases; the stock-in journal's delete.
#include "stock/stock_out_forms.h"
#include "tests/stock/stock_fixture.h"

#include <QMenu>
#include <QMenuBar>

using namespace stocktest;

namespace {

struct JournalCase {
    const char* name;
    const stockout::JournalInfo* info;
    const char* menuItem;
    const char* table;
    const char* periodTable;  // nullptr: the period dialog keeps the whole journal
};

const stockout::JournalInfo& of(stockout::Kind k) { return stockout::kindInfo(k).journal; }

const JournalCase kJournals[] = {
    {"StockIn", &stockout::stockInJournal(), "whole_show_product", "product_Bank", "product_Bank2"},
    {"Return", &of(stockout::Kind::Return), "show_return", "return_Bank", "return_Bank2"},
    {"Transfer", &of(stockout::Kind::Transfer), "show_out_of_Bank", "out_of_Bank", nullptr},
    {"Scrap", &of(stockout::Kind::Scrap), "show_on_use_Bank", "no_use_Bank", "no_use_Bank2"},
};

}  // namespace

class Journal : public StockTest, public ::testing::WithParamInterface<JournalCase> {
protected:
    const stockout::JournalInfo& info() const { return *GetParam().info; }
    void addRow(const std::string& date, const std::string& number, const std::string& name) const {
        db.exec(std::string("INSERT INTO ") + GetParam().table + " (日期, 产品编号, 品名, 数量, 成本) VALUES (" + sq(date) +
                ", " + sq(number) + ", " + sq(name) + ", 1, 1)");
    }
    void seed() const {
        addRow("2004-03-01", "P2", "乙");
        addRow("2003-12-01", "P3", "丙");
        addRow("2004-01-05", "P1", "甲");
    }
    stockout::JournalWindow& open() {
        if (!mainWindow) start();
        choose(GetParam().menuItem);
        auto* w = dynamic_cast<stockout::JournalWindow*>(forms::find(info().form));
        if (!w) throw std::runtime_error("the journal window is not open");
        return *w;
    }
    ado::RecordsetPtr& whole() const { return *info().whole; }
    // What a confirmed period does to this window (the period dialog's side).
    void choosePeriod(const std::string& from, const std::string& to, const std::string& isoFrom,
                      const std::string& isoTo) {
        rangeStart = vb::Variant(from);
        rangeEnd = to;
        if (const char* copy = GetParam().periodTable) {
            db.exec(std::string("DROP TABLE IF EXISTS ") + copy);
            db.exec(std::string("CREATE TABLE ") + copy + " AS SELECT * FROM " + GetParam().table + " WHERE 日期 >= " +
                    sq(isoFrom) + " AND 日期 <= " + sq(isoTo));
            reopen_rs(*info().period, std::string("Select * From ") + copy);
            scopeCode = vb::Variant(std::int16_t(info().periodCode));
        }
        app::refreshWindow(info().form);
    }
};

INSTANTIATE_TEST_SUITE_P(Journals, Journal, ::testing::ValuesIn(kJournals),
                         [](const ::testing::TestParamInfo<JournalCase>& p) { return std::string(p.param.name); });

TEST_P(Journal, AnEmptyJournalOpensWithNoughtsAndPrintsAnEmptyReport) {
    for (const char* n : {"searchFm1", "orderFm1", "timeDefineFm2"}) registerProbe(n);
    stockout::JournalWindow& w = open();
    EXPECT_EQ(w.Caption(), info().caption);
    EXPECT_EQ(mainWindow->activeChildName(), info().form);
    EXPECT_EQ(currentWindowName, info().form);
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, true));
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(w.Text2.Text(), "0000-0-0");
    EXPECT_EQ(w.Text3.Text(), "0000-0-0");
    EXPECT_EQ(vb::textOf(journalStart), "0000-0-0");
    EXPECT_EQ(journalEnd, "0000-0-0");
    EXPECT_TRUE(scopeCode == vb::Variant(info().wholeCode));
    EXPECT_EQ(openState, "Open");
    click(w.Command1[2]);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    toolbar(2);  // 查询
    toolbar(4);  // 顺序排序
    EXPECT_TRUE(shownWindows().empty());
    // Without its report form nothing opens and the main window stays (an
    // earlier test in this program may have registered the real one).
    forms::unregisterForm(info().wholeReport);
    toolbar(6);
    EXPECT_EQ(reportTitle, info().reportTitle);
    EXPECT_TRUE(mainWindow->isVisible());
    // Once it is, it opens on the empty journal too.
    registerProbe(info().wholeReport);
    toolbar(6);
    EXPECT_TRUE(wasShown(info().wholeReport));
    // 统计时间: the whole-journal code first, then the period dialog.
    scopeCode = vb::Variant(std::int16_t(1));
    toolbar(1);
    EXPECT_TRUE(scopeCode == vb::Variant(info().wholeCode));
    EXPECT_TRUE(wasShown("timeDefineFm2"));
}

TEST_P(Journal, AFilledJournalShowsItsFirstAndLastDates) {
    for (const char* n : {"searchFm1", "orderFm1"}) registerProbe(n);
    seed();
    stockout::JournalWindow& w = open();
    EXPECT_EQ(w.Text2.Text(), "2003-12-1");
    EXPECT_EQ(w.Text3.Text(), "2004-3-1");
    EXPECT_EQ(journalEnd, "2004-3-1");
    EXPECT_EQ(w.Text1.Text(), "1/3");  // the position before the date lookup
    EXPECT_EQ(whole()->AbsolutePosition(), 3);
    EXPECT_EQ(whole()->Sort(), "日期");
    EXPECT_FALSE(w.DataGrid1.columnVisible(0));
    EXPECT_FALSE(w.DataGrid1.AllowUpdate());
    click(w.Command1[2]);
    EXPECT_EQ(w.Text1.Text(), "3/3");
    click(w.Command1[1]);
    EXPECT_EQ(w.Text1.Text(), "2/3");
    // A click on a row shows its position.
    clickRow(w.DataGrid1, 0);
    EXPECT_EQ(w.Text1.Text(), "1/3");
    EXPECT_EQ(ado::fieldText(*whole(), "产品编号"), "P3");
    // A typed date reaches the report's header.
    w.Text2.setText("2004-1-1");
    EXPECT_EQ(vb::textOf(journalStart), "2004-1-1");
    // Search and sort go to the dialogs with this window's code.
    toolbar(2);
    EXPECT_EQ(searchScope, info().wholeCode);
    toolbar(4);
    EXPECT_EQ(sortScope, info().wholeCode);
    EXPECT_EQ(sortDirection, 1);
    // 全库显示 drops a search's filter; the refresh sorts by date again.
    whole()->setFilter("产品编号 = 'P1'");
    toolbar(3);
    EXPECT_EQ(whole()->RecordCount(), 3);
    EXPECT_EQ(whole()->Sort(), "日期");
    EXPECT_EQ(w.Text1.Text(), "1/3");
    // The menu item while the window is active: the whole journal again.
    whole()->setFilter("产品编号 = 'P1'");
    choose(GetParam().menuItem);
    EXPECT_EQ(whole()->RecordCount(), 3);
    EXPECT_EQ(forms::find(info().form), &w);
}

TEST_P(Journal, APeriodShowsItsCopyOrTheTransfersStayWhole) {
    registerProbe(info().wholeReport);
    registerProbe(info().periodReport);
    seed();
    stockout::JournalWindow& w = open();
    choosePeriod("2004-1-1", "2004-12-31", "2004-01-01", "2004-12-31");
    if (GetParam().periodTable) {
        EXPECT_TRUE(scopeCode == vb::Variant(info().periodCode));
        EXPECT_EQ(w.DataGrid1.DataSource(), *info().period);
        EXPECT_EQ(w.Text1.Text(), "1/2");
        EXPECT_EQ(w.Text2.Text(), "2004-1-1");
        EXPECT_EQ(w.Text3.Text(), "2004-12-31");
        EXPECT_EQ(journalEnd, "2004-12-31");
        toolbar(6);
        EXPECT_TRUE(wasShown(info().periodReport));
        EXPECT_FALSE(wasShown(info().wholeReport));
        // A period without rows.
        choosePeriod("2001-1-1", "2001-12-31", "2001-01-01", "2001-12-31");
        EXPECT_EQ(w.Text1.Text(), "0/0");
        EXPECT_EQ(w.Text2.Text(), "2001-1-1");
    } else {
        EXPECT_TRUE(scopeCode == vb::Variant(info().wholeCode));
        EXPECT_EQ(w.DataGrid1.DataSource(), whole());
        EXPECT_EQ(w.Text2.Text(), "2003-12-1");
        toolbar(6);
        EXPECT_TRUE(wasShown(info().wholeReport));
    }
}

TEST_F(StockTest, DeletingAStockInRowKeepsTheStock) {
    addProduct({"P1", "甲", 5});
    db.exec("INSERT INTO product_Bank (日期, 产品编号, 品名, 数量) VALUES ('2004-01-05', 'P1', '甲', 5)");
    db.exec("INSERT INTO product_Bank (日期, 产品编号, 品名, 数量) VALUES ('2004-02-05', 'P1', '甲', 3)");
    db.exec("INSERT INTO product_Bank (日期, 产品编号, 品名, 数量) VALUES ('2004-03-05', 'P1', '甲', 2)");
    start();
    choose("whole_show_product");
    auto& w = window<stock_BankFm1>();
    EXPECT_EQ(w.Command7.Caption(), "打印");
    // The last row is current: deleting it makes the new last row current.
    script.expectMsgBox("确实要删除该记录吗？", forms::vbCancel).title("信息提示").buttons(forms::vbOKCancel | forms::vbQuestion);
    click(w.Command6);
    EXPECT_EQ(db.count("product_Bank"), 3);
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    click(w.Command6);
    EXPECT_EQ(db.count("product_Bank"), 2);
    EXPECT_EQ(db.integer("SELECT Count(*) FROM product_Bank WHERE 日期 = '2004-03-05'"), 0);
    EXPECT_EQ(w.Text1.Text(), "2/2");
    EXPECT_EQ(stockOf("P1"), 5);
    EXPECT_EQ(w.Text3.Text(), "2004-3-5");  // the date boxes wait for the next refresh
    // Under a period copy the rows are copies: 删除 does nothing.
    scopeCode = vb::Variant(std::int16_t(16));
    click(w.Command6);
    // A cancelled period dialog leaves code 15 with the copy on screen: nothing either.
    reopen_rs(productBankPeriodRs, "Select * From product_Bank");
    w.Fm_Activate();
    scopeCode = vb::Variant(std::int16_t(15));
    click(w.Command6);
    EXPECT_EQ(db.count("product_Bank"), 2);
    // Back on the journal: down to the only row, then none.
    w.Fm_Activate();
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    click(w.Command6);
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
    click(w.Command6);
    EXPECT_EQ(db.count("product_Bank"), 0);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    click(w.Command6);  // an empty journal: no question
    // 打印 beside the grid is the toolbar's 打印.
    registerProbe("showprint_rs15");
    click(w.Command7);
    EXPECT_TRUE(wasShown("showprint_rs15"));
    EXPECT_EQ(reportTitle, "产 品 入 库 清 单");
}

TEST_P(Journal, TheWholeJournalIsSortedByNameUntilTheRefreshSortsItByDate) {
    seed();
    stockout::JournalWindow& w = open();
    whole()->setFilter("产品编号 = 'P1'");
    w.data_whole_show();
    EXPECT_EQ(whole()->RecordCount(), 3);
    EXPECT_EQ(whole()->Sort(), info().wholeShowSort);
    EXPECT_TRUE(scopeCode == vb::Variant(info().wholeCode));
    w.Fm_Activate();
    EXPECT_EQ(whole()->Sort(), "日期");
}

TEST_F(StockTest, DeletingAStockInRowWorksUnderTheCodeAnotherMenuLeft) {
    addProduct({"P1", "甲", 5});
    for (const char* d : {"2004-01-05", "2004-02-05", "2004-03-05", "2004-04-05", "2004-05-05"})
        db.exec(std::string("INSERT INTO product_Bank (日期, 产品编号, 品名, 数量) VALUES ('") + d + "', 'P1', '甲', 1)");
    start();
    choose("whole_show_product");
    auto& w = window<stock_BankFm1>();
    // The user opens the menu "营销管理" with the mouse and closes it again.
    QMenuBar* bar = mainWindow->menuBar();
    QMenu* menu = mainWindow->menu("data_input");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    settle();
    EXPECT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_EQ(forms::find("stock_BankFm1"), &w);
    // 删除 still deletes the row the grid shows as current: the last one.
    script.expectMsgBox("确实要删除该记录吗？", forms::vbOK).title("信息提示").buttons(forms::vbOKCancel | forms::vbQuestion);
    click(w.Command6);
    EXPECT_EQ(db.count("product_Bank"), 4);
    EXPECT_EQ(db.integer("SELECT Count(*) FROM product_Bank WHERE 日期 = '2004-05-05'"), 0);
    EXPECT_EQ(w.Text1.Text(), "4/4");
    EXPECT_EQ(stockOf("P1"), 5);
    // And under any other code a window may have left, but the period copy's.
    for (int code : {0, 3, 7, 17, 24}) {
        SCOPED_TRACE(code);
        scopeCode = vb::Variant(std::int16_t(code));
        const long before = long(db.count("product_Bank"));
        clickRow(w.DataGrid1, 0);  // the first row, 2004-01-05 on the first pass
        const std::string date = ado::fieldText(*productBankRs, "日期");
        script.expectMsgBox("确实要删除该记录吗？", forms::vbOK);
        click(w.Command6);
        EXPECT_EQ(db.count("product_Bank"), before - 1);
        EXPECT_EQ(db.integer("SELECT Count(*) FROM product_Bank WHERE 日期 = " + sq(vb::isoDate(vb::CDate(vb::Variant(date))))), 0);
        if (db.count("product_Bank") == 0) break;
    }
    EXPECT_EQ(db.count("product_Bank"), 0);
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(stockOf("P1"), 5);
}
