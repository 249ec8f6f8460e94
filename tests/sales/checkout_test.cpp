// Checkout without the purchase form: what one write stores, the stock and
// totals from what is stored at that moment, refusals, and failures at every
// step that leave the database as it was.
#include <gtest/gtest.h>

#include "platform/vb/error.h"
#include "platform/vb/variant.h"
#include "sales/checkout.h"
#include "tests/support/temp_db.h"

namespace {

using vb::Variant;

// Runs checkoutCart and saveCartLines straight on a temporary database, with no form in between.
// SetUp stores two customers, two products and one earlier purchase; cart() then builds the lines
// handed to the call and puts matching rows into buyCart. The calls go through conn, and what they
// stored is read back through db. state() turns the tables into one text, so a refused or failed
// checkout can be compared with the moment before it.
class CheckoutTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    ado::Connection conn;

    void SetUp() override {
        db.exec("Insert Into clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) Values ('C1', 0, 0, 0, '')");
        db.exec("Insert Into clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) Values ('C2', 0, 0, 0, '')");
        // Both products start at stock 10, cost 6 and price 10. The expected stocks (10 less what
        // was sold) and the profit of 4 a piece rest on these figures.
        for (const char* p : {"P1", "P2"})
            db.exec(std::string("Insert Into productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价) Values "
                                "('2004-01-01', '") + p + "', '纸', 10, 6, '100', 10)");
        // C1 bought before, in order 100001.
        db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) Values "
                "('100001', 'C1', 'P1', 10, 1, 10, ' 100', 10, 6, 4)");
        conn.Open(db.path());
    }
    // A cart as the purchase form holds it: buyList's fields from the second on.
    CartLines cart(const std::vector<std::pair<std::string, double>>& lines) {
        CartLines c;
        // The names come from buyCart itself, so a column added to buyList alone does not reach
        // the cart. The field mismatch test depends on that.
        for (const ado::FieldInfo& f : conn.tableFields("buyCart"))
            if (f.name != "流水号") c.fields.push_back(f.name);
        for (const auto& [product, q] : lines) {
            std::vector<Variant> row;
            // Values are pushed in the order of c.fields, so row[i] belongs to fields[i]. A column
            // without a branch below gets an empty text.
            for (const std::string& f : c.fields) {
                // The cart carries the taken number 100001, yet the lines are expected under
                // 100002: the number stored is the one checkout picks, not the one in the row.
                if (f == "订单号") row.push_back(Variant("100001"));
                else if (f == "客户编号") row.push_back(Variant("C1"));
                else if (f == "产品编号") row.push_back(Variant(product));
                else if (f == "日期") row.push_back(Variant::date(vb::CDate(Variant("2004-5-6"))));
                else if (f == "品名") row.push_back(Variant("纸"));
                else if (f == "单价") row.push_back(Variant(10.0));
                else if (f == "数量") row.push_back(Variant(q));
                else if (f == "合计" || f == "实付") row.push_back(Variant(10 * q));
                else if (f == "折扣") row.push_back(Variant(" 100"));
                else if (f == "成本") row.push_back(Variant(6.0));
                else if (f == "差额利润") row.push_back(Variant(4 * q));
                else row.push_back(Variant(""));
            }
            c.rows.push_back(std::move(row));
            // buyCart gets three columns, enough to see whether checkout empties it. Rows add up
            // over several cart() calls, because nothing here deletes the earlier ones.
            db.exec("Insert Into buyCart (订单号, 产品编号, 数量) Values ('100001', '" + product + "', " +
                    std::to_string(q) + ")");
        }
        return c;
    }
    double stock(const std::string& p) const {
        return db.number("Select 数量 From productTable Where 产品编号 = '" + p + "'");
    }
    // Everything checkout may write, as one text.
    std::string state() const {
        // Coalesce is needed because Sum over no rows is NULL, and joining NULL with || would turn
        // the whole text into NULL.
        return db.text("Select Count(*) || ',' || Coalesce(Sum(数量), 0) From buyList") + "|" +
               db.text("Select group_concat(数量, ',') From productTable") + "|" +
               db.text("Select counterNum2 From counterCode") + "|" +
               db.text("Select group_concat(消费合计 || '/' || 差额利润率, ',') From clientTable") + "|" +
               db.text("Select Count(*) From buyCart");
    }
    // How checkoutCart answers the cart for C1: "" when it settles it, the
    // refusal's text, or the text of another error.
    std::string checkout(const CartLines& c) {
        try {
            checkoutCart(conn, "C1", 100001, c);
            // An empty text stands for success, so a test can compare every outcome with one
            // string.
            return "";
        } catch (const CheckoutRefused& refused) {
            return "refused: " + refused.description();
        } catch (const vb::VbError& err) {
            return "failed: " + err.description();
        }
    }
};

// C1 starts with one piece paid 10 at a profit of 4. The cart adds 2 + 3 + 1 = 6 pieces, paid 60,
// profit 24, which gives the 7 pieces, 70 spent and 28 profit behind the expectations.
TEST_F(CheckoutTest, TheCartBecomesOneOrderUnderTheFirstFreeNumber) {
    const CheckoutResult r = checkoutCart(conn, "C1", 100001, cart({{"P1", 2}, {"P2", 3}, {"P1", 1}}));
    EXPECT_EQ(r.orderNo, 100002);  // 100001 is taken
    EXPECT_EQ(r.nextOrderNo, 100003);
    EXPECT_EQ(db.integer("Select counterNum2 From counterCode"), 100003);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100002' And 客户编号 = 'C1'"), 3);
    // The seeded line holds 流水号 1, so the new ones are 2, 3 and 4. P1 stands in the cart twice and
    // stays two lines.
    EXPECT_EQ(r.lines, (std::vector<std::int64_t>{2, 3, 4}));
    // The cart's date was made from "2004-5-6"; it is stored with month and day padded to two
    // digits.
    EXPECT_EQ(db.text("Select 日期 From buyList Where 流水号 = 2"), "2004-05-06");
    EXPECT_EQ(db.text("Select 折扣 From buyList Where 流水号 = 2"), " 100");
    // Both P1 lines lower the same stock: 10 - 2 - 1 = 7.
    EXPECT_EQ(stock("P1"), 7);
    EXPECT_EQ(stock("P2"), 7);
    // P1 was sold on two lines but its row is reported once.
    EXPECT_EQ(r.products, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(r.clients, (std::vector<std::int64_t>{1}));
    // The spend covers all the customer's lines, 10 from before plus 60 now, not just this order.
    EXPECT_DOUBLE_EQ(r.spend, 70);
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 70);
    EXPECT_DOUBLE_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'C1'"), 7);
    // 28 profit on 70 paid is 40%.
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C1'"), "40%");
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable Where 客户编号 = 'C2'"), "");
    EXPECT_EQ(db.count("buyCart"), 0);
}

TEST_F(CheckoutTest, StockAndTotalsAreWrittenFromWhatIsStoredAtCheckout) {
    const CartLines c = cart({{"P1", 2}});
    // Another program sells 3 of P1 to C1 after the cart was read.
    db.exec("Update productTable Set 数量 = 数量 - 3 Where 产品编号 = 'P1'");
    // The sale comes after cart(), so totals or stock remembered from that time would miss it.
    db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 数量, 实付, 差额利润) Values ('100009', 'C1', 'P1', 3, 30, 12)");
    checkoutCart(conn, "C1", 100001, c);
    // 10 - 3 - 2 = 5. Stock taken from the time the cart was read would give 8.
    EXPECT_EQ(stock("P1"), 5);
    // One piece from SetUp, three from the other program and two from the cart.
    EXPECT_DOUBLE_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'C1'"), 6);
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 60);
}

// A cart line that spells its product otherwise than productTable is that
// product's line: it is settled and lowers that product's stock.
TEST_F(CheckoutTest, ACartLineNamesItsProductByTheRuleOfEveryNumber) {
    // One product is typed in full-width lower case, the other in lower case with a full-width
    // blank after it; both must find the stored P1 and P2.
    const CartLines c = cart({{"ｐ１", 2}, {"p2\u3000", 1}});
    EXPECT_EQ(checkout(c), "");
    EXPECT_EQ(stock("P1"), 8);
    EXPECT_EQ(stock("P2"), 9);
    // No product row is added for the odd spellings.
    EXPECT_EQ(db.count("productTable"), 2);
}

TEST_F(CheckoutTest, ACartThatCannotBeSettledIsRefusedBeforeAnythingIsWritten) {
    CartLines c = cart({{"P1", 2}, {"P9", 1}});
    std::string before = state();
    // P1, the first line, could be settled. The refusal over P9 must still come before P1's stock
    // or lines are touched.
    EXPECT_EQ(checkout(c), "refused: 产品“P9”已不在产品表中，不能结算！");
    EXPECT_EQ(state(), before);

    c = cart({{"P1", 0}});
    // The snapshot is taken anew after each cart(), since cart() itself adds rows to buyCart and
    // would make the older text differ.
    before = state();
    EXPECT_EQ(checkout(c), "refused: 产品“P1”的数量不大于0，不能结算！");
    EXPECT_EQ(state(), before);

    // A cart of other fields is no refusal the user could mend.
    c = cart({{"P1", 1}});
    // The last field goes from the names and from the rows alike, so the cart still agrees with
    // itself and differs only from buyList.
    c.fields.pop_back();
    for (auto& row : c.rows) row.pop_back();
    before = state();
    // rfind with start 0 finding position 0 means "begins with"; the rest of the error text is
    // left open.
    EXPECT_EQ(checkout(c).rfind("failed: ", 0), 0u);
    EXPECT_EQ(state(), before);

    // A cart that fitted once no longer fits buyList grown by a column.
    c = cart({{"P1", 1}});
    // A checkout that succeeds comes first on purpose: the comparison of fields must be made again
    // at the next one, not remembered from this one.
    EXPECT_EQ(checkout(c), "");
    conn.Execute("Alter Table buyList Add Column 备注 Text(10)");
    c = cart({{"P1", 1}});
    before = state();
    EXPECT_EQ(checkout(c), "failed: 购物表 buyCart 与 buyList 的字段不一致，不能结算！");
    EXPECT_EQ(state(), before);

    db.exec("Delete From counterCode");
    EXPECT_THROW(checkoutCart(conn, "C1", 100001, cart({{"P1", 1}})), vb::VbError);
}

TEST_F(CheckoutTest, AFailureAtAnyStepLeavesEverythingAsItWasAndARetryWritesOnce) {
    // The triggers stop the write to five tables in turn: order lines, counter, customer, stock
    // and cart. Those that wait for P2 let a write for P1 through, so a row already changed in the
    // same table has to be undone as well.
    const char* const triggers[] = {
        "Create Trigger refuse Before Insert On buyList When new.产品编号 = 'P2' Begin Select Raise(Abort, 'refused'); End",
        "Create Trigger refuse Before Update On counterCode Begin Select Raise(Abort, 'refused'); End",
        "Create Trigger refuse Before Update On clientTable Begin Select Raise(Abort, 'refused'); End",
        "Create Trigger refuse Before Update On productTable When old.产品编号 = 'P2' Begin Select Raise(Abort, 'refused'); End",
        "Create Trigger refuse Before Delete On buyCart Begin Select Raise(Abort, 'refused'); End",
    };
    // One cart serves all the attempts, which works only if a failed one leaves buyCart as it was.
    const CartLines c = cart({{"P1", 2}, {"P2", 1}});
    const std::string before = state();
    for (const char* t : triggers) {
        SCOPED_TRACE(t);
        db.exec(t);
        try {
            checkoutCart(conn, "C1", 100001, c);
            // ADD_FAILURE lets the loop go on to drop the trigger, where FAIL would leave the test
            // at once.
            ADD_FAILURE() << "checkout went through";
        } catch (const vb::VbError& e) {
            EXPECT_NE(e.description().find("refused"), std::string::npos) << e.description();
        }
        // A transaction left open would still hold its writes, and the next attempt would start
        // inside it.
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(state(), before);
        // All the triggers share one name, so this one must go before the next can be created.
        db.exec("Drop Trigger refuse");
    }
    checkoutCart(conn, "C1", 100001, c);
    // The failed attempts used up no number: the retry still gets 100002.
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 订单号 = '100002'"), 2);
    // One seeded line and the two of the retry; five failed attempts added none.
    EXPECT_EQ(db.count("buyList"), 3);
}

TEST_F(CheckoutTest, SavingTheCartWritesItsEditsWithTheLineRulesOrNothing) {
    // Each line starts as 2 pieces at 10 with 90 percent: total 20, paid 18, and 18 - 2 * 6 = 6
    // profit.
    for (const char* p : {"P1", "P2"})
        db.exec(std::string("Insert Into buyCart (订单号, 客户编号, 产品编号, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                            "Values ('100001', 'C1', '") + p + "', 10, 2, 20, '90', 18, 6, 6)");
    auto cartText = [&](const char* p, const char* f) {
        return db.text(std::string("Select ") + f + " From buyCart Where 产品编号 = '" + p + "'");
    };
    // The order by 流水号 makes grid row 0 the P1 line and row 1 the P2 line.
    ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select * From buyCart Order By 流水号");
    rs->setGridCell(0, rs->fieldIndex("数量"), Variant(3.0));
    // The second line cannot take its new values: the first line's edit goes too.
    db.exec("Create Trigger refuse Before Update Of 实付 On buyCart When new.产品编号 = 'P2' "
            "Begin Select Raise(Abort, 'refused'); End");
    EXPECT_THROW(saveCartLines(conn, *rs), vb::VbError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(cartText("P1", "数量"), "2.0");
    // The text is still "90" without the leading blank that a finished save writes, so the
    // rewriting of the discount was undone too.
    EXPECT_EQ(cartText("P1", "折扣"), "90");
    db.exec("Drop Trigger refuse");
    // The recordset is opened afresh, so the second save starts from the stored values and not
    // from the edits of the failed one.
    rs = ado::Recordset::open(conn, "Select * From buyCart Order By 流水号");
    rs->setGridCell(0, rs->fieldIndex("数量"), Variant(3.0));
    rs->setGridCell(1, rs->fieldIndex("折扣"), Variant("abc"));
    saveCartLines(conn, *rs);
    EXPECT_FALSE(rs->hasPendingBatch());
    EXPECT_EQ(cartText("P1", "数量"), "3.0");
    // The saved discount takes the form checkout carts use, with a blank before the number.
    EXPECT_EQ(cartText("P1", "折扣"), " 90");
    EXPECT_DOUBLE_EQ(db.number("Select 合计 From buyCart Where 产品编号 = 'P1'"), 30);
    // 3 pieces at 10 make 30, and 90 percent of that is 27.
    EXPECT_DOUBLE_EQ(db.number("Select 实付 From buyCart Where 产品编号 = 'P1'"), 27);
    // 27 paid less 3 * 6 cost.
    EXPECT_DOUBLE_EQ(db.number("Select 差额利润 From buyCart Where 产品编号 = 'P1'"), 9);
    // A discount that is no number is full price.
    EXPECT_EQ(cartText("P2", "折扣"), " 100");
    // Full price for 2 pieces is 20, which leaves 20 - 12 = 8 profit.
    EXPECT_DOUBLE_EQ(db.number("Select 实付 From buyCart Where 产品编号 = 'P2'"), 20);
    EXPECT_DOUBLE_EQ(db.number("Select 差额利润 From buyCart Where 产品编号 = 'P2'"), 8);
}

}  // namespace
