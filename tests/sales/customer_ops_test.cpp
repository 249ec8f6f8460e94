// A customer's deletion with its lines, without the card.
#include <gtest/gtest.h>

#include "data/globals.h"
#include "sales/customer_ops.h"
#include "tests/support/temp_db.h"

namespace {

class CustomerOpsTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    ado::Connection conn;

    void SetUp() override {
        for (const char* no : {"1", "10", "a-7", "O'Neil"}) {
            db.exec(std::string("Insert Into clientTable (客户编号, 单位名称) Values (") + quoted(no) + ", 'x')");
            for (int i = 0; i < 2; ++i)
                db.exec(std::string("Insert Into buyList (订单号, 客户编号, 产品编号, 数量) Values ('100001', ") +
                        quoted(no) + ", 'P1', 2)");
        }
        db.exec("Insert Into productTable (产品编号, 数量) Values ('P1', 50)");
        conn.Open(db.path());
    }
    static std::string quoted(const std::string& s) {
        std::string r = "'";
        for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
        return r + "'";
    }
    std::int64_t clients(const std::string& no) const {
        return db.integer("Select Count(*) From clientTable Where 客户编号 = " + quoted(no));
    }
    std::int64_t lines(const std::string& no) const {
        return db.integer("Select Count(*) From buyList Where 客户编号 = " + quoted(no));
    }
};

TEST_F(CustomerOpsTest, DeletesTheCustomerAndExactlyItsLines) {
    struct Case {
        const char* given;  // as the card hands it over
        const char* gone;
    };
    for (const Case c : {Case{"1", "1"}, Case{" A-7 ", "a-7"}, Case{"O'Neil", "O'Neil"}}) {
        SCOPED_TRACE(c.given);
        const std::int64_t before = db.count("buyList");
        deleteCustomerWithLines(conn, c.given);
        EXPECT_EQ(clients(c.gone), 0);
        EXPECT_EQ(lines(c.gone), 0);
        EXPECT_EQ(db.count("buyList"), before - 2);
    }
    // "10" is not "1"; the stock and the counters are untouched.
    EXPECT_EQ(clients("10"), 1);
    EXPECT_EQ(lines("10"), 2);
    EXPECT_EQ(db.number("Select 数量 From productTable"), 50);
    EXPECT_EQ(db.integer("Select counterNum From counterCode"), 1001);
}

TEST_F(CustomerOpsTest, AFailureLeavesTheCustomerAndAllItsLines) {
    db.exec("Create Trigger keep_last Before Delete On buyList When (Select Count(*) From buyList Where 客户编号 = '10') = 1 "
            "Begin Select Raise(Abort, 'lines are locked'); End");
    try {
        deleteCustomerWithLines(conn, "10");
        FAIL() << "the deletion went through";
    } catch (const vb::VbError& e) {
        EXPECT_NE(e.description().find("lines are locked"), std::string::npos) << e.description();
    }
    EXPECT_EQ(clients("10"), 1);
    EXPECT_EQ(lines("10"), 2);
    EXPECT_FALSE(conn.inTransaction());
}

}  // namespace
