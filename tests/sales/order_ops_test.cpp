// Order maintenance's writes without the window: the stock moved from what is
// stored at the moment of the write, the customer's totals, the products made
// again, and failures that leave everything as it was.
#include <gtest/gtest.h>

#include "platform/vb/error.h"
#include "platform/vb/variant.h"
#include "sales/order_ops.h"
#include "tests/support/temp_db.h"

namespace {

class OrderOpsTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    ado::Connection conn;

    void SetUp() override {
        addClient("C1");
        addClient("C2");
        addProduct("P1", 10);
        addProduct("P2", 4);
        line("100001", "C1", "P1", 5);  // 1
        line("100001", "C1", "P2", 1);  // 2
        line("100002", "C1", "P1", 2);  // 3
        line("100002", "C2", "P1", 3);  // 4
        conn.Open(db.path());
    }
    void addClient(const std::string& no) const {
        // The rate starts as 'x', a text no calculation gives, so a test can tell a rewritten rate
        // from one left alone.
        db.exec("Insert Into clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) Values ('" + no +
                "', 0, 0, 0, 'x')");
    }
    void addProduct(const std::string& no, double stock) const {
        db.exec("Insert Into productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价) Values ('2004-01-01', '" + no +
                "', '纸', " + std::to_string(stock) + ", 6, '100', 10)");
    }
    // 单价 10, 成本 6, full price.
    void line(const std::string& order, const std::string& client, const std::string& product, double q) const {
        const std::string n = std::to_string(q);
        // The database works out the amounts from the quantity: 5 units store 合计 and 实付 50 and
        // 差额利润 20, which is 5 × (10 − 6).
        db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, "
                "折扣, 实付, 成本, 差额利润) Values ('" + order + "', '" + client + "', '" + product +
                "', '2004-02-01', '品', '规', '地', '厂', '个', 10, " + n + ", 10 * " + n + ", '100', 10 * " + n +
                ", 6, 4 * " + n + ")");
    }
    double stock(const std::string& p) const {
        // Summing means a product stored in two rows shows their combined stock, so tests that
        // care about duplicates count the rows separately.
        return db.number("Select Sum(数量) From productTable Where 产品编号 = '" + p + "'");
    }
    double client(const std::string& field, const std::string& no) const {
        return db.number("Select " + field + " From clientTable Where 客户编号 = '" + no + "'");
    }
    std::string rate(const std::string& no) const {
        return db.text("Select 差额利润率 From clientTable Where 客户编号 = '" + no + "'");
    }
    static OrderLineEdit edit(double quantity) {
        OrderLineEdit e;
        // The month and day are given without leading zeros; the save test expects the stored text
        // to be 2004-03-01.
        e.date = vb::Variant::date(vb::CDate(vb::Variant("2004-3-1")));
        e.name = "品";
        e.price = 10;
        e.quantity = quantity;
        // The amounts always match the quantity at price 10 and full discount, so edit(4) carries
        // a total and a paid sum of 40.
        e.total = 10 * quantity;
        e.discount = "100";
        e.paid = 10 * quantity;
        return e;
    }
};

TEST_F(OrderOpsTest, ASaveMovesTheStoredStockByTheStoredQuantityLessTheNewOne) {
    // Meanwhile another program sold 3 of P1 and the line was corrected to 6.
    db.exec("Update productTable Set 数量 = 7 Where 产品编号 = 'P1'");
    db.exec("Update buyList Set 数量 = 6, 合计 = 60, 实付 = 60, 差额利润 = 24 Where 流水号 = 1");
    const OrderWrite w = saveOrderLine(conn, 1, edit(4));
    EXPECT_EQ(stock("P1"), 9);  // 7 + (6 − 4)
    EXPECT_DOUBLE_EQ(w.oldQuantity, 6);
    EXPECT_TRUE(w.productFound);
    EXPECT_TRUE(w.clientFound);
    EXPECT_EQ(w.clientNo, "C1");
    EXPECT_EQ(w.productNo, "P1");
    // The result lists the serials of the rows written in each table, here the first row of all
    // three.
    EXPECT_EQ(w.lines, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(w.products, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(w.clients, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(db.number("Select 差额利润 From buyList Where 流水号 = 1"), 16);  // 40 − 4 × 6
    EXPECT_EQ(db.text("Select 日期 From buyList Where 流水号 = 1"), "2004-03-01");
    // C1 now: 4 + 1 + 2 units, 70 paid, 28 profit.
    EXPECT_EQ(client("购买数", "C1"), 7);
    EXPECT_EQ(client("消费合计", "C1"), 70);
    EXPECT_EQ(client("差额利润", "C1"), 28);
    // 28 profit on 70 paid is 40%.
    EXPECT_EQ(rate("C1"), "40%");
    EXPECT_EQ(client("购买数", "C2"), 0);  // untouched
}

TEST_F(OrderOpsTest, AGoneProductComesBackOnlyWithWhatTheLineGivesBack) {
    db.exec("Delete From productTable Where 产品编号 = 'P1'");
    OrderWrite w = saveOrderLine(conn, 1, edit(7));  // takes 2 more: nothing to come back
    EXPECT_FALSE(w.productFound);
    EXPECT_TRUE(w.products.empty());
    EXPECT_EQ(db.integer("Select Count(*) From productTable Where 产品编号 = 'P1'"), 0);
    // The refused product did not stop the first save, so the line now holds 7 and going down to 3
    // returns 4. Had that save not been stored, only 2 would come back.
    w = saveOrderLine(conn, 1, edit(3));  // gives 4 back: the product is made again holding them
    EXPECT_FALSE(w.productFound);
    ASSERT_EQ(w.products.size(), 1u);
    EXPECT_EQ(stock("P1"), 4);
    // The remade product bears the line's name 品, not the 纸 of the row that was deleted.
    EXPECT_EQ(db.text("Select 品名 From productTable Where 流水号 = " + std::to_string(w.products[0])), "品");
}

TEST_F(OrderOpsTest, ADeletedLineGivesItsStoredQuantityBackAndTheTotalsFollow) {
    db.exec("Update productTable Set 数量 = 8 Where 产品编号 = 'P1'");  // sold meanwhile
    OrderWrite w = deleteOrderLine(conn, 4);
    EXPECT_EQ(stock("P1"), 11);
    EXPECT_TRUE(w.productFound);
    EXPECT_TRUE(w.clientFound);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 流水号 = 4"), 0);
    // C2 has no line left but buyList has lines: the sums are 0 and the rate "0%".
    EXPECT_EQ(client("购买数", "C2"), 0);
    EXPECT_EQ(rate("C2"), "0%");

    // A customer that is gone: the stock still comes back, no totals.
    db.exec("Delete From clientTable Where 客户编号 = 'C1'");
    w = deleteOrderLine(conn, 3);
    EXPECT_FALSE(w.clientFound);
    EXPECT_TRUE(w.clients.empty());
    EXPECT_EQ(stock("P1"), 13);

    // A line that is gone raises and writes nothing.
    EXPECT_THROW(deleteOrderLine(conn, 3), vb::VbError);
    EXPECT_EQ(stock("P1"), 13);
}

TEST_F(OrderOpsTest, AnOrderGoesLineByLineAndTwoLinesOfAGoneProductMakeItOnce) {
    db.exec("Delete From productTable Where 产品编号 = 'P1'");
    line("100003", "C2", "P1", 2);  // 5
    line("100003", "C2", "P1", 3);  // 6
    line("100003", "C1", "P2", 1);  // 7
    const OrderWrite w = deleteOrder(conn, {"100003"});
    EXPECT_EQ(w.lines, (std::vector<std::int64_t>{5, 6, 7}));
    EXPECT_EQ(db.integer("Select Count(*) From productTable Where 产品编号 = 'P1'"), 1);
    EXPECT_EQ(stock("P1"), 5);
    EXPECT_EQ(stock("P2"), 5);
    EXPECT_EQ(w.clientNo, "C1");
    EXPECT_EQ(w.clients.size(), 2u);
    EXPECT_EQ(client("购买数", "C2"), 3);  // line 4 alone
    // C1 keeps its seeded lines of 5, 1 and 2.
    EXPECT_EQ(client("购买数", "C1"), 8);
}

TEST_F(OrderOpsTest, AFailureAnywhereLeavesLinesStockAndTotalsAsTheyWere) {
    // Each trigger makes one kind of write fail: changing a stock, inserting a product, or
    // updating the totals.
    struct Case {
        const char* name;
        const char* trigger;
    } cases[] = {
        {"stock", "Create Trigger refuse Before Update On productTable Begin Select Raise(Abort, 'refused'); End"},
        {"made again", "Create Trigger refuse Before Insert On productTable Begin Select Raise(Abort, 'refused'); End"},
        {"totals", "Create Trigger refuse Before Update On clientTable Begin Select Raise(Abort, 'refused'); End"},
    };
    // The snapshot joins quantities, paid sums, stocks and rates of all three tables into one
    // text, so a partial write to any of these columns shows up in a single comparison.
    const std::string before = db.text(
        "Select group_concat(流水号 || ':' || 数量 || ':' || 实付, ',') From buyList") + "|" +
        db.text("Select group_concat(产品编号 || ':' || 数量, ',') From productTable") + "|" +
        db.text("Select group_concat(客户编号 || ':' || 购买数 || ':' || 差额利润率, ',') From clientTable");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(c.trigger);
        // The insert trigger fires only if P1 cannot be found, so its row is renamed for this
        // case. edit(2) lowers the line from 5 and returns 3, which is what forces the insert.
        if (std::string(c.name) == "made again") db.exec("Update productTable Set 产品编号 = 'P9' Where 产品编号 = 'P1'");
        EXPECT_THROW(saveOrderLine(conn, 1, edit(2)), vb::VbError);
        EXPECT_THROW(deleteOrderLine(conn, 1), vb::VbError);
        EXPECT_THROW(deleteOrder(conn, {"100001"}), vb::VbError);
        // conn serves all the cases, so a transaction left open here would run on into the next
        // one.
        EXPECT_FALSE(conn.inTransaction());
        // The name has to be restored before the snapshot is taken, or the comparison would fail
        // on the renaming itself.
        if (std::string(c.name) == "made again") db.exec("Update productTable Set 产品编号 = 'P1' Where 产品编号 = 'P9'");
        db.exec("Drop Trigger refuse");
        const std::string after = db.text(
            "Select group_concat(流水号 || ':' || 数量 || ':' || 实付, ',') From buyList") + "|" +
            db.text("Select group_concat(产品编号 || ':' || 数量, ',') From productTable") + "|" +
            db.text("Select group_concat(客户编号 || ':' || 购买数 || ':' || 差额利润率, ',') From clientTable");
        EXPECT_EQ(after, before);
    }
}

TEST_F(OrderOpsTest, TheTotalsOfAnEmptyPurchaseTableAreZeroAndKeepTheRate) {
    db.exec("Delete From buyList");
    std::vector<std::int64_t> written;
    EXPECT_TRUE(orderClientTotals(conn, "c1", written));  // letters compare without case
    EXPECT_EQ(written, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(client("消费合计", "C1"), 0);
    // The rate stays 'x' because buyList is empty. A customer without lines gets "0%" when others
    // still have some, as the deletion test shows.
    EXPECT_EQ(rate("C1"), "x");
    EXPECT_FALSE(orderClientTotals(conn, "C9", written));
}

TEST_F(OrderOpsTest, TheEmptyLinesCopyIsMadeAgainEmptyOrLeftAsItWas) {
    // A copy left holding an order's lines, or none at all: either way an
    // empty copy with buyList's fields.
    db.exec("Create Table buyList3 As Select * From buyList");
    resetOrderLinesCopy(conn);
    EXPECT_EQ(db.count("buyList3"), 0);
    EXPECT_EQ(conn.tableFields("buyList3").size(), conn.tableFields("buyList").size());
    db.exec("Drop Table buyList3");
    resetOrderLinesCopy(conn);
    EXPECT_EQ(db.count("buyList3"), 0);
    // A copy that cannot be made again leaves the old one, rows and all.
    db.exec("Insert Into buyList3 Select * From buyList");
    db.exec("Drop Table buyList");
    // buyList supplies the fields of the copy, so without it the reset must fail, and the 4 rows
    // must survive that.
    EXPECT_THROW(resetOrderLinesCopy(conn), vb::VbError);
    EXPECT_EQ(db.count("buyList3"), 4);
}

TEST(OrderRate, IsTheSinglePrecisionRateCutBySize) {
    struct Case {
        double spend, profit;
        const char* text;
    } cases[] = {{3, 1, "33.33%"}, {9, 7, "77.77%"}, {8, 1, "12.5%"}, {40, 40, "100%"},  {0.75, 1, "133.33%"},
                 {200, 5, "2.5%"}, {300, 1, "0.3%"},  {40, -1, "-2.%"}, {3, -1, "-33%"}, {5, 0, "0%"}};
    for (const Case& c : cases) EXPECT_EQ(orderRateText(c.spend, c.profit), c.text) << c.spend << " " << c.profit;
}

}  // namespace
