// The import wizard as the user drives it: the source opened through the
// file dialog, a table loaded, fields paired, the confirmation, and step 2's
// checks, copy, position boxes, messages, "返   回" and closing.
#include "tests/maintenance/maintenance_fixture.h"

using namespace mainttest;

namespace {

const std::pair<std::string, std::string> kOk{"OK", "数据导入成功！"};

class WizardTest : public MaintenanceTest {
protected:
    testsupport::TempDir files;

    std::string textFile(const std::string& name, const std::string& body) {
        const std::string path = files.file(name);
        writeFile(path, body);
        return path;
    }
    // n purchase lines of customer C1 as a text source (日期, 客户, 产品, 数量, 实付).
    std::string linesFile(int n, const std::string& name = "lines.txt") {
        std::string body = "日期,客户,产品,数量,实付\n";
        for (int i = 1; i <= n; ++i) body += "2004-1-" + std::to_string(i % 28 + 1) + ",C1,P" + std::to_string(i) + ",2,10\n";
        return textFile(name, body);
    }
    // A wizard that loaded nothing closes with no customer stored.
    void closeUnloaded(FileInputFm2& w, std::int64_t before) {
        EXPECT_EQ(w.List1.ListCount(), 0);
        click(w.Command5);
        EXPECT_EQ(rows("clientTable"), before);
    }
    // The wizard for purchase lines on a text source, its table loaded and the
    // four required fields paired.
    const std::vector<std::pair<std::string, std::string>> kLinePairs = {
        {"日期", "日期"}, {"客户", "客户编号"}, {"产品", "产品编号"}, {"数量", "数量"}, {"实付", "实付"}};
    FileInputFm2& linesWizard(const std::string& path) {
        FileInputFm2& w = openWizard(2);
        openSource(w, 1, path);
        loadTable(w, std::filesystem::path(path).filename().string());
        pair(w, kLinePairs);
        return w;
    }
};

TEST_F(WizardTest, EachKindIsListedLoadedAndMappedFromARealFile) {
    const std::string dbf = files.file("CUST.DBF");
    writeDbf(dbf, {{"NO", 'C', 10}, {"NAME", 'C', 30}}, {{"D1", "甲公司"}, {"D2", "乙公司"}});
    const std::string txt = textFile("cust.txt", "NO,NAME\nT1,丙公司\n");
    struct Case {
        int kind;
        std::string path;
        std::vector<std::string> tables;
        std::string table, numberField, nameField;
        std::vector<std::string> numbers;
    } cases[] = {
        {0, dbf, {"CUST"}, "CUST", "NO", "NAME", {"D1", "D2"}},
        {1, txt, {"cust.txt"}, "cust.txt", "NO", "NAME", {"T1"}},
        {2, fixture("shop.xls"), {"客户", "购物", "混合"}, "客户", "编号", "公司", {"C01", "C02", "C03"}},
        {3, fixture("shop.mdb"), {"客户", "购物明细", "msys_lower"}, "客户", "客户编号", "单位名称", {"M01", "O'Brien", "M03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileInputFm2& w = openWizard(1);
        EXPECT_EQ(w.Caption(), "数据导入--> 客户资料表(clientTable)");
        openSource(w, c.kind, c.path);
        EXPECT_EQ(entries(w.List5), c.tables);
        loadTable(w, c.table);
        EXPECT_EQ(entries(w.List1)[0], c.numberField);
        EXPECT_EQ(entries(w.List4),
                  (std::vector<std::string>{"客户编号", "单位名称", "部门", "联系人", "电话", "传真", "手机", "Email", "生日",
                                            "地址", "邮政编码", "地区", "行业", "客户级别", "业务员编号"}));
        EXPECT_TRUE(w.Picture2.isVisible());
        EXPECT_EQ(w.Label2.Caption(), "客户编号 是必选字段名！");
        pair(w, {{c.numberField, "客户编号"}, {c.nameField, "单位名称"}});
        const std::string count = std::to_string(c.numbers.size());
        FileInputFm3& step2 = confirm(w, {kOk});
        EXPECT_EQ(step2.Text1.Text(), count + " / " + count);
        for (const auto& n : c.numbers) EXPECT_EQ(rows("clientTable", "客户编号 = " + sq(n)), 1) << n;
        EXPECT_FALSE(mainWindow->isVisible());
        ASSERT_TRUE(step2.close());
        settle();
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_EQ(forms::find("FileInputFm2"), nullptr);
        // Closed by its frame: no recompute, the new customers have no totals yet.
        EXPECT_TRUE(db.value("Select 消费合计 From clientTable Where 客户编号 = " + sq(c.numbers[0])).isNull());
    }
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = 'C03'"), "南方公司");
}

TEST_F(WizardTest, TwentyFiveLinesIntoAHundred) {
    addCustomer("C1");
    for (int i = 0; i < 100; ++i) addLine("C0", "P0", 1, 1);
    FileInputFm2& w = linesWizard(linesFile(25));
    FileInputFm3& step2 = confirm(w, {kOk});
    EXPECT_EQ(step2.Text1.Text(), "25 / 25");
    EXPECT_EQ(step2.Text2.Text(), "125/125");
    EXPECT_EQ(rows("buyList"), 125);
    // The move buttons page through both data sets.
    click(step2.Command1[0]);
    EXPECT_EQ(step2.Text1.Text(), "1/25");
    click(step2.Command2[1]);
    EXPECT_EQ(step2.Text2.Text(), "124/125");
    // 返回 recomputes the margin profit of every line and every customer's totals.
    click(step2.Command3);
    EXPECT_EQ(forms::find("FileInputFm3"), nullptr);
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 250);
    EXPECT_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'C1'"), 50);
    EXPECT_EQ(db.number("Select Sum(差额利润) From buyList Where 客户编号 = 'C1'"), 250);
    EXPECT_EQ(buyRs->RecordCount(), 125);
}

TEST_F(WizardTest, TheDateCheckNamesTheFirstBadRowAndWritesNothing) {
    // 2004/1/1 and an empty date fail the check of the fifth character;
    // 04-1-1 passes it (its fifth character is "-") and fails in the copy.
    const std::string checkMessage = "第3记录， 日期格式不符，请转换为如下格式\r\n2004-1-1 或 2004-10-10";
    const struct {
        const char* date;
        std::string message;
    } cases[] = {{"2004/1/1", checkMessage},
                 {"", checkMessage},
                 {"04-1-1", "第3条记录导入失败，未导入任何数据：“04-1-1”不是有效的日期！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const std::string path = textFile("dates.txt", std::string("日期,客户,产品,数量,实付\n2004-1-1,C1,P1,1,1\n"
                                                                   "2004-10-10 8:30:00,C1,P2,1,1\n") +
                                                           c.date + ",C1,P3,1,1\n2004-1-4,C1,P4,1,1\n");
        FileInputFm2& w = linesWizard(path);
        FileInputFm3& step2 = confirm(w, {{c.message, "信息提示"}});
        EXPECT_EQ(rows("buyList"), 0);
        EXPECT_EQ(importSourceRs->AbsolutePosition(), 3);
        EXPECT_FALSE(step2.Picture2.isVisible());
        ASSERT_TRUE(step2.close());
        settle();
    }
    // The same file without the bad row passes; the time of day is dropped.
    FileInputFm2& w = linesWizard(textFile("good.txt", "日期,客户,产品,数量,实付\n2004-1-1,C1,P1,1,1\n2004-10-10 8:30:00,C1,P2,1,1\n"));
    confirm(w, {kOk});
    EXPECT_EQ(db.text("Select 日期 From buyList Where 产品编号 = 'P2'"), "2004-10-10");
    EXPECT_EQ(db.text("Select 日期 From buyList Where 产品编号 = 'P1'"), "2004-01-01");
}

TEST_F(WizardTest, ABadRowThreeOfFiveWritesNothingAndTheTargetStaysAsItWas) {
    addLine("C0", "P0", 1, 1);
    const std::string path = textFile("five.txt", "日期,客户,产品,数量,实付\n2004-1-1,C1,P1,1,1\n2004-1-2,C1,P2,1,1\n"
                                                  "2004-2-30,C1,P3,1,1\n2004-1-4,C1,P4,1,1\n2004-1-5,C1,P5,1,1\n");
    FileInputFm2& w = linesWizard(path);
    FileInputFm3& step2 =
        confirm(w, {{"第3条记录导入失败，未导入任何数据：“2004-2-30”不是有效的日期！", "信息提示"}});
    EXPECT_EQ(rows("buyList"), 1);
    EXPECT_EQ(importBuyRs->RecordCount(), 1);
    EXPECT_EQ(step2.Text2.Text(), "1/1");
    EXPECT_EQ(step2.Text1.Text(), "3/5");
}

TEST_F(WizardTest, RequiredFieldsAreTestedInOrder) {
    struct Case {
        int item;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string message;
    } cases[] = {
        {2, {{"客户", "客户编号"}, {"数量", "数量"}}, "日期 是必选字段名！"},
        {3, {{"产品", "产品编号"}, {"实付", "成本"}}, "单价 是必选字段名！"},
        {1, {{"产品", "单位名称"}}, "客户编号 是必选字段名！"},
    };
    const std::string path = linesFile(3);
    for (const Case& c : cases) {
        FileInputFm2& w = openWizard(c.item);
        openSource(w, 1, path);
        loadTable(w, "lines.txt");
        pair(w, c.pairs);
        FileInputFm3& step2 = confirm(w, {{c.message, "信息提示"}});
        EXPECT_EQ(rows("buyList") + rows("productTable") + rows("clientTable"), 0);
        ASSERT_TRUE(step2.close());
        settle();
    }
}

TEST_F(WizardTest, ANumberAlreadyThereRefusesTheImportWhole) {
    addProduct("P2", "旧", 1);
    FileInputFm2& w = openWizard(3);
    openSource(w, 1, textFile("products.txt", "产品,单价,成本,数量\nP1,2,1,5\nP2,2,1,5\nP3,2,1,5\nP4,2,1,5\n"));
    loadTable(w, "products.txt");
    pair(w, {{"产品", "产品编号"}, {"单价", "单价"}, {"成本", "成本"}, {"数量", "数量"}});
    confirm(w, {{"第2条记录导入失败，未导入任何数据：产品编号 P2 已在表中！", "信息提示"}});
    EXPECT_EQ(rows("productTable"), 1);
}

TEST_F(WizardTest, AnEmptyNumberRefusesTheImportWhole) {
    struct Case {
        int item;
        std::string body;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string message;
    } cases[] = {
        {1, "编号,名称\nK1,甲\n,乙\n", {{"编号", "客户编号"}, {"名称", "单位名称"}},
         "第2条记录导入失败，未导入任何数据：客户编号 为空！"},
        {3, "编号,单价,成本,数量\n   ,2,1,5\nP2,2,1,5\n", {{"编号", "产品编号"}, {"单价", "单价"}, {"成本", "成本"}, {"数量", "数量"}},
         "第1条记录导入失败，未导入任何数据：产品编号 为空！"},
        // A purchase line names its customer and its product.
        {2, "日期,客户,产品,数量,实付\n2004-1-1,C1,P1,2,10\n2004-1-2,C1,\u3000,2,10\n", kLinePairs,
         "第2条记录导入失败，未导入任何数据：产品编号 为空！"},
        {2, "日期,客户,产品,数量,实付\n2004-1-1,C1,P1,2,10\n2004-1-2,C1,P2,2,10\n2004-1-3, ,P3,2,10\n", kLinePairs,
         "第3条记录导入失败，未导入任何数据：客户编号 为空！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FileInputFm2& w = openWizard(c.item);
        openSource(w, 1, textFile("keys.txt", c.body));
        loadTable(w, "keys.txt");
        pair(w, c.pairs);
        FileInputFm3& step2 = confirm(w, {{c.message, "信息提示"}});
        EXPECT_EQ(rows("clientTable") + rows("productTable") + rows("buyList"), 0);
        ASSERT_TRUE(step2.close());
        settle();
    }
}

TEST_F(WizardTest, WhileTheCopyRunsItsButtonsAreDisabledAndClosingIsRefused) {
    FileInputFm2& w = linesWizard(linesFile(3000));
    bool seen = false, buttonsOff = false, closed = true;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* step2 = forms::find<FileInputFm3>();
        if (seen || !step2 || !step2->copying()) return;
        seen = true;
        buttonsOff = !step2->Command3.isEnabled() && !step2->Command1[0].isEnabled() && !step2->Command2[3].isEnabled();
        closed = step2->close();
    });
    watch.start();
    FileInputFm3& step2 = confirm(w, {kOk});
    watch.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(buttonsOff);
    EXPECT_FALSE(closed);
    EXPECT_EQ(rows("buyList"), 3000);
    EXPECT_TRUE(step2.Command3.isEnabled());
}

TEST_F(WizardTest, WrongEndingsAreRefusedWithTheirKindsMessage) {
    struct Case {
        int kind;
        std::string name, message, title;
    } cases[] = {
        {0, "a.Dbf", "不是.DBF 数据文件类型，请重新选择！", "提示信息"},
        {1, "a.csv", "不是 .TXT 数据文件类型，请重新选择！", "提示"},
        {2, "a.xlsx", "不是 .XLS 数据文件类型，请重新选择！", "提示信息"},
        {3, "a.MDB", "数据库类型不是 .mdb类型 ，\r\n请重新选择 .mdb数据库 ！", "提示信息"},
    };
    FileInputFm2& w = openWizard(1);
    for (const Case& c : cases) {
        script.expectOpenFile(files.file(c.name));
        script.expectMsgBox(c.message).title(c.title);
        click(w.Command7[c.kind]);
    }
    // The last dBase or text entry stands in the list; loading it changes nothing.
    EXPECT_EQ(entries(w.List5), std::vector<std::string>{"a.csv"});
    loadTable(w, "a.csv");
    EXPECT_EQ(w.List1.ListCount(), 0);
    EXPECT_FALSE(w.Picture2.isVisible());
}

// A workbook or an Access file on which the reading library crashes is
// named as damaged: the program lives on with the grid's unsaved edit, and
// the next file of that kind opens and imports as before.
TEST_F(WizardTest, AFileThatCrashesItsReaderIsNamedAndTheProgramGoesOn) {
    addCustomer("K1", "旧名");
    start();
    maintainFm1& grid = open<maintainFm1>("maintain_Data1");
    struct Case {
        int kind;
        std::string whole, crashing, kindName, numberField;
    } cases[] = {{2, fixture("shop.xls"), fixture("crashing.xls"), "Excel", "编号"},
                 {3, fixture("shop.mdb"), fixture("crashing.mdb"), "Access", "客户编号"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindName);
        const std::string edited = "新名" + c.kindName, stored = db.text("Select 单位名称 From clientTable");
        editCell(grid.DataGrid1, 0, "单位名称", edited);
        FileInputFm2& w = openWizard(1);
        openSource(w, c.kind, c.whole);
        loadTable(w, "客户");
        const auto tables = entries(w.List5);
        const auto fields = entries(w.List1);
        ASSERT_FALSE(fields.empty());

        script.expectOpenFile(c.crashing);
        script.expectMsgBox("数据源不能打开：" + c.kindName + " 文件 " + c.crashing + " 已损坏！").title("信息提示");
        click(w.Command7[c.kind]);
        EXPECT_EQ(entries(w.List5), tables);
        loadTable(w, "客户");
        EXPECT_EQ(entries(w.List1), fields);
        EXPECT_EQ(rows("clientTable"), 1);
        EXPECT_EQ(db.text("Select 单位名称 From clientTable"), stored);

        // The edit still waits in the grid and is saved.
        EXPECT_EQ(vb::textOf(clientRs->cell(0, clientRs->fieldIndex("单位名称"))), edited);
        click(grid.Command3);
        EXPECT_EQ(db.text("Select 单位名称 From clientTable"), edited);
        // And the next file opens and imports.
        openSource(w, c.kind, c.whole);
        EXPECT_EQ(entries(w.List5), tables);
        loadTable(w, "客户");
        pair(w, {{c.numberField, "客户编号"}});
        FileInputFm3& step2 = confirm(w, {kOk});
        EXPECT_EQ(rows("clientTable"), 4);
        ASSERT_TRUE(step2.close());
        settle();
        db.exec("Delete From clientTable Where 客户编号 <> 'K1'");
        clientRs->Requery();
    }
}

TEST_F(WizardTest, ADamagedSourceOfEachKindSaysWhyAndStepOneStays) {
    const std::string whole = files.file("WHOLE.DBF");
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 40; ++i) many.push_back({"N" + std::to_string(i)});
    writeDbf(whole, {{"NO", 'C', 10}}, many);
    const std::string cutDbf = files.file("CUT.DBF");
    truncatedCopy(whole, cutDbf, 0.5);
    const std::string cutMdb = files.file("cut.mdb");
    writeFile(cutMdb, readFile(fixture("shop.mdb")).substr(0, 5 * 4096));
    const std::string cutTxt = textFile("cut.txt", "a,b\n1,\"never closed\n");
    FileInputFm2& w = openWizard(1);
    openSource(w, 1, textFile("good.txt", "NO\nG1\n"));
    loadTable(w, "good.txt");
    const auto fieldsBefore = entries(w.List1);
    // Cut files: opened or loaded, each says why.
    script.expectOpenFile(cutDbf);
    script.expectMsgBox("数据源不能打开：dBase 文件 " + cutDbf + " 不完整：文件头记载 40 条记录，文件却没有那么长！")
        .title("信息提示");
    click(w.Command7[0]);
    script.expectOpenFile(cutTxt);
    script.expectMsgBox("数据源不能打开：文本文件 " + cutTxt + " 在第 2 行的引号内结束，文件不完整！").title("信息提示");
    click(w.Command7[1]);
    openSource(w, 3, cutMdb);
    script.expectMsgBox("数据表不能读取：Access 表 客户 记载 3 条记录，只读到 0 条，文件可能已损坏！").title("信息提示");
    loadTable(w, "客户");
    EXPECT_EQ(entries(w.List1), fieldsBefore);
    // Garbage under the right name.
    const std::string junk[] = {files.file("junk.dbf"), files.file("junk.txt"), files.file("junk.xls"), files.file("junk.mdb")};
    const std::string says[] = {"不能打开 dBase 文件 " + junk[0] + "：它不是 dBase 数据文件或已损坏",
                                "文件 " + junk[1] + " 不是文本文件",
                                "不能打开 Excel 文件 " + junk[2] + "：它不是 Excel 工作簿（.xls）或已损坏",
                                "不能打开 Access 数据库 " + junk[3] + "：它不是 Access 数据库或已损坏"};
    for (int kind = 0; kind < 4; ++kind) {
        garbage(junk[kind]);
        script.expectOpenFile(junk[kind]);
        script.expectMsgBox("数据源不能打开：" + says[kind] + "！").title("信息提示");
        click(w.Command7[kind]);
    }
    EXPECT_EQ(entries(w.List1), fieldsBefore);
}

// Each file is read in one encoding, and a file whose UTF-8 or worksheet is
// damaged is named: nothing is imported from it.
TEST_F(WizardTest, AFileIsImportedInOneEncodingOrNamedAsDamaged) {
    // GB18030 without a code page: 纸 (D6 BD, UTF-8 bytes as well) beside 支持 and 笔.
    const std::string dbf = files.file("GB.DBF");
    writeDbf(dbf, {{"NO", 'C', 10}, {"NAME", 'C', 20}},
             {{"D1", "\xD6\xBD"}, {"D2", "\xD6\xA7\xB3\xD6"}, {"D3", "\xB1\xCA"}}, "");
    struct Good {
        int kind;
        std::string path, table, numberField, nameField;
        std::vector<std::pair<std::string, std::string>> customers;
    } good[] = {
        {0, dbf, "GB", "NO", "NAME", {{"D1", "纸"}, {"D2", "支持"}, {"D3", "笔"}}},
        {1, fixture("gb18030_customers.txt"), "gb18030_customers.txt", "客户编号", "单位名称",
         {{"K01", "纸"}, {"K02", "支持"}, {"K03", "笔"}}},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.path);
        FileInputFm2& w = openWizard(1);
        openSource(w, c.kind, c.path);
        loadTable(w, c.table);
        pair(w, {{c.numberField, "客户编号"}, {c.nameField, "单位名称"}});
        FileInputFm3& step2 = confirm(w, {kOk});
        for (const auto& [number, company] : c.customers)
            EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = " + sq(number)), company) << number;
        ASSERT_TRUE(step2.close());
        settle();
    }
    const std::int64_t before = rows("clientTable");

    FileInputFm2& w = openWizard(1);
    for (const auto& [file, line] : {std::pair<std::string, int>{"utf8_bad_byte.txt", 3}, {"utf8_bom_bad_byte.txt", 2}}) {
        script.expectOpenFile(fixture(file));
        script.expectMsgBox("数据源不能打开：文本文件 " + fixture(file) + " 第 " + std::to_string(line) + " 行的 UTF-8 文字已损坏！")
            .title("信息提示");
        click(w.Command7[1]);
    }
    // Workbooks of a record whose length lies: never read in part.
    for (const std::string name : {"damaged_nosheet.xls", "damaged_cells.xls"}) {
        script.expectOpenFile(fixture(name));
        script.expectMsgBox("数据源不能打开：Excel 文件 " + fixture(name) + " 已损坏！").title("信息提示");
        click(w.Command7[2]);
        EXPECT_EQ(w.List1.ListCount(), 0);
    }
    EXPECT_EQ(rows("clientTable"), before);
}

// Small customer files as users bring them (fixtures/encodings, written by
// make_encoding_fixtures.py), each a text file and a dBase file without a code
// page unless its name says otherwise: each is read in the encoding its text
// is written in, or refused naming the file and where it is damaged, and a
// refused file writes nothing.
TEST_F(WizardTest, EachFileIsReadInTheEncodingItsTextIsWrittenIn) {
    using Customers = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::string file;
        Customers stored;     // as read back, when imported
        std::string refusal;  // the message, when refused
    };
    std::vector<Case> cases;
    // GBK whose bytes are well-formed UTF-8 too, and GBK whose UTF-8 reading has stray bytes.
    const std::pair<std::string, std::string> gbkWords[] = {
        {"zhi", "纸"}, {"moshui", "墨水"}, {"ping", "瓶"}, {"xiemao", "鞋帽"}, {"zheng", "郑"},
        {"xie", "谢"}, {"ye", "叶"},      {"shi", "石"},  {"yipin", "一品"},  {"shanshui", "山水"}};
    const Customers mixed{{"K01", "纸"}, {"K02", "墨水"}, {"K03", "鞋帽"}, {"K04", "笔"}};
    for (const std::string ext : {".txt", ".dbf"}) {
        for (const auto& [stem, word] : gbkWords) cases.push_back({"gbk_" + stem + ext, {{"K01", word}}, ""});
        cases.push_back({"gbk_mixed" + ext, mixed, ""});
        cases.push_back({"utf8_chinese" + ext, {{"K01", "上海贸易公司"}, {"K02", "纸"}}, ""});
        cases.push_back({"utf8_muller" + ext, {{"K01", "Müller 商行"}}, ""});
        cases.push_back({"utf8_cafe" + ext, {{"K01", "Café 上海"}}, ""});
        cases.push_back({"gb18030_four_byte" + ext, {{"K01", "𠮷野家"}, {"K02", "Straße 商行"}, {"K03", "Björk 纸业"}}, ""});
    }
    const Customers unicode{{"K01", "上海贸易"}, {"K02", "Müller 商行"}};
    cases.push_back({"utf16le.txt", unicode, ""});
    cases.push_back({"utf16be.txt", unicode, ""});
    const auto at = [](const std::string& file) { return fixture("encodings/" + file); };
    cases.push_back({"utf8_cut.txt", {}, "数据源不能打开：文本文件 " + at("utf8_cut.txt") + " 第 3 行的 UTF-8 文字已损坏！"});
    cases.push_back({"gbk_bad_byte.txt", {},
                     "数据源不能打开：文本文件 " + at("gbk_bad_byte.txt") + " 第 3 行既不是 UTF-8 也不是 GB18030 编码的文字！"});
    cases.push_back({"utf8_cut.dbf", {},
                     "数据表不能读取：dBase 文件 " + at("utf8_cut.dbf") + " 的第 2 条记录中字段 NAME 的 UTF-8 文字已损坏！"});
    cases.push_back({"gbk_declared_bad.dbf", {},
                     "数据表不能读取：dBase 文件 " + at("gbk_declared_bad.dbf") + " 的第 2 条记录中字段 NAME 不是 GB18030 编码的文字！"});
    // Visual FoxPro with an integer field beside the texts: the texts as ever.
    cases.push_back({"vfp_binary.dbf", {{"K01", "华北"}}, ""});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = at(c.file);
        const bool dbf = std::filesystem::path(path).extension() == ".dbf";
        const int kind = dbf ? 0 : 1;
        const std::string table = dbf ? std::filesystem::path(path).stem().string() : c.file;
        const std::int64_t last = db.integer("Select Max(流水号) From clientTable");
        const std::int64_t before = rows("clientTable");
        FileInputFm2& w = openWizard(1);
        const bool refusedAtOpen = c.refusal.rfind("数据源不能打开", 0) == 0;
        script.expectOpenFile(path);
        if (refusedAtOpen) script.expectMsgBox(c.refusal).title("信息提示");
        click(w.Command7[kind]);
        if (!refusedAtOpen) {
            if (!c.refusal.empty()) script.expectMsgBox(c.refusal).title("信息提示");
            loadTable(w, table);
        }
        if (!c.refusal.empty()) {
            closeUnloaded(w, before);
            continue;
        }
        pair(w, {{"NO", "客户编号"}, {"NAME", "单位名称"}});
        FileInputFm3& step2 = confirm(w, {kOk});
        std::string expected;
        for (const auto& [number, company] : c.stored) expected += (expected.empty() ? "" : "|") + number + "=" + company;
        EXPECT_EQ(db.text("Select group_concat(客户编号 || '=' || 单位名称, '|') From (Select 客户编号, 单位名称 From "
                          "clientTable Where 流水号 > " + std::to_string(last) + " Order By 流水号)"),
                  expected);
        ASSERT_TRUE(step2.close());
        settle();
        // Each file brings its customers anew.
        db.exec("Delete From clientTable");
    }
}

// Short files as a shop writes them, each a text file and a dBase file laid
// out byte by byte: GBK product names and addresses after a code or a number
// are read as GBK, European names in UTF-8 stay UTF-8; Big5 (by its
// characters or by its words) and Korean (EUC-KR) and Japanese (Shift-JIS, with kana or kanji alone) are asked about
// between their page and GB18030, at the first row the two read apart, and 是 reads them as written; Latin-1, whose
// GB18030 reading is rare hanzi, is refused naming its line or record; GBK under a Western code page byte is read as GBK,
// and UTF-8 under a stale Western or GBK one as UTF-8.
TEST_F(WizardTest, EachShortFileIsReadAsItsTextMostLikelyIsOrRefused) {
    // The two customers of a file: number and company as bytes.
    using Customers = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::string name;
        Customers bytes;
        std::string stored;   // "number=company|...", when imported
        std::string asked;    // "page|where": the page asked about beside GB18030, and the first row the two read apart
        unsigned char language = 0;
    };
    const std::string big5 = "\xBB\x4F\xC6\x57\xB6\x54\xA9\xF6\xA4\xBD\xA5\x71";      // 臺灣貿易公司
    const std::string sjis = "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0\x83\x67\x83\x88\x83\x5E";  // 株式会社トヨタ
    const std::string beijing = "\xB1\xB1\xBE\xA9\xD6\xBD\xD2\xB5";                      // 北京纸业
    const std::string seoul = "\xBC\xAD\xBF\xEF\xC1\xBE\xC0\xCC";                        // 서울종이 in EUC-KR
    const std::vector<Case> cases = {
        {"pvc", {{"K01", "PVC\xC4\xA4"}}, "K01=PVC膜", ""},
        {"pe", {{"K01", "PE\xC4\xA4"}, {"K02", "PET\xC4\xA4"}}, "K01=PE膜|K02=PET膜", ""},
        {"floor", {{"K01", "3\xC2\xA5"}}, "K01=3楼", ""},
        {"mao", {{"K01", "\xC3\xA8"}}, "K01=猫", ""},
        {"muller", {{"K01", "Müller"}, {"K02", "Café"}}, "K01=Müller|K02=Café", ""},
        {"nunez", {{"K01", "Señor Núñez"}}, "K01=Señor Núñez", ""},
        {"dvorak", {{"K01", "Dvořák 贸易"}}, "K01=Dvořák 贸易", ""},
        {"big5", {{"K01", "ABC"}, {"K02", big5}}, "", "Big5|第 2 条记录"},
        // Big5 of common hanzi whose GBK reading is common hanzi too: 整潔 膠帶
        // (GBK's 俱间 溅盿), told by its words.
        {"big5words", {{"A01", "\xBE\xE3\xBC\xE4 \xBD\xA6\xB1" "a"}}, "", "Big5|第 1 条记录"},
        // 高雄華南實業商行, whose GBK reading forms a word by chance (蔼动地玭龟穨坝︽),
        // its Big5 reading four.
        {"big5chance", {{"K01", "\xB0\xAA\xB6\xAF\xB5\xD8\xAB\x6E\xB9\xEA\xB7\x7E\xB0\xD3\xA6\xE6"}}, "", "Big5|第 1 条记录"},
        {"korean", {{"K01", "ABC"}, {"K02", seoul}}, "", "EUC-KR|第 2 条记录"},
        {"sjis", {{"K01", sjis}}, "", "Shift-JIS|第 1 条记录"},
        // Kanji alone: 山田太郎 東京 (GBK's 嶳揷懢榊 搶嫗).
        {"kanji", {{"K01", "\x8E\x52\x93\x63\x91\xBE\x98\x59 \x93\x8C\x8B\x9E"}}, "", "Shift-JIS|第 1 条记录"},
        // 旭産業, whose 産 Chinese does not write (GBK's 埉嶻嬈).
        {"sangyo", {{"K01", "\x88\xAE\x8E\x59\x8B\xC6"}}, "", "Shift-JIS|第 1 条记录"},
        {"cp1252", {{"K01", beijing}}, "K01=北京纸业", "", 0x57},
        {"western", {{"K01", beijing}}, "K01=北京纸业", "", 0x03},
        {"latin", {{"K01", "M\xFCller"}}, "K01=Müller", "", 0x57},
        // UTF-8 under a stale page byte, Western or GBK.
        {"stale", {{"K01", "Tom特价"}, {"K02", "广州市天河区"}}, "K01=Tom特价|K02=广州市天河区", "", 0x57},
        {"stalegbk", {{"K01", "Guangzhou型"}}, "K01=Guangzhou型", "", 0x4D},
    };
    for (const Case& c : cases) {
        for (const bool dbf : {false, true}) {
            // The text files bear no code page.
            if (!dbf && c.language) continue;
            SCOPED_TRACE(c.name + (dbf ? ".dbf" : ".txt"));
            std::string path;
            if (dbf) {
                std::vector<std::vector<std::string>> records;
                for (const auto& [no, name] : c.bytes) records.push_back({no, name});
                path = files.file(c.name + ".DBF");
                writeFile(path, dbaseBytes({{"NO", 10}, {"NAME", 20}}, records, c.language));
            } else {
                std::string body = "NO,NAME\r\n";
                for (const auto& [no, name] : c.bytes) body += no + "," + name + "\r\n";
                path = textFile(c.name + ".txt", body);
            }
            const std::string table = dbf ? c.name : c.name + ".txt";
            const std::int64_t last = db.integer("Select Coalesce(Max(流水号), 0) From clientTable");
            FileInputFm2& w = openWizard(1);
            const std::string where = c.asked.substr(0, c.asked.find('|'));
            const std::string record = c.asked.substr(c.asked.find('|') + 1);
            // Big5, EUC-KR and Shift-JIS are the program's to read: asked about.
            const std::string page = where == "Big5" ? "Big5" : where == "EUC-KR" ? "CP949" : where == "Shift-JIS" ? "CP932" : "";
            std::string stored = c.stored;
            script.expectOpenFile(path);
            if (!page.empty()) {
                const std::size_t n = std::size_t(std::stoi(record.substr(record.find(' ') + 1)));
                const std::string bytes = (dbf ? "" : c.bytes[n - 1].first + ",") + c.bytes[n - 1].second;
                const std::string at = dbf ? "dBase 文件 " + path + " 的" + record + "中字段 NAME "
                                           : "文本文件 " + path + " 第 " + std::to_string(n + 1) + " 行";
                script.expectMsgBox(importing::encodingQuestion(at, bytes, {page, "GB18030"}).prompt(), forms::vbYes)
                    .title("信息提示");
                stored.clear();
                for (const auto& [no, name] : c.bytes)
                    stored += (stored.empty() ? "" : "|") + no + "=" + importing::decodeIn(name, page).text;
            }
            click(w.Command7[dbf ? 0 : 1]);
            loadTable(w, table);
            pair(w, {{"NO", "客户编号"}, {"NAME", "单位名称"}});
            FileInputFm3& step2 = confirm(w, {kOk});
            EXPECT_EQ(db.text("Select group_concat(客户编号 || '=' || 单位名称, '|') From (Select 客户编号, 单位名称 "
                              "From clientTable Where 流水号 > " + std::to_string(last) + " Order By 流水号)"),
                      stored);
            ASSERT_TRUE(step2.close());
            settle();
            // Each file brings its customers anew.
            db.exec("Delete From clientTable");
        }
    }
}

// A file whose two readings a person could both believe is asked about,
// from a text file and from a dBase file: the first row where the readings
// differ, in each; 是 and 否 read the whole file as named, 取消 imports
// nothing. Big5 of one word whose GB18030 reading forms none and is about
// as likely (螺絲, GBK's 脸捣), and UTF-8 of a capital accented letter
// (CAFÉ, GB18030's CAF脡).
TEST_F(WizardTest, AFileAsLikelyInTwoReadingsIsAskedAboutAndReadAsAnswered) {
    const struct {
        std::string bytes, first, second, firstText, secondText;
    } files_[] = {
        {"\xC1\xB3\xB5\xB7 set", "Big5", "GB18030", "螺絲 set", "脸捣 set"},
        {"CAF\xC3\x89", "UTF-8", "GB18030", "CAFÉ", "CAF脡"},
    };
    const std::int64_t before = rows("clientTable");
    for (const auto& f : files_) {
        const std::string txt = textFile("screws.txt", "NO,NAME\r\nA26," + f.bytes + "\r\n");
        const std::string dbf = files.file("SCREWS.DBF");
        writeFile(dbf, dbaseBytes({{"NO", 10}, {"NAME", 20}}, {{"A26", f.bytes}}, 0));
        const std::string choice = "。按“是”读作 " + f.first + "，按“否”读作 " + f.second + "，按“取消”不导入。";
        const struct {
            int kind;
            std::string path, table, question;
        } sources[] = {
            {1, txt, "screws.txt",
             "文本文件 " + txt + " 第 2 行读作 " + f.first + " 是“A26," + f.firstText + "”，读作 " + f.second + " 是“A26," +
                 f.secondText + "”" + choice},
            {0, dbf, "SCREWS",
             "dBase 文件 " + dbf + " 的第 1 条记录中字段 NAME 读作 " + f.first + " 是“" + f.firstText + "”，读作 " +
                 f.second + " 是“" + f.secondText + "”" + choice},
        };
        for (const auto& s : sources)
            for (const int answer : {forms::vbYes, forms::vbNo, forms::vbCancel}) {
                SCOPED_TRACE(s.path + " " + std::to_string(answer));
                FileInputFm2& w = openWizard(1);
                script.expectOpenFile(s.path);
                script.expectMsgBox(s.question, answer).title("信息提示").buttons(forms::vbYesNoCancel + forms::vbQuestion);
                click(w.Command7[s.kind]);
                loadTable(w, s.table);
                if (answer == forms::vbCancel) {
                    closeUnloaded(w, before);
                    continue;
                }
                pair(w, {{"NO", "客户编号"}, {"NAME", "单位名称"}});
                FileInputFm3& step2 = confirm(w, {kOk});
                EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = 'A26'"),
                          answer == forms::vbYes ? f.firstText : f.secondText);
                ASSERT_TRUE(step2.close());
                settle();
                db.exec("Delete From clientTable Where 客户编号 = 'A26'");
            }
    }
}

TEST_F(WizardTest, TheMenuChangingTheTargetEmptiesThePairsAndFollowsTheNewTable) {
    FileInputFm2& w = openWizard(1);
    openSource(w, 1, linesFile(2));
    loadTable(w, "lines.txt");
    pair(w, {{"客户", "客户编号"}});
    choose("Input_Data3");
    EXPECT_EQ(w.Caption(), "数据导入--> 销售库存表(productTable)");
    EXPECT_EQ(w.List3.ListCount(), 0);
    EXPECT_EQ(entries(w.List4), (std::vector<std::string>{"日期", "产品编号", "品名", "规格", "产地", "厂家", "计量单位",
                                                           "数量", "成本", "折扣", "单价"}));
    EXPECT_EQ(w.targetTableName, "productTable");
    // Three source fields against two target fields.
    tick(w.List4, "产品编号");
    tick(w.List4, "单价");
    click(w.Command3[0]);
    click(w.Command2[1]);
    script.expectMsgBox("字段对应个数不匹配！").title("信息提示");
    click(w.Command4);
    // ">>" on the target side offers every field; "<<" on the source side starts again.
    click(w.Command3[3]);
    EXPECT_EQ(w.List3.ListCount(), 0);
    click(w.Command2[3]);
    EXPECT_EQ(w.List2.ListCount(), 0);
    EXPECT_EQ(w.List1.ListCount(), 5);
}

TEST_F(WizardTest, AConfirmationThatCannotOpenItsDataSaysWhyAndStaysInStepOne) {
    FileInputFm2& w = openWizard(2);
    openSource(w, 1, linesFile(2));
    loadTable(w, "lines.txt");
    pair(w, {{"客户", "客户编号"}});
    // Another table without the paired field.
    openSource(w, 1, textFile("other.txt", "X\n1\n"));
    loadTable(w, "other.txt");
    script.expectMsgBox("确实要导入数据吗？ ", forms::vbOK);
    script.expectMsgBox("导入的数据不能打开：表 other.txt 中没有字段 客户！").title("信息提示");
    click(w.Command4);
    EXPECT_EQ(forms::find("FileInputFm3"), nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(entries(w.List2), std::vector<std::string>{"客户"});
}

TEST_F(WizardTest, AFreshWindowReleasesTheSourceAnEarlierOneLeftOpen) {
    FileInputFm2& w = openWizard(1);
    openSource(w, 1, linesFile(2));
    loadTable(w, "lines.txt");
    click(w.Command5);
    settle();
    FileInputFm2& again = openWizard(1);
    EXPECT_FALSE(importSourceRs->State() == ado::adStateOpen);
    click(again.Command6);
    EXPECT_EQ(again.List1.ListCount(), 0);
    EXPECT_FALSE(again.Picture2.isVisible());
}

// A number field takes a text only when it is a number whole; an empty value
// is 0 as before.
TEST_F(WizardTest, ANumberThatIsNotANumberWholeRefusesTheImportNamingRowFieldAndValue) {
    const std::string head = "产品,单价,成本,数量\nP1,2,1,5\n";
    for (const char* bad : {"\"1,234.50\"", "￥12", "12元", "1.2.3"}) {
        SCOPED_TRACE(bad);
        FileInputFm2& w = openWizard(3);
        openSource(w, 1, textFile("prices.txt", head + "P2," + bad + ",1,5\nP3,2,1,5\n"));
        loadTable(w, "prices.txt");
        pair(w, {{"产品", "产品编号"}, {"单价", "单价"}, {"成本", "成本"}, {"数量", "数量"}});
        const std::string shown = bad[0] == '"' ? "1,234.50" : bad;
        FileInputFm3& step2 =
            confirm(w, {{"第2条记录导入失败，未导入任何数据：单价 的值“" + shown + "”不是数字！", "信息提示"}});
        EXPECT_EQ(rows("productTable"), 0);
        ASSERT_TRUE(step2.close());
        settle();
    }
    // From a dBase file too: its text field mapped to a number.
    const std::string dbf = files.file("PRICES.DBF");
    writeDbf(dbf, {{"NO", 'C', 10}, {"PRICE", 'C', 10}, {"COST", 'N', 8}, {"QTY", 'N', 8}},
             {{"P1", "12", "1", "5"}, {"P2", "12元", "1", "5"}});
    FileInputFm2& w = openWizard(3);
    openSource(w, 0, dbf);
    loadTable(w, "PRICES");
    pair(w, {{"NO", "产品编号"}, {"PRICE", "单价"}, {"COST", "成本"}, {"QTY", "数量"}});
    FileInputFm3& step2 = confirm(w, {{"第2条记录导入失败，未导入任何数据：单价 的值“12元”不是数字！", "信息提示"}});
    EXPECT_EQ(rows("productTable"), 0);
    ASSERT_TRUE(step2.close());
    settle();
    // Empty values and plain numbers import as they always did.
    FileInputFm2& good = openWizard(3);
    openSource(good, 1, textFile("plain.txt", "产品,单价,成本,数量\nP1,12,\" 12.5 \",-3\nP2,1e3,,0\n"));
    loadTable(good, "plain.txt");
    pair(good, {{"产品", "产品编号"}, {"单价", "单价"}, {"成本", "成本"}, {"数量", "数量"}});
    confirm(good, {kOk});
    EXPECT_EQ(db.number("Select 单价 From productTable Where 产品编号 = 'P1'"), 12);
    EXPECT_EQ(db.number("Select 成本 From productTable Where 产品编号 = 'P1'"), 12.5);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P1'"), -3);
    EXPECT_EQ(db.number("Select 单价 From productTable Where 产品编号 = 'P2'"), 1000);
    EXPECT_EQ(db.number("Select 成本 From productTable Where 产品编号 = 'P2'"), 0);
}

// Numbers that differ only by blanks of another kind are one number.
TEST_F(WizardTest, NumbersThatDifferOnlyByATabOrANoBreakOrFullWidthSpaceAreOneCustomer) {
    addCustomer("K1");
    const struct {
        std::string body, message;
    } cases[] = {
        {"编号,名称\nK2,甲\n\u3000K2\u3000,乙\n", "第2条记录导入失败，未导入任何数据：客户编号 K2 与第1条记录重复！"},
        {"编号,名称\nK2,甲\n\"K2\t\",乙\n", "第2条记录导入失败，未导入任何数据：客户编号 K2 与第1条记录重复！"},
        {"编号,名称\nK1\u00A0,甲\n", "第1条记录导入失败，未导入任何数据：客户编号 K1 已在表中！"},
        {"编号,名称\nK2,甲\n\u3000\u00A0,乙\n", "第2条记录导入失败，未导入任何数据：客户编号 为空！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FileInputFm2& w = openWizard(1);
        openSource(w, 1, textFile("keys.txt", c.body));
        loadTable(w, "keys.txt");
        pair(w, {{"编号", "客户编号"}, {"名称", "单位名称"}});
        FileInputFm3& step2 = confirm(w, {{c.message, "信息提示"}});
        EXPECT_EQ(rows("clientTable"), 1);
        ASSERT_TRUE(step2.close());
        settle();
    }
}

// A dBase file whose records outnumber its header's count is damaged; the
// end-of-file mark after the last record is not a record.
TEST_F(WizardTest, ADbaseFileWithMoreRecordsThanItsHeaderCountsIsRefused) {
    FileInputFm2& w = openWizard(1);
    const std::string low = fixture("COUNTLOW.DBF");
    script.expectOpenFile(low);
    script.expectMsgBox("数据源不能打开：dBase 文件 " + low + " 已损坏：文件头记载 2 条记录，文件却比这更长！")
        .title("信息提示");
    click(w.Command7[0]);
    EXPECT_EQ(w.List1.ListCount(), 0);
    // Counted right, with or without the mark.
    for (const char* name : {"NOEOF", "MEMO3"}) {
        SCOPED_TRACE(name);
        openSource(w, 0, fixture(std::string(name) + ".DBF"));
        loadTable(w, name);
        EXPECT_EQ(entries(w.List1)[0], "NO");
    }
    pair(w, {{"NO", "客户编号"}, {"NAME", "单位名称"}});
    confirm(w, {kOk});
    EXPECT_EQ(rows("clientTable"), 3);
}

// Memo fields: the texts of the memo file beside the dBase file (dBase III,
// dBase IV, FoxPro, Visual FoxPro; its name in another case), in the file's
// encoding, cut to the target field like other texts.
TEST_F(WizardTest, MemoFieldsImportTheirTextsFromTheMemoFile) {
    for (const char* name : {"MEMO3", "MEMO4", "MEMOFOX", "MEMOVFP"}) {
        SCOPED_TRACE(name);
        db.exec("Delete From clientTable");
        FileInputFm2& w = openWizard(1);
        openSource(w, 0, fixture(std::string(name) + ".DBF"));
        loadTable(w, name);
        EXPECT_EQ(entries(w.List1), (std::vector<std::string>{"NO", "NAME", "NOTE"}));
        pair(w, {{"NO", "客户编号"}, {"NAME", "单位名称"}, {"NOTE", "地址"}});
        FileInputFm3& step2 = confirm(w, {kOk});
        EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = 'M1'"), "华北公司");
        EXPECT_EQ(db.text("Select 地址 From clientTable Where 客户编号 = 'M1'"), "北京市海淀区\r\n中关村大街1号");
        EXPECT_EQ(db.text("Select 地址 From clientTable Where 客户编号 = 'M2'"), "");
        std::string cut;
        for (int i = 0; i < 255; ++i) cut += "长";
        EXPECT_EQ(db.text("Select 地址 From clientTable Where 客户编号 = 'M3'"), cut);
        ASSERT_TRUE(step2.close());
        settle();
    }
}

// A memo file that is missing or damaged refuses the file, naming the field
// (and the record), and nothing is imported.
TEST_F(WizardTest, AMissingOrDamagedMemoFileRefusesTheImport) {
    FileInputFm2& w = openWizard(1);
    const std::string missing = fixture("NOMEMO.DBF");
    script.expectOpenFile(missing);
    script.expectMsgBox("数据源不能打开：dBase 文件 " + missing +
                        " 的备注字段 NOTE 的备注文件（.DBT 或 .FPT）不存在，备注文字不能读取！")
        .title("信息提示");
    click(w.Command7[0]);
    EXPECT_EQ(w.List1.ListCount(), 0);
    const struct {
        const char* name;
        std::string memo, why;
    } damaged[] = {
        {"BADMEMO", "BADMEMO.DBT", "第 2 条记录的备注字段 NOTE 指向文件之外"},
        {"BADFOX", "BADFOX.FPT", "第 2 条记录的备注字段 NOTE 的文字不完整"},
        {"OPENMEMO", "OPENMEMO.DBT", "第 3 条记录的备注字段 NOTE 的文字不完整"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        const std::string dbf = fixture(std::string(c.name) + ".DBF");
        openSource(w, 0, dbf);
        script.expectMsgBox("数据表不能读取：dBase 文件 " + dbf + " 的备注文件 " + fixture(c.memo) + " 已损坏：" + c.why + "！")
            .title("信息提示");
        loadTable(w, c.name);
        EXPECT_EQ(w.List1.ListCount(), 0);
    }
    EXPECT_EQ(rows("clientTable"), 0);
}

}  // namespace
