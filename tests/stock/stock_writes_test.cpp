// The stock writes below the windows: a stock movement with its journal row,
// a new product with its journal row and counter, the stocktaking sheet made
// afresh. Each is all or nothing, and stock is changed from what is stored.
#include "data/schema.h"
#include "tests/stock/stock_fixture.h"

using namespace stocktest;
using stockutil::RowValues;

namespace {

// A stock-in journal row for the product on the current row of productRs.
RowValues bankRow(double quantity) {
    // Copies by field name from the row productRs stands on, so the caller must place it first.
    // The values are those productRs has read, which may lag behind the table. The quantity is
    // left to the caller, since 数量 of the product is its stock and not the amount moved.
    RowValues row;
    for (const char* f : {"产品编号", "品名", "规格", "产地", "厂家", "计量单位", "成本", "折扣", "单价"})
        row.emplace_back(f, productRs->Fields(f).Value());
    row.emplace_back("日期", vb::Variant::date(vb::Today()));
    row.emplace_back("数量", vb::Variant(quantity));
    return row;
}

// Reads the stock productRs holds, with no new query. The tests compare it with stockOf to tell
// what the list shows from what is stored.
double shownStock() { return vb::CDbl(productRs->Fields("数量").Value()); }

}  // namespace

// Begins each test with two products, both journals open and empty, and productRs on P1 with a
// stock of 5.
class StockWrites : public StockTest {
protected:
    void SetUp() override {
        // The products go in before start(), because rows added afterwards reach an open productRs
        // through a Requery.
        StockTest::SetUp();
        addProduct({"P1", "订书机", 5, 12});
        addProduct({"P2", "胶水", 8, 3});
        start();
        reopen_rs(productBankRs, "Select * From product_Bank");
        reopen_rs(returnRs, "Select * From return_Bank");
        // bankRow, shownStock and moveStock work on the current row, so without this step the
        // figures below could belong to P2.
        productRs->MoveFirst();  // P1
    }
};

// The sum must start from the stored 50: 50 + 3 = 53. Starting from the 5 in productRs would give
// 8 and lose the other program's change.
TEST_F(StockWrites, AMovementWritesItsJournalRowAndChangesTheStoredStock) {
    // Another program changed the stock after productRs was read.
    db.exec("UPDATE productTable SET 数量 = 50 WHERE 产品编号 = 'P1'");
    EXPECT_EQ(shownStock(), 5);
    // The quantity is given twice, once in the journal row and once as the change of stock, and
    // the two have to agree.
    const stockutil::StockMove m = stockutil::moveStock(productBankRs, bankRow(3), productRs, 3);
    EXPECT_TRUE(m.written);
    EXPECT_EQ(m.stock, 53);
    EXPECT_EQ(stockOf("P1"), 53);  // both changes hold
    EXPECT_EQ(shownStock(), 53);   // and the list shows what was written
    EXPECT_EQ(stockOf("P2"), 8);
    EXPECT_EQ(journalRows("P1"), 1);
    // The open journal recordset has to show the new row without being reopened, and productRs has
    // to stay on P1.
    EXPECT_EQ(productBankRs->RecordCount(), 1);
    EXPECT_EQ(ado::fieldText(*productBankRs, "产品编号"), "P1");
    EXPECT_EQ(ado::fieldText(*productRs, "产品编号"), "P1");
    // An empty stored stock counts as 0.
    db.exec("UPDATE productTable SET 数量 = NULL WHERE 产品编号 = 'P1'");
    // productRs still shows 53 here, so a sum from the list would give 55. The stored NULL gives 0
    // + 2 = 2.
    EXPECT_EQ(stockutil::moveStock(productBankRs, bankRow(2), productRs, 2).stock, 2);
    EXPECT_EQ(stockOf("P1"), 2);
}

// Judged by the list, 5 - 3 = 2 would pass. Judged by the stored stock, 2 - 3 = -1 must be
// refused.
TEST_F(StockWrites, AMovementBelowZeroIsRefusedOnTheStoredStock) {
    // The list still shows 5; the stored stock is 2.
    db.exec("UPDATE productTable SET 数量 = 2 WHERE 产品编号 = 'P1'");
    // A refusal comes back as a result and not as an exception: written is false and stock carries
    // the stored 2, which the caller can show. The journal row needs no more than the product
    // number here.
    stockutil::StockMove m = stockutil::moveStock(returnRs, {{"产品编号", vb::Variant("P1")}}, productRs, -3, true);
    EXPECT_FALSE(m.written);
    EXPECT_EQ(m.stock, 2);
    EXPECT_EQ(db.count("return_Bank"), 0);
    EXPECT_EQ(stockOf("P1"), 2);
    // Exactly the stock leaves 0.
    m = stockutil::moveStock(returnRs, {{"产品编号", vb::Variant("P1")}}, productRs, -2, true);
    // The limit itself is allowed: 2 - 2 = 0.
    EXPECT_TRUE(m.written);
    EXPECT_EQ(stockOf("P1"), 0);
    EXPECT_EQ(shownStock(), 0);
}

// One case refuses the stock update and one the journal insert. Whichever write comes first, one
// of the two cases therefore fails after the other write was made and shows whether it is taken
// back.
TEST_F(StockWrites, AFailedMovementWritesNothingAndARetryWritesOnce) {
    // RAISE(ABORT) undoes just the failing statement in SQLite and leaves a surrounding
    // transaction open, so moveStock has to roll back the rest itself.
    struct Case {
        const char* name;
        const char* trigger;  // "" for none
        RowValues extra;      // values added to the journal row
        const char* said;     // part of the error's description
    } cases[] = {
        {"stock refused", "CREATE TRIGGER refuse BEFORE UPDATE ON productTable BEGIN SELECT RAISE(ABORT, '不能写'); END;",
         {}, "不能写"},
        {"journal refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON product_Bank BEGIN SELECT RAISE(ABORT, '满了'); END;", {}, "满了"},
        {"value too long", "", {{"品名", vb::Variant(std::string(size_t(data::textSize("品名") + 1), 'x'))}}, ""},
    };
    // Every case must leave the starting state behind, as the next one counts from an empty
    // journal and a stock of 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.trigger) db.exec(c.trigger);
        RowValues row = bankRow(4);
        // The extra values follow those of bankRow, so in the third case 品名 occurs twice, the
        // second time one character longer than data::textSize allows.
        row.insert(row.end(), c.extra.begin(), c.extra.end());
        try {
            stockutil::moveStock(productBankRs, row, productRs, 4);
            ADD_FAILURE() << "no error";
        } catch (const vb::VbError& e) {
            EXPECT_NE(e.description().find(c.said), std::string::npos) << e.description();
        }
        // Tables and open recordsets are checked separately: a rollback restores the tables, but a
        // half-added journal row or a changed stock could still linger in the recordsets.
        EXPECT_EQ(db.count("product_Bank"), 0);
        EXPECT_EQ(stockOf("P1"), 5);
        EXPECT_EQ(productBankRs->RecordCount(), 0);
        EXPECT_FALSE(productBankRs->editing());
        EXPECT_EQ(shownStock(), 5);
        EXPECT_EQ(ado::fieldText(*productRs, "产品编号"), "P1");
        // A transaction left open here would swallow the writes that follow.
        EXPECT_FALSE(dbConnection.inTransaction());
        // The next case uses the same trigger name and must meet its own fault alone.
        if (*c.trigger) db.exec("DROP TRIGGER refuse");
    }
    // The same movement now goes through once, 5 + 4 = 9, with one journal row after three failed
    // tries.
    stockutil::moveStock(productBankRs, bankRow(4), productRs, 4);
    EXPECT_EQ(db.count("product_Bank"), 1);
    EXPECT_EQ(stockOf("P1"), 9);
    // takesRow tells beforehand whether the journal would accept the values. It writes nothing, so
    // the count stays at 1 even after the row it accepts.
    EXPECT_FALSE(stockutil::takesRow(productBankRs, cases[2].extra));
    EXPECT_TRUE(stockutil::takesRow(productBankRs, bankRow(1)));
    EXPECT_EQ(db.count("product_Bank"), 1);
}

// Three writes belong together here: the journal row, the product and the counter. Refusing the
// counter must leave neither of the other two behind.
TEST_F(StockWrites, ANewProductIsAllOrNothing) {
    setCounter(40);
    // One row serves both the journal and the product table. Its number 40 is the counter's
    // present value, and 41 is what the counter should hold afterwards.
    const RowValues row = {{"日期", vb::Variant("2004-5-1")}, {"产品编号", vb::Variant("40")},
                           {"品名", vb::Variant("橡皮")},     {"数量", vb::Variant(9.0)}};
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON counterCode BEGIN SELECT RAISE(ABORT, '计数器'); END;");
    EXPECT_THROW(stockutil::addNewProduct(productBankRs, productRs, counterRs, row, 41), vb::VbError);
    EXPECT_EQ(db.count("product_Bank"), 0);
    EXPECT_EQ(products("40"), 0);
    EXPECT_EQ(counterNum3(), 40);
    // The recordsets must not keep the refused product either: productRs still has the two rows
    // from SetUp.
    EXPECT_EQ(productRs->RecordCount(), 2);
    EXPECT_EQ(productBankRs->RecordCount(), 0);
    EXPECT_FALSE(dbConnection.inTransaction());
    db.exec("DROP TRIGGER refuse");
    // Repeating the call with the same row shows that the failed try left nothing that blocks
    // number 40.
    stockutil::addNewProduct(productBankRs, productRs, counterRs, row, 41);
    EXPECT_EQ(products("40"), 1);
    EXPECT_EQ(journalRows("40"), 1);
    EXPECT_EQ(counterNum3(), 41);
    // productRs ends on the new product, so a caller can go on with the current row.
    EXPECT_EQ(ado::fieldText(*productRs, "产品编号"), "40");
    // A typed number leaves the counter.
    stockutil::addNewProduct(productBankRs, productRs, counterRs,
                             {{"产品编号", vb::Variant("X7")}, {"数量", vb::Variant(1.0)}}, std::nullopt);
    EXPECT_EQ(products("X7"), 1);
    EXPECT_EQ(counterNum3(), 41);
}

// The filter leaves one product in productRs, yet the sheet must hold both, since it is made from
// the table and not from the list.
TEST_F(StockWrites, TheSheetIsMadeFromTheWholeProductTableOrNotAtAll) {
    productRs->setFilter("产品编号 = 'P1'");
    db.exec("DROP TABLE stock_Count_Bank");  // an older database without the sheet
    ASSERT_TRUE(stockutil::makeStockCountSheet());
    EXPECT_EQ(db.count("stock_Count_Bank"), 2);
    EXPECT_EQ(db.integer("SELECT Count(*) FROM stock_Count_Bank WHERE 实物数 = 0 AND 亏_盈 = '0'"), 2);
    // The sheet is opened on its last row.
    EXPECT_EQ(stockCountRs->AbsolutePosition(), 2);
    // The counts are set to 9 because a fresh sheet has 0, which tells a kept sheet from a remade
    // one.
    db.exec("UPDATE stock_Count_Bank SET 实物数 = 9");
    // The product table went away behind the program's back.
    db.exec("ALTER TABLE productTable RENAME TO productTable_gone");
    // With its source gone the sheet cannot be made, and the old one must survive with its rows
    // and counts.
    EXPECT_THROW(stockutil::makeStockCountSheet(), vb::VbError);
    EXPECT_EQ(db.count("stock_Count_Bank"), 2);
    EXPECT_EQ(db.integer("SELECT Count(*) FROM stock_Count_Bank WHERE 实物数 = 9"), 2);
    // After a failure stockCountRs is closed, so callers have to reopen it before reading from it.
    EXPECT_EQ(stockCountRs->State(), ado::adStateClosed);
    EXPECT_FALSE(dbConnection.inTransaction());
}

// ---- the user's side ----

TEST_F(StockTest, AStockInKeepsAChangeAnotherProgramMadeMeanwhile) {
    addProduct({"P1", "订书机", 5});
    productRegisterFm1& r = openRegister();
    // The register has read 5 before the other program writes 50, so its figure is out of date
    // when the button is clicked.
    EXPECT_EQ(figures(r)[2], "5");
    db.exec("UPDATE productTable SET 数量 = 50 WHERE 产品编号 = 'P1'");
    // The answers are queued before the click, because the click itself runs through both dialogs.
    script.expectInputBox("请输入产品数量：", "3");
    script.expectMsgBox("该产品将增加数：3", forms::vbOK);
    click(r.Command4);
    // 50 + 3 = 53 in the table, in the list and in the text box. Adding to the figure on screen
    // would give 8.
    EXPECT_EQ(stockOf("P1"), 53);
    EXPECT_EQ(figures(r)[2], "53");
    EXPECT_EQ(r.Text2[7].Text(), "53");
    EXPECT_EQ(journalRows("P1"), 1);
}

TEST_F(StockTest, NewSheetFromTheMenuIsMadeFromTheWholeProductTable) {
    addProduct({"P1", "螺丝", 5, 1.5, 10, "2004-02-01"});
    addProduct({"P2", "螺母", 7, 2, 20, "2004-02-03"});
    // P0 is no product, so its absence later proves that the old sheet was replaced and not added
    // to.
    db.exec("INSERT INTO stock_Count_Bank (产品编号, 品名, 数量, 实物数, 亏_盈) VALUES ('P0', '旧', 1, 9, '8')");
    start();
    productRs->setFilter("产品编号 = 'P1'");
    choose("count_stock1");  // "新建盘点表": no question, no message
    EXPECT_EQ(db.count("stock_Count_Bank"), 2);
    EXPECT_EQ(db.integer("SELECT Count(*) FROM stock_Count_Bank WHERE 产品编号 = 'P0'"), 0);
    EXPECT_EQ(mainWindow->activeChildName(), "stock_CountFm1");
    EXPECT_EQ(currentWindowName, "stock_CountFm1");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, true, true, true, true, true}));
    // The later of the two product dates, written without leading zeros.
    EXPECT_EQ(window<stock_CountFm1>().Text3.Text(), "2004-2-3");
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);
    // Chosen again while the sheet is shown: the counts stay, the filter goes.
    db.exec("UPDATE stock_Count_Bank SET 实物数 = 4, 亏_盈 = '-1' WHERE 产品编号 = 'P1'");
    productRs->setFilter("产品编号 = 'P1'");
    // Keeps the recordset to show that the second choice goes on with the same object instead of
    // making a new one.
    ado::RecordsetPtr same = stockCountRs;
    choose("count_stock1");
    EXPECT_DOUBLE_EQ(db.number("SELECT 实物数 FROM stock_Count_Bank WHERE 产品编号 = 'P1'"), 4);
    EXPECT_EQ(productRs->Filter(), "");
    EXPECT_EQ(stockCountRs, same);
}

// Both ways of getting no new sheet must keep the old one, with its count of 9, and leave the
// entry window in front.
TEST_F(StockTest, NewSheetFromTheMenuWithoutProductsOrFailingShowsNoSheet) {
    db.exec("INSERT INTO stock_Count_Bank (产品编号, 品名, 数量, 实物数, 亏_盈) VALUES ('P0', '旧', 1, 9, '8')");
    start();
    choose("count_stock1");
    EXPECT_EQ(db.count("stock_Count_Bank"), 1);
    EXPECT_EQ(mainWindow->activeChildName(), "dataInputFm1");
    // productRs holds rows, but the make-table fails.
    addProduct({"P1", "螺丝", 5});
    // Lets productRs see P1. Without it the menu item would stop at the missing products again and
    // not reach the make-table.
    productRs->Requery();
    db.exec("ALTER TABLE productTable RENAME TO productTable_gone");
    RecordingAnswers answers;
    choose("count_stock1");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_FALSE(answers.texts[0].empty());
    EXPECT_EQ(answers.titles[0], "信息提示");
    EXPECT_DOUBLE_EQ(db.number("SELECT 实物数 FROM stock_Count_Bank"), 9);
    EXPECT_EQ(mainWindow->activeChildName(), "dataInputFm1");
    EXPECT_EQ(forms::find("stock_CountFm1"), nullptr);
}

TEST_F(StockTest, TheLowStockItemChosenAgainFiltersTheListAnew) {
    registerProbe("showprint_rs3");
    addProduct({"P1", "一", 1});
    addProduct({"P2", "二", 5});
    addProduct({"P3", "三", 9});
    start();
    choose("show_stock3");
    StockFm2& low = window<StockFm2>();
    // With stocks of 1, 5 and 9 and a threshold of 2, P1 alone is low.
    EXPECT_EQ(productRs->RecordCount(), 1);
    choose("show_stock3");  // already the active window
    EXPECT_EQ(productRs->RecordCount(), 1);
    EXPECT_EQ(productRs->Filter(), "数量 <= 2");
    EXPECT_EQ(low.Text1.Text(), "1/1");
    // The threshold of now, as another window left it.
    safetyStock = 5;
    choose("show_stock3");
    EXPECT_EQ(productRs->RecordCount(), 2);
    EXPECT_EQ(low.Text4.Text(), "5");
    toolbar(6);
    EXPECT_TRUE(wasShown("showprint_rs3"));
    EXPECT_EQ(productRs->RecordCount(), 2);  // the report prints the products to restock only
}
