// The stocktaking sheet: made from the register or continued, counted in
// the grid, saved and cancelled, cleared, searched and shown whole.
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs17.h"
#include "tests/stock/stock_fixture.h"

using namespace stocktest;

namespace {
// Gives each row as number:stock:count:亏_盈, for example "P2:7.0:6.0:-1". It reads the database and
// not stockCountRs, so edits still pending in the grid do not appear. An empty sheet gives an
// empty list.
std::vector<std::string> sheet(const testsupport::TempDb& db) {
    std::vector<std::string> rows;
    const auto n = db.integer("Select Count(*) From stock_Count_Bank");
    for (std::int64_t i = 0; i < n; ++i) {
        // Four separate queries build one row. The fixed order makes them meet the same row at the
        // same offset, provided the product numbers differ.
        const std::string off = " Order By 产品编号 Limit 1 Offset " + std::to_string(i);
        rows.push_back(db.text("Select 产品编号 From stock_Count_Bank" + off) + ":" +
                       db.text("Select 数量 From stock_Count_Bank" + off) + ":" +
                       db.text("Select 实物数 From stock_Count_Bank" + off) + ":" +
                       db.text("Select 亏_盈 From stock_Count_Bank" + off));
    }
    return rows;
}
}  // namespace

// The OLD row must vanish and both products come in with their present stock and a count of 0.
TEST_F(StockTest, ANewSheetReplacesTheOldOneWithTheProductsOfNow) {
    addProduct({"P1", "一", 4, 1, 2, "2004-03-01"});
    addProduct({"P2", "二", 7, 1, 2, "2003-01-09"});
    db.exec("INSERT INTO stock_Count_Bank (产品编号, 数量, 实物数, 亏_盈) VALUES ('OLD', 1, 5, '盘盈')");
    productRegisterFm1& r = openRegister();
    // The search comes first to show that it does not narrow the sheet: P2 is included although
    // its name is not 一, and productRs ends without a filter.
    r.Text3.setText("一");
    click(r.Command2);
    click(r.Command13);  // no question
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"P1:4.0:0.0:0", "P2:7.0:0.0:0"}));
    EXPECT_EQ(productRs->Filter(), "");
    EXPECT_EQ(mainWindow->activeChildName(), "stock_CountFm1");
    EXPECT_FALSE(r.Visible());
    stock_CountFm1& w = window<stock_CountFm1>();
    EXPECT_EQ(w.Caption(), "库存盘点");
    // The window's dates run from the earliest to the latest product date, whatever the order of
    // entry: P2 of 2003 gives the start and P1 of 2004 the end. The same dates go to journalStart
    // and journalEnd, which the report's header uses.
    EXPECT_EQ(w.Text2.Text(), "2003-1-9");
    EXPECT_EQ(w.Text3.Text(), "2004-3-1");
    EXPECT_EQ(vb::textOf(journalStart), "2003-1-9");
    EXPECT_EQ(journalEnd, "2004-3-1");
    EXPECT_EQ(stockCountRs->AbsolutePosition(), 2);
    // 17 is the code the search and sort windows also receive for this sheet.
    EXPECT_TRUE(scopeCode == vb::Variant(17));
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));  // opened from the register
    EXPECT_EQ(db.count("productTable"), 2);
    // The sheet keeps the columns of its make-table statement, in order.
    std::vector<std::string> names;
    for (int i = 0; i < stockCountRs->FieldCount(); ++i) names.push_back(stockCountRs->Fields(i).Name());
    EXPECT_EQ(names, (std::vector<std::string>{"流水号", "日期", "产品编号", "品名", "数量", "实物数", "亏_盈", "成本",
                                               "计量单位", "规格", "产地", "厂家"}));
}

// With nothing to count, the old sheet is kept as it was and the register stays in view.
TEST_F(StockTest, NoProductsNoSheet) {
    db.exec("INSERT INTO stock_Count_Bank (产品编号, 数量, 实物数, 亏_盈) VALUES ('OLD', 1, 5, '盘盈')");
    productRegisterFm1& r = openRegister();
    click(r.Command13);
    EXPECT_TRUE(r.Visible());
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"OLD:1.0:5.0:盘盈"}));
}

// The view takes the sheet's name. SQLite neither drops a view with DROP TABLE nor creates a table
// under a name in use, so the make-table fails without any trigger.
TEST_F(StockTest, ASheetThatCannotBeRemadeSaysSoAndIsNotShownAsNew) {
    addProduct({"P1", "一", 4});
    db.exec("DROP TABLE stock_Count_Bank");
    db.exec("CREATE VIEW stock_Count_Bank AS SELECT 产品编号, 数量 FROM productTable");
    productRegisterFm1& r = openRegister();
    RecordingAnswers answers;
    click(r.Command13);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.titles[0], "信息提示");
    EXPECT_TRUE(r.Visible());
    EXPECT_EQ(forms::find("stock_CountFm1"), nullptr);
    // The failure must not leave an open recordset that could pass for a new sheet, and the view
    // itself must still be there.
    EXPECT_NE(stockCountRs->State(), ado::adStateOpen);
    EXPECT_EQ(db.text("Select type From sqlite_master Where name = 'stock_Count_Bank'"), "view");
}

// An empty sheet and a missing one are treated alike: the register stays open.
TEST_F(StockTest, ContinuingNeedsASheetWithRows) {
    productRegisterFm1& r = openRegister();
    click(r.Command12);  // the delivered, empty sheet
    EXPECT_TRUE(r.Visible());
    db.exec("DROP TABLE stock_Count_Bank");
    click(r.Command12);  // no sheet at all: no message either
    EXPECT_TRUE(r.Visible());
    EXPECT_NE(stockCountRs->State(), ado::adStateOpen);
}

TEST_F(StockTest, CountsTypedInTheGridAreSavedOrCancelled) {
    addProduct({"P1", "一", 4, 1, 2, "2004-03-01"});
    addProduct({"P2", "二", 7, 1, 2, "2003-01-09"});
    productRegisterFm1& r = openRegister();
    click(r.Command13);
    stock_CountFm1& w = window<stock_CountFm1>();
    // The grid has its columns in the order of the recordset's fields, so a field index also
    // serves as the model's column.
    const int counted = stockCountRs->fieldIndex("实物数");
    const int loss = stockCountRs->fieldIndex("亏_盈");
    QAbstractItemModel* m = w.DataGrid1.model();
    // The grid is ordered by date while sheet() is ordered by number, so P2 is row 0 here but the
    // second entry in the expected lists.
    ASSERT_TRUE(m->setData(m->index(0, counted), "6", Qt::EditRole));  // P2, the earliest
    ASSERT_TRUE(m->setData(m->index(0, loss), "-1", Qt::EditRole));
    click(w.Command2);
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"P1:4.0:0.0:0", "P2:7.0:6.0:-1"}));
    // Row 1 is P1. Command3 drops the typed 9, and the save after it shows that nothing of it was
    // still waiting to be written.
    ASSERT_TRUE(m->setData(m->index(1, counted), "9", Qt::EditRole));
    click(w.Command3);
    EXPECT_EQ(m->index(1, counted).data().toString().toStdString(), "0");
    click(w.Command2);
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"P1:4.0:0.0:0", "P2:7.0:6.0:-1"}));
    // A save the database refuses is reported; the edit stays pending.
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON stock_Count_Bank BEGIN SELECT RAISE(ABORT, '只读'); END;");
    // The trigger blocks updates from here on, so the typed 3 can reach the recordset but not the
    // table.
    ASSERT_TRUE(m->setData(m->index(1, counted), "3", Qt::EditRole));
    RecordingAnswers answers;
    click(w.Command2);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("只读"), std::string::npos);
    // Keeping the edit pending lets the user save again without typing the count anew.
    EXPECT_TRUE(stockCountRs->hasPendingBatch());
    EXPECT_EQ(sheet(db)[0], "P1:4.0:0.0:0");
    // Counting changes the sheet alone; the product's stock stays at 4.
    EXPECT_EQ(db.count("productTable"), 2);
    EXPECT_EQ(stockOf("P1"), 4);
}

TEST_F(StockTest, ClearingTheCountsTouchesOnlyTheRowsFound) {
    addProduct({"P1", "一", 4, 1, 2, "2004-03-01"});
    addProduct({"P2", "二", 7, 1, 2, "2003-01-09"});
    productRegisterFm1& r = openRegister();
    click(r.Command13);
    db.exec("UPDATE stock_Count_Bank SET 实物数 = 5, 亏_盈 = '1'");
    // The counts were set by SQL behind the recordset, so it is reopened to hold the 5s and the
    // window is activated again on it.
    reopen_rs(stockCountRs, "Select * From stock_Count_Bank");
    stock_CountFm1& w = window<stock_CountFm1>();
    w.Fm_Activate_stock_CountFm1();
    stockCountRs->setFilter("产品编号 = 'P1'");  // as the search dialog leaves it
    click(w.Command7);
    // P1 is cleared, while P2, outside the filter, keeps its count of 5.
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"P1:4.0:0.0:0", "P2:7.0:5.0:1"}));
}

// The trigger refuses P2 alone, so the failure comes after P1 has been cleared, and that change
// has to be taken back.
TEST_F(StockTest, ClearingTheCountsClearsAllRowsOrNone) {
    addProduct({"P1", "一", 4, 1, 2, "2004-03-01"});
    addProduct({"P2", "二", 7, 1, 2, "2003-01-09"});
    click(openRegister().Command13);
    db.exec("UPDATE stock_Count_Bank SET 实物数 = 5, 亏_盈 = '1'");
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON stock_Count_Bank WHEN old.产品编号 = 'P2' "
            "BEGIN SELECT RAISE(ABORT, '只读'); END;");
    // The order matters: with P2 first the failure would come before any row was changed, and the
    // test would not show a rollback.
    reopen_rs(stockCountRs, "Select * From stock_Count_Bank Order By 产品编号");
    EXPECT_THROW(stockutil::clearCountRows(dbConnection, *stockCountRs), vb::VbError);
    EXPECT_FALSE(dbConnection.inTransaction());
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"P1:4.0:5.0:1", "P2:7.0:5.0:1"}));
    db.exec("DROP TRIGGER refuse");
    // Opened afresh so that the second run starts at the first row with the stored values, and not
    // where the failed run stopped.
    reopen_rs(stockCountRs, "Select * From stock_Count_Bank Order By 产品编号");
    stockutil::clearCountRows(dbConnection, *stockCountRs);
    // The clearing walks the recordset to its end, so a caller that needs a current row must move
    // back.
    EXPECT_TRUE(stockCountRs->EOF_());
    EXPECT_EQ(sheet(db), (std::vector<std::string>{"P1:4.0:0.0:0", "P2:7.0:0.0:0"}));
}

TEST_F(StockTest, TheSheetFromTheMenuWithItsToolbar) {
    // Probes stand in for the search and sort windows, so the test can see whether they were
    // opened. The journal reports are registered for real because the preview itself is checked.
    for (const char* n : {"searchFm1", "orderFm1"}) registerProbe(n);
    reports::registerJournalReports();
    start();
    choose("count_stock2");  // the delivered sheet is empty
    stock_CountFm1& w = window<stock_CountFm1>();
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(w.Text2.Text(), "0000-0-0");
    // Without rows there is nothing to search or sort, so neither button opens a window. The
    // preview does open, with page 0.
    toolbar(2);
    toolbar(4);
    EXPECT_TRUE(shownWindows().empty());
    toolbar(6);  // an empty preview
    auto* report = forms::find<showprint_rs17>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(reportTitle, "库 存 盘 点");
    EXPECT_EQ(report->Text1[2].Text(), "第 0 页");
    EXPECT_TRUE(mainWindow->isHidden());
    // The preview hides the main window, and leaving it must bring the main window back. settle()
    // lets the events of closing run before the check.
    report->menuItem("exit")->trigger();
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
    // A typed date reaches the report's header.
    w.Text2.setText("2004-1-1");
    // Typing in the field is enough to change journalStart; no button has to be clicked.
    EXPECT_EQ(vb::textOf(journalStart), "2004-1-1");
    w.Text3.setText("2004-12-31");
    EXPECT_EQ(journalEnd, "2004-12-31");
    // With rows: search, sort, and the whole sheet back after a search.
    addProduct({"P1", "乙", 4, 1, 2, "2004-03-01"});
    addProduct({"P2", "甲", 7, 1, 2, "2003-01-09"});
    // The sheet is made by a direct call that the window does not know of, so it is activated
    // again before its toolbar is used.
    stockutil::makeStockCountSheet();
    w.Fm_Activate_stock_CountFm1();
    toolbar(2);
    EXPECT_EQ(searchScope, 17);
    toolbar(4);
    EXPECT_EQ(sortScope, 17);
    // A filter and a foreign scope code are set so that the next button has something to undo: it
    // must bring back both rows, the order by date and code 17.
    stockCountRs->setFilter("产品编号 = 'P1'");
    scopeCode = vb::Variant(std::int16_t(3));
    toolbar(3);
    EXPECT_EQ(stockCountRs->RecordCount(), 2);
    EXPECT_EQ(stockCountRs->Sort(), "日期");
    EXPECT_TRUE(scopeCode == vb::Variant(17));
    EXPECT_EQ(w.Text2.Text(), "2003-1-9");
}

// Unlike the register, the menu opens the window even when the table is gone.
TEST_F(StockTest, TheMenuContinuesAMissingSheetAsAnEmptyOne) {
    db.exec("DROP TABLE stock_Count_Bank");
    start();
    choose("count_stock2");
    stock_CountFm1& w = window<stock_CountFm1>();
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(w.Text3.Text(), "0000-0-0");
    // The buttons must cope with a sheet that has no rows. Nothing is compared here; the test
    // fails if one of the three calls throws.
    click(w.Command7);
    click(w.Command2);
    w.Command1_Click(2);
}

TEST_F(StockTest, TheSheetPrintsWithTheCountTypedInTheGrid) {
    std::string sql = "BEGIN;";
    for (int i = 1; i <= 90; ++i) {
        char no[16];
        // Three digits keep the text order of the numbers the same as their counting order, from
        // P001 to P090.
        std::snprintf(no, sizeof no, "P%03d", i);
        sql += "INSERT INTO productTable (日期, 产品编号, 品名, 数量, 成本, 单价) VALUES ('2004-03-01', '" + std::string(no) +
               "', '品', 5, 1, 2);";
    }
    // One transaction around the 90 inserts spares a commit for each row.
    db.exec(sql + "COMMIT;");
    reports::registerJournalReports();
    auto printer = std::make_shared<draw::RecordingPrinter>();
    // The provider is shared by the whole test program, so it is reset at the end; otherwise later
    // tests would print to this recording printer.
    reports::setPrinterProvider([printer] { return printer; });
    productRegisterFm1& r = openRegister();
    click(r.Command13);
    stock_CountFm1& w = window<stock_CountFm1>();
    w.Text2.setText("2004-1-1");
    w.Text3.setText("2004-3-1");
    QAbstractItemModel* m = w.DataGrid1.model();
    const int counted = stockCountRs->fieldIndex("实物数");
    ASSERT_TRUE(m->setData(m->index(0, counted), "4", Qt::EditRole));  // typed, not saved
    // The 90 products share one date, so sorting by date does not settle which comes first. The
    // number is read from the recordset and compared with the first printed row.
    const std::string first = vb::trimmedText(stockCountRs->cell(0, stockCountRs->fieldIndex("产品编号")));
    w.data_print();
    settle();
    auto* report = forms::find<showprint_rs17>();
    ASSERT_NE(report, nullptr);
    const draw::Recording& rec = report->Picture2.recording();
    const draw::Op* title = rec.findText("库 存 盘 点");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x1, report->charWidth + 115);
    EXPECT_DOUBLE_EQ(title->y1, 10);
    // The header shows the dates typed above and not the date of the products.
    EXPECT_EQ(rec.textAt(20, 20)->text, "时间：2004-1-1/2004-3-1");
    const double tx = report->charWidth + 15;
    // The first row lies one line of the heading's font below 25, where the heading begins.
    const double row1 = 25 + draw::lineHeightMm({"黑体", 10});
    EXPECT_EQ(rec.textAt(tx + 1, row1)->text, "2004-3-1");
    EXPECT_EQ(rec.textAt(tx + 22, row1)->text.toStdString(), first);
    // The print takes its values from the recordset with its pending edits; the table still holds
    // 0 for this row.
    EXPECT_EQ(rec.textAt(tx + 206, row1)->text, "4");  // the count as typed
    EXPECT_EQ(report->Text5.Text(), "40");
    EXPECT_NE(rec.findText(" 第 1 页"), nullptr);
    // 90 rows at 40 to a page make pages of 40, 40 and 10, so two clicks lead from page 1 to the
    // last page.
    report->Command4[2].click();
    report->Command4[2].click();
    EXPECT_EQ(report->Text1[2].Text(), "第 3 页");
    int bars = 0;
    for (const draw::Op& op : report->Picture2.recording().ops)
        if (op.kind == draw::Op::Kind::Text && op.text == "|") ++bars;
    // A page is filled up to 40 lines even when rows run out. With the heading that makes 41 lines
    // of 11 bars, 451 in all.
    EXPECT_EQ(bars, 41 * 11);  // heading, 10 rows and 30 empty boxes
    EXPECT_NE(report->Picture2.recording().findText("P090"), nullptr);
    // The hidden sheet's grid did not move the report off its last row.
    EXPECT_EQ(stockCountRs->AbsolutePosition(), 90);
    report->Command2.click();
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    report->menuItem("exit")->trigger();
    settle();
    // Neither previewing nor printing may save or drop the typed count, so the 4 is still pending
    // and still in the grid.
    EXPECT_TRUE(stockCountRs->hasPendingBatch());
    EXPECT_EQ(m->index(0, counted).data().toString().toStdString(), "4");
    EXPECT_EQ(forms::find("showprint_rs17"), nullptr);
    reports::setPrinterProvider(nullptr);
}
