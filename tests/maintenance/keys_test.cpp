// Numbers that name a row as the import and the grids store and compare
// them: blanks nobody sees (tab, no-break and full-width spaces, zero-width
// characters) are not part of a number, and full-width letters and digits
// spell the same number; numbers with such blanks around them are numbers.
#include "tests/maintenance/maintenance_fixture.h"

using namespace mainttest;

namespace {

const std::pair<std::string, std::string> kOk{"OK", "数据导入成功！"};
using Pairs = std::vector<std::pair<std::string, std::string>>;
const Pairs kCustomerPairs{{"编号", "客户编号"}, {"名称", "单位名称"}};
const Pairs kProductPairs{{"产品", "产品编号"}, {"单价", "单价"}, {"成本", "成本"}, {"数量", "数量"}};

class KeysTest : public MaintenanceTest {
protected:
    testsupport::TempDir files;

    // Imports a text file of this body into the menu item's table (1
    // customers, 2 lines, 3 products), the pairs made, the copy ending in
    // these messages.
    FileInputFm3& import(int item, const std::string& body, const Pairs& pairs,
                         const std::vector<std::pair<std::string, std::string>>& then) {
        const std::string path = files.file("keys.txt");
        writeFile(path, body);
        FileInputFm2& w = openWizard(item);
        openSource(w, 1, path);
        loadTable(w, "keys.txt");
        pair(w, pairs);
        return confirm(w, then);
    }
    // Imports and leaves by the frame, for the next case.
    void refused(int item, const std::string& body, const Pairs& pairs, const std::string& message) {
        FileInputFm3& step2 = import(item, body, pairs, {{message, "信息提示"}});
        ASSERT_TRUE(step2.close());
        settle();
    }
    // Types each case's number over the second row of a grid window and
    // saves: the case's message, the edit still pending and the row's stored
    // number (second) as it was; cancel. Then a number of its own saves,
    // stored as the check reads it (own trimmed).
    struct GridCase {
        const char* typed;
        const char* message;
    };
    void savesOfTheSecondRow(forms::DataGrid& grid, forms::CommandButton& save, forms::CommandButton& cancel,
                             const std::string& field, const std::string& table, const std::string& second,
                             const std::vector<GridCase>& cases, const std::string& own, const std::string& ownTrimmed) {
        ado::RecordsetPtr rs = grid.DataSource();
        for (const GridCase& c : cases) {
            SCOPED_TRACE(c.typed);
            editCell(grid, 1, field, c.typed);
            script.expectMsgBox(c.message).title("信息提示");
            click(save);
            EXPECT_TRUE(rs->hasPendingBatch());
            EXPECT_EQ(rows(table, field + " = " + sq(second)), 1);
            click(cancel);
        }
        editCell(grid, 1, field, own);
        click(save);
        EXPECT_FALSE(rs->hasPendingBatch());
        EXPECT_EQ(rows(table, field + " = " + sq(ownTrimmed)), 1);
    }
};

// ---- the import ----

TEST_F(KeysTest, AnImportedCustomerNumberIsStoredWithoutItsBlanksAndItsLinesCountTowardIt) {
    addLine("C002", "P1", 2, 30);
    addLine("C003", "P1", 1, 20);
    addLine("C004", "P1", 3, 40);
    FileInputFm3& step2 = import(1, "编号,名称\nC002\u00A0,乙\n\"C003\t\",丙\n\u3000C004\u3000,丁\n", kCustomerPairs, {kOk});
    click(step2.Command3);  // 返回 sums every customer's lines
    const struct {
        const char* number;
        double spend, quantity;
    } expected[] = {{"C002", 30, 2}, {"C003", 20, 1}, {"C004", 40, 3}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.number);
        const std::string where = std::string("客户编号 = '") + e.number + "'";
        ASSERT_EQ(rows("clientTable", where), 1);
        EXPECT_EQ(db.number("Select 消费合计 From clientTable Where " + where), e.spend);
        EXPECT_EQ(db.number("Select 购买数 From clientTable Where " + where), e.quantity);
    }
}

TEST_F(KeysTest, TheNumbersOfImportedLinesAndProductsAreStoredWithoutTheirBlanks) {
    addCustomer("C1");
    FileInputFm3& lines = import(2,
                                 "日期,订单,客户,产品,数量,实付\n"
                                 "2004-1-1,\u00A0100001,C1\u00A0,P1\u3000,2,10\n"
                                 "2004-1-2,\"100002\t\",\u3000C1,\"\tP2\",1,5\n",
                                 {{"日期", "日期"}, {"订单", "订单号"}, {"客户", "客户编号"}, {"产品", "产品编号"},
                                  {"数量", "数量"}, {"实付", "实付"}},
                                 {kOk});
    click(lines.Command3);
    EXPECT_EQ(rows("buyList", "客户编号 = 'C1'"), 2);
    EXPECT_EQ(rows("buyList", "订单号 = '100001' And 产品编号 = 'P1'"), 1);
    EXPECT_EQ(rows("buyList", "订单号 = '100002' And 产品编号 = 'P2'"), 1);
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 15);

    FileInputFm3& products = import(3, "产品,单价,成本,数量\nP1\u00A0,2,1,5\n\"\tP2\u3000\",2,1,5\n", kProductPairs, {kOk});
    click(products.Command3);
    EXPECT_EQ(rows("productTable", "产品编号 = 'P1'"), 1);
    EXPECT_EQ(rows("productTable", "产品编号 = 'P2'"), 1);
}

TEST_F(KeysTest, NumbersThatDifferOnlyByFullWidthFormsOrAZeroWidthSpaceAreOneNumber) {
    addCustomer("C001");
    addProduct("P1", "纸", 1);
    refused(1, "编号,名称\nＣ００１,甲\n", kCustomerPairs, "第1条记录导入失败，未导入任何数据：客户编号 Ｃ００１ 已在表中！");
    refused(1, "编号,名称\nK9,乙\nC001\u200B,甲\n", kCustomerPairs,
            "第2条记录导入失败，未导入任何数据：客户编号 C001 已在表中！");
    refused(1, "编号,名称\nC0\u200B01,甲\n", kCustomerPairs,
            "第1条记录导入失败，未导入任何数据：客户编号 C0\u200B01 已在表中！");
    refused(1, "编号,名称\nK2,甲\nｋ２,乙\n", kCustomerPairs, "第2条记录导入失败，未导入任何数据：客户编号 ｋ２ 与第1条记录重复！");
    refused(1, "编号,名称\n\u200B,甲\n", kCustomerPairs, "第1条记录导入失败，未导入任何数据：客户编号 为空！");
    refused(3, "产品,单价,成本,数量\nＰ１,2,1,5\n", kProductPairs, "第1条记录导入失败，未导入任何数据：产品编号 Ｐ１ 已在表中！");
    EXPECT_EQ(rows("clientTable"), 1);
    EXPECT_EQ(rows("productTable"), 1);
}

TEST_F(KeysTest, ANumberWithBlanksOfAnyKindAroundItIsANumber) {
    FileInputFm3& step2 =
        import(3, "产品,单价,成本,数量\nP1,12\u00A0,\u30001.5,\u00A0 7 \u3000\nP2,\"\t3\u2007\",\u200B2,\uFEFF4\n",
               kProductPairs, {kOk});
    click(step2.Command3);
    EXPECT_EQ(db.number("Select 单价 From productTable Where 产品编号 = 'P1'"), 12);
    EXPECT_EQ(db.number("Select 成本 From productTable Where 产品编号 = 'P1'"), 1.5);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P1'"), 7);
    EXPECT_EQ(db.number("Select 单价 From productTable Where 产品编号 = 'P2'"), 3);
    EXPECT_EQ(db.number("Select 成本 From productTable Where 产品编号 = 'P2'"), 2);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P2'"), 4);
}

TEST_F(KeysTest, ANumberTooLargeForADoubleNamesItsRowFieldAndValue) {
    const struct {
        std::string row, message;
    } cases[] = {
        {"P2,1e400,1,5", "第2条记录导入失败，未导入任何数据：单价 的值“1e400”溢出！"},
        {"P2,2,-1E400\u00A0,5", "第2条记录导入失败，未导入任何数据：成本 的值“-1E400”溢出！"},
        {"P2,2,1,1d999", "第2条记录导入失败，未导入任何数据：数量 的值“1d999”溢出！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        refused(3, "产品,单价,成本,数量\nP1,2,1,5\n" + c.row + "\n", kProductPairs, c.message);
        EXPECT_EQ(rows("productTable"), 0);
    }
}

// ---- the grids' save ----

TEST_F(KeysTest, TheCustomerGridRefusesANumberThatIsAnothersOrNone) {
    addCustomer("C001", "甲");
    addCustomer("C002", "乙");
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    savesOfTheSecondRow(w.DataGrid1, w.Command3, w.Command4, "客户编号", "clientTable", "C002",
                        {
                            {"C001\u00A0", "客户编号 C001 重复，修改未保存！"},
                            {"C001\u3000", "客户编号 C001 重复，修改未保存！"},
                            {"C001\t", "客户编号 C001 重复，修改未保存！"},
                            {"Ｃ００１", "客户编号 C001 重复，修改未保存！"},
                            {"C001\u200B", "客户编号 C001 重复，修改未保存！"},
                            {"ｃ0\u200B01", "客户编号 C001 重复，修改未保存！"},
                            {"", "客户编号 为空，修改未保存！"},
                            {"   ", "客户编号 为空，修改未保存！"},
                            {"\u3000", "客户编号 为空，修改未保存！"},
                            {"\t\u00A0\u200B", "客户编号 为空，修改未保存！"},
                        },
                        "\u3000C003\u00A0", "C003");
}

TEST_F(KeysTest, TheProductGridRefusesANumberThatIsAnothersOrNone) {
    addCustomer("C1");
    addProduct("P1", "一", 1);
    addProduct("P2", "二", 1);
    start();
    maintainFm3& w = open<maintainFm3>("maintain_Data3");
    // Sorted by 品名: 一 (P1) then 二 (P2).
    savesOfTheSecondRow(w.DataGrid1, w.Command2, w.Command3, "产品编号", "productTable", "P2",
                        {
                            {"P1\u00A0", "产品编号 P1 重复，修改未保存！"},
                            {"\u3000P1", "产品编号 P1 重复，修改未保存！"},
                            {"P1\t", "产品编号 P1 重复，修改未保存！"},
                            {"Ｐ１", "产品编号 P1 重复，修改未保存！"},
                            {"\u200BP1", "产品编号 P1 重复，修改未保存！"},
                            {"", "产品编号 为空，修改未保存！"},
                            {"\u3000\u3000", "产品编号 为空，修改未保存！"},
                        },
                        "P3\t", "P3");
}

// Numbers stored before (an empty one, two that are one number now, one with
// a blank after it) do not stop the saves of other edits, and stay as stored.
TEST_F(KeysTest, NumbersAlreadyStoredDoNotStopASaveAndStayAsTheyAre) {
    addCustomer("C001", "甲");
    addCustomer("Ｃ００１", "乙");
    addCustomer("", "丙");
    addCustomer("C002\u00A0", "丁");
    start();
    maintainFm1& w = open<maintainFm1>("maintain_Data1");
    for (int row = 0; row < 4; ++row) editCell(w.DataGrid1, row, "单位名称", "新" + std::to_string(row));
    click(w.Command3);
    EXPECT_FALSE(clientRs->hasPendingBatch());
    EXPECT_EQ(rows("clientTable", "单位名称 Like '新%'"), 4);
    EXPECT_EQ(rows("clientTable", "客户编号 = " + sq("Ｃ００１")), 1);
    EXPECT_EQ(rows("clientTable", "客户编号 = ''"), 1);
    EXPECT_EQ(rows("clientTable", "客户编号 = " + sq("C002\u00A0")), 1);
}

}  // namespace
