// The product register: entering products, stock-in, cancel, delete, the
// keyboard, and the list side (navigation, query, the command row).
#include "data/schema.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/layout_check.h"

using namespace stocktest;

namespace {
const std::vector<std::string> kCleared(const std::string& today) {
    return {today, "", "", "", "", "", "", "0", "0", "", "0"};
}
}  // namespace

TEST_F(StockTest, AnEmptyTableShowsClearedFieldsAndRefusesAStockIn) {
    productRegisterFm1& r = openRegister();
    EXPECT_EQ(mainWindow->activeChildName(), "productRegisterFm1");
    EXPECT_EQ(r.Caption(), "产品登录（入库）");
    EXPECT_EQ(fields(r), kCleared(today()));
    EXPECT_EQ(figures(r), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(r.Text1.Text(), "0/0");
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
    script.expectMsgBox("请输入‘产品编号’！").title("信息提示");
    click(r.Command4);
    EXPECT_EQ(r.registerMode, 0);
    EXPECT_TRUE(r.Command8.isEnabled());
    EXPECT_FALSE(r.Label8.isVisible());
    click(r.Command7);  // nothing to delete: no question
    EXPECT_EQ(db.count("product_Bank"), 0);
}

TEST_F(StockTest, TheProposedNumberKeptAdvancesTheCounterAndATypedOneDoesNot) {
    setCounter(12);
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    EXPECT_EQ(r.registerMode, 1);
    EXPECT_EQ(r.Label3.Caption(), "新产品登录");
    EXPECT_EQ(r.Text2[0].Text(), today());
    EXPECT_EQ(r.Text2[1].Text(), "12");
    EXPECT_TRUE(r.Label4.isVisible());
    EXPECT_FALSE(r.Command1[0].isEnabled());
    EXPECT_FALSE(r.Command7.isEnabled());
    EXPECT_FALSE(r.Command4.isEnabled());
    fillEntry(r, "复印纸", "40");
    EXPECT_EQ(r.Label7[1].Caption(), "40");
    script.expectMsgBox("数据已保存！").title("信息提示");
    click(r.Command5);
    EXPECT_EQ(r.registerMode, 0);
    EXPECT_EQ(r.Label3.Caption(), "显示产品数据");
    EXPECT_EQ(r.Label7[2].Caption(), "40");
    EXPECT_EQ(fields(r)[2], "复印纸");  // the fields keep what was typed
    EXPECT_EQ(r.Text1.Text(), "1/1");
    EXPECT_EQ(counterNum3(), 13);
    EXPECT_EQ(nextProductNo, 13);
    // Both rows carry the entry's eleven fields.
    for (const char* table : {"productTable", "product_Bank"}) {
        const std::string t = table;
        EXPECT_EQ(db.text("Select 品名 From " + t + " Where 产品编号 = '12'"), "复印纸") << t;
        EXPECT_EQ(db.number("Select 数量 From " + t + " Where 产品编号 = '12'"), 40) << t;
        EXPECT_EQ(db.number("Select 单价 From " + t + " Where 产品编号 = '12'"), 5) << t;
        EXPECT_EQ(db.text("Select 折扣 From " + t + " Where 产品编号 = '12'"), "95") << t;
        EXPECT_EQ(db.text("Select 日期 From " + t + " Where 产品编号 = '12'"), vb::isoDate(vb::Today())) << t;
    }
    // The next entry proposes 13; a typed 15 leaves the counter at 13.
    click(r.Command8);
    EXPECT_EQ(r.Text2[1].Text(), "13");
    r.Text2[1].setText("15");
    fillEntry(r, "墨盒", "3");
    script.expectMsgBox("数据已保存！");
    click(r.Command5);
    EXPECT_EQ(products("15"), 1);
    EXPECT_EQ(counterNum3(), 13);
    click(r.Command8);
    EXPECT_EQ(r.Text2[1].Text(), "13");
}

TEST_F(StockTest, NumbersUsedInEitherTableAreRefusedAndNeverProposed) {
    setCounter(12);
    addProduct({"12", "老产品", 1});  // in productTable only
    addJournalRow("13");             // a deleted product's journal row
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    EXPECT_EQ(r.Text2[1].Text(), "14");
    fillEntry(r, "新产品", "2");
    // Spelled otherwise (full-width, a no-break space), a number is still that number.
    for (const char* used : {"12", "13", "１２", "13\u00A0"}) {
        r.Text2[1].setText(used);
        script.expectMsgBox("产品编号重复，请重新定义！").title("信息提示");
        click(r.Command5);
        EXPECT_EQ(r.registerMode, 1) << used;  // the entry stays open
        EXPECT_FALSE(r.Label4.isVisible());
    }
    EXPECT_EQ(db.count("productTable"), 1);
    EXPECT_EQ(db.count("product_Bank"), 1);
    // The proposal kept: the counter passes the numbers in use.
    r.Text2[1].setText("14");
    script.expectMsgBox("数据已保存！");
    click(r.Command5);
    EXPECT_EQ(counterNum3(), 15);
}

// A number stored otherwise (full-width, a tab or a no-break space about it)
// is in use as the number it spells: the proposal passes it.
TEST_F(StockTest, TheProposalPassesNumbersStoredOtherwise) {
    setCounter(12);
    addProduct({"１２", "全角", 1});
    addProduct({"\t13", "制表", 1});
    addJournalRow("14\u00A0");
    addJournalRow("\u200B");  // no number at all
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    EXPECT_EQ(r.Text2[1].Text(), "15");
}

TEST_F(StockTest, TheChecksOfANewProduct) {
    struct Case {
        int field;
        std::string text;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {7, "0", "请输入产品‘数量’！"}, {7, "0.0", nullptr}, {7, "-3", nullptr}, {7, "", "请输入产品‘数量’！"},
        {7, "abc", "请输入产品‘数量’！"}, {0, "2004-2-30", "日期格式错误！"}, {0, "", "日期格式错误！"},
        {2, "  ", "请输入‘品名’！"}, {1, "", "请输入‘产品编号’！"}, {1, "\u3000\u3000", "请输入‘产品编号’！"},
        {1, "\t", "请输入‘产品编号’！"}, {8, "0", "请输入‘成本’！"},
        {10, "0", "请输入‘出售价’！"}, {10, "00", nullptr},
    };
    productRegisterFm1& r = openRegister();
    int n = 0;
    for (const Case& c : cases) {
        click(r.Command8);
        fillEntry(r, "纸", "5");
        r.Text2[c.field].setText(c.text);
        if (c.refusal) script.expectMsgBox(c.refusal).title("信息提示");
        else script.expectMsgBox("数据已保存！");
        click(r.Command5);
        if (c.refusal) {
            EXPECT_EQ(r.registerMode, 1) << c.text;
            click(r.Command6);  // drop the entry
        } else {
            ++n;
        }
        EXPECT_EQ(db.count("productTable"), n) << c.field << " " << c.text;
    }
    EXPECT_EQ(db.count("product_Bank"), n);
}

TEST_F(StockTest, SaveWhileBrowsingWritesNothingAndSaysNothing) {
    addProduct({"A1", "纸", 0});
    productRegisterFm1& r = openRegister();
    click(r.Command5);  // the script expects nothing
    r.Text2[2].setText("改过的名字");
    click(r.Command5);
    EXPECT_EQ(db.count("product_Bank"), 0);
    EXPECT_EQ(db.text("Select 品名 From productTable"), "纸");
}

TEST_F(StockTest, NewProductWithAnEntryOpenSavesAndOpensTheNext) {
    setCounter(20);
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    fillEntry(r, "铅笔", "100");
    click(r.Command8);  // no confirmation
    EXPECT_EQ(products("20"), 1);
    EXPECT_EQ(journalRows("20"), 1);
    EXPECT_EQ(r.registerMode, 1);
    EXPECT_EQ(r.Text2[1].Text(), "21");
    EXPECT_EQ(r.Text2[2].Text(), "");
    EXPECT_EQ(r.Label3.Caption(), "新产品登录");
    EXPECT_EQ(counterNum3(), 21);
    EXPECT_EQ(r.Text1.Text(), "1");  // the record count alone while entering
}

TEST_F(StockTest, AValueTheJournalCannotTakeWritesNothing) {
    setCounter(30);
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    fillEntry(r, std::string(size_t(data::textSize("品名") + 1), 'x'), "1");
    script.expectMsgBox("输入数据格式错误或数据类型不匹配！").title("信息提示");
    script.expectMsgBox("登录新产品失败！").title("信息提示");
    click(r.Command5);
    EXPECT_EQ(r.registerMode, 0);
    EXPECT_EQ(db.count("product_Bank"), 0);
    EXPECT_EQ(db.count("productTable"), 0);
    EXPECT_EQ(counterNum3(), 30);
    // The same through "新产品登录": its own message, back to browsing.
    click(r.Command8);
    fillEntry(r, std::string(size_t(data::textSize("品名") + 1), 'x'), "1");
    script.expectMsgBox("输入数据格式错误或数据类型不匹配！");
    script.expectMsgBox("新产品登录失败！");
    click(r.Command8);
    EXPECT_EQ(r.registerMode, 0);
    EXPECT_EQ(db.count("product_Bank"), 0);
}

TEST_F(StockTest, AFailedProductRowTakesItsJournalRowAndTheCounterBack) {
    setCounter(40);
    productRegisterFm1& r = openRegister();
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON productTable BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;");
    for (bool viaSave : {true, false}) {
        click(r.Command8);
        fillEntry(r, "橡皮", "9");
        RecordingAnswers answers;
        click(viaSave ? r.Command5 : r.Command8);
        ASSERT_EQ(answers.texts.size(), 2u) << viaSave;
        EXPECT_NE(answers.texts[0].find("磁盘已满"), std::string::npos) << answers.texts[0];
        EXPECT_EQ(answers.texts[1], viaSave ? "登录新产品失败！" : "新产品登录失败！");
        EXPECT_EQ(answers.titles[1], "信息提示");
        EXPECT_EQ(r.registerMode, 0);
        EXPECT_EQ(db.count("product_Bank"), 0);
        EXPECT_EQ(db.count("productTable"), 0);
        EXPECT_EQ(counterNum3(), 40);
        EXPECT_EQ(nextProductNo, 40);
        EXPECT_EQ(productBankRs->RecordCount(), 0);
        EXPECT_EQ(productRs->RecordCount(), 0);
    }
    // Once the table takes rows again the same number is proposed and saved.
    db.exec("DROP TRIGGER refuse");
    click(r.Command8);
    EXPECT_EQ(r.Text2[1].Text(), "40");
    fillEntry(r, "橡皮", "9");
    script.expectMsgBox("数据已保存！");
    click(r.Command5);
    EXPECT_EQ(products("40"), 1);
    EXPECT_EQ(counterNum3(), 41);
}

TEST_F(StockTest, AStockInRaisesTheStockAndJournalsTheProductItself) {
    addProduct({"P1", "订书机", 5, 12, 20, "2003-03-09", "大号", "温州", "得力", "台", "90"});
    productRegisterFm1& r = openRegister();
    EXPECT_EQ(figures(r), (std::vector<std::string>{"5", "0", "5"}));
    // A box edited before the stock-in does not reach the journal row.
    r.Text2[2].setText("别的名字");
    script.expectInputBox("请输入产品数量：", "3").title("输入数字");
    script.expectMsgBox("该产品将增加数：3", forms::vbOK).title("信息提示");
    click(r.Command4);
    EXPECT_EQ(r.registerMode, 0);
    EXPECT_EQ(stockOf("P1"), 8);
    EXPECT_EQ(db.text("Select 日期 From productTable"), "2003-03-09");  // the product keeps its date
    EXPECT_EQ(journalRows("P1"), 1);
    EXPECT_EQ(db.text("Select 品名 From product_Bank"), "订书机");
    EXPECT_EQ(db.text("Select 厂家 From product_Bank"), "得力");
    EXPECT_EQ(db.number("Select 成本 From product_Bank"), 12);
    EXPECT_EQ(db.number("Select 数量 From product_Bank"), 3);
    EXPECT_EQ(db.text("Select 日期 From product_Bank"), vb::isoDate(vb::Today()));
    EXPECT_EQ(figures(r), (std::vector<std::string>{"5", "3", "8"}));
    EXPECT_EQ(r.Text2[2].Text(), "订书机");  // the updated product is shown
    EXPECT_EQ(r.Label3.Caption(), "增加库存");
    // A second one: the first figure keeps the stock from before both.
    script.expectInputBox("请输入产品数量：", "2");
    script.expectMsgBox("该产品将增加数：2", forms::vbOK);
    click(r.Command4);
    EXPECT_EQ(figures(r), (std::vector<std::string>{"5", "2", "10"}));
    EXPECT_EQ(journalRows("P1"), 2);
}

TEST_F(StockTest, StockInAnswersThatWriteNothing) {
    addProduct({"P1", "订书机", 5});
    productRegisterFm1& r = openRegister();
    struct Case {
        std::string answer;
        const char* message;  // shown after the input box, or nullptr
        bool question;        // the confirmation asked (and cancelled)
    } cases[] = {
        {"", nullptr, false},
        {"abc", nullptr, false},
        {"4", nullptr, true},
    };
    for (const Case& c : cases) {
        script.expectInputBox("请输入产品数量：", c.answer);
        if (c.message) script.expectMsgBox(c.message).title("信息提示");
        if (c.question) script.expectMsgBox("该产品将增加数：4", forms::vbCancel);
        click(r.Command4);
        EXPECT_EQ(r.registerMode, 0) << c.answer;
        EXPECT_TRUE(r.Command4.isEnabled());
        EXPECT_EQ(stockOf("P1"), 5) << c.answer;
        EXPECT_EQ(db.count("product_Bank"), 0) << c.answer;
    }
}

TEST_F(StockTest, AZeroOrNegativeStockInIsJournalledAndCorrectsTheStock) {
    addProduct({"P1", "订书机", 20});
    productRegisterFm1& r = openRegister();
    // A stock-in typed too high is taken back by a negative one.
    script.expectInputBox("请输入产品数量：", "-5");
    script.expectMsgBox("该产品将增加数：-5", forms::vbOK);
    click(r.Command4);
    EXPECT_EQ(stockOf("P1"), 15);
    EXPECT_EQ(journalRows("P1"), 1);
    EXPECT_EQ(db.number("Select 数量 From product_Bank"), -5);
    EXPECT_EQ(figures(r), (std::vector<std::string>{"20", "-5", "15"}));
    EXPECT_EQ(r.registerMode, 0);
    // 0 leaves the stock and still writes its journal row.
    script.expectInputBox("请输入产品数量：", "0");
    script.expectMsgBox("该产品将增加数：0", forms::vbOK);
    click(r.Command4);
    EXPECT_EQ(stockOf("P1"), 15);
    EXPECT_EQ(journalRows("P1"), 2);
    EXPECT_EQ(db.number("Select 数量 From product_Bank Order By 流水号 Desc"), 0);
    EXPECT_EQ(figures(r), (std::vector<std::string>{"20", "0", "15"}));
    // Below zero, too: the register does not refuse it.
    script.expectInputBox("请输入产品数量：", "-30");
    script.expectMsgBox("该产品将增加数：-30", forms::vbOK);
    click(r.Command4);
    EXPECT_EQ(stockOf("P1"), -15);
    EXPECT_EQ(journalRows("P1"), 3);
}

TEST_F(StockTest, AFailedStockUpdateTakesTheJournalRowBack) {
    addProduct({"P1", "订书机", 5});
    productRegisterFm1& r = openRegister();
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON productTable BEGIN SELECT RAISE(ABORT, '不能写'); END;");
    RecordingAnswers answers(forms::vbOK);
    answers.inputs = {"7"};
    click(r.Command4);
    ASSERT_EQ(answers.texts.size(), 3u);
    EXPECT_EQ(answers.texts[0], "该产品将增加数：7");
    EXPECT_NE(answers.texts[1].find("不能写"), std::string::npos);
    EXPECT_EQ(answers.texts[2], "增加库存失败！");
    EXPECT_EQ(db.count("product_Bank"), 0);
    EXPECT_EQ(stockOf("P1"), 5);
    EXPECT_EQ(vb::CDbl(productRs->Fields("数量").Value()), 5);
    EXPECT_EQ(productBankRs->RecordCount(), 0);
    EXPECT_EQ(r.registerMode, 0);
}

TEST_F(StockTest, CancelDropsTheEntryAndShowsTheProduct) {
    addProduct({"P1", "订书机", 5});
    productRegisterFm1& r = openRegister();
    click(r.Command8);
    fillEntry(r, "未保存", "9");
    click(r.Command6);
    EXPECT_EQ(r.registerMode, 0);
    EXPECT_EQ(r.Label3.Caption(), "产品数据显示");
    EXPECT_EQ(r.Text2[2].Text(), "订书机");
    EXPECT_EQ(figures(r), (std::vector<std::string>{"5", "0", "5"}));
    EXPECT_EQ(db.count("productTable"), 1);
    EXPECT_TRUE(r.Command1[0].isEnabled());
}

TEST_F(StockTest, DeleteMovesToTheNextOrTheNewLastProduct) {
    addProduct({"P1", "一", 1});
    addProduct({"P2", "二", 2});
    addJournalRow("P2");
    productRegisterFm1& r = openRegister();
    click(r.Command1[3]);
    EXPECT_EQ(r.Text1.Text(), "2/2");
    script.expectMsgBox("确实要删除此记录吗？", forms::vbCancel).buttons(forms::vbOKCancel | forms::vbQuestion);
    click(r.Command7);
    EXPECT_EQ(db.count("productTable"), 2);
    script.expectMsgBox("确实要删除此记录吗？", forms::vbOK);
    click(r.Command7);
    EXPECT_EQ(products("P2"), 0);
    EXPECT_EQ(journalRows("P2"), 1);  // the journal outlives the product
    EXPECT_EQ(r.Text2[1].Text(), "P1");
    EXPECT_EQ(r.Text1.Text(), "1/1");
    script.expectMsgBox("确实要删除此记录吗？", forms::vbOK);
    click(r.Command7);
    EXPECT_EQ(fields(r), kCleared(today()));
    EXPECT_EQ(r.Text1.Text(), "0/0");
    EXPECT_EQ(figures(r)[0], "1");  // the figures keep the deleted product's stock
    // While entering, the command only explains itself.
    click(r.Command8);
    script.expectMsgBox("正在添加新产品，不能执行此操作！");
    r.Command7_Click();
}

// The register shows every control whole at its own size, at 800 x 553 and
// at 1024 x 768, browsing and with an entry open; the fields keep their
// place when the "添加产品" band appears. Whole at 680 wide, it stays whole
// at 800 with a font up to a sixth wider than the tests' own.
TEST_F(StockTest, EveryControlIsWholeAtTheWindowsSizeAndAt1024x768) {
    addProduct({"12", "复印纸", 40});
    productRegisterFm1& r = openRegister();
    const QSize own = r.size();
    for (const QSize size : {own, QSize(800, 553), QSize(680, 553), QSize(1024, 768)}) {
        const std::string at = std::to_string(size.width()) + " x " + std::to_string(size.height());
        testsupport::resizeFormTo(r, size);
        ASSERT_EQ(r.size(), size);
        EXPECT_EQ(testsupport::cutOffControls(r), std::vector<std::string>{}) << at;
        const QRect field(r.Text2[1].mapTo(&r, QPoint(0, 0)), r.Text2[1].size());
        click(r.Command8);
        ASSERT_TRUE(r.Label4.isVisible());
        EXPECT_EQ(testsupport::cutOffControls(r), std::vector<std::string>{}) << at << ", entering";
        EXPECT_EQ(QRect(r.Text2[1].mapTo(&r, QPoint(0, 0)), r.Text2[1].size()), field) << at;
        testsupport::pictureIfAsked(r, "productRegisterFm1-" + std::to_string(size.width()));
        click(r.Command6);
        EXPECT_EQ(r.registerMode, 0);
    }
}
