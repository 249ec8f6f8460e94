// A customer's deletion with its lines, without the card: the row itself goes,
// and the lines its number names, unless another customer of that number
// stays to count them.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "data/globals.h"
#include "platform/vb/error.h"
#include "sales/customer_ops.h"
#include "tests/support/temp_db.h"

namespace {

// Checks deleteCustomerWithLines and addNewClient on a temporary database that holds awkward
// customer numbers: the same letters in two cases, blanks around a number, no number, a quote. The
// helpers find customers by company, since numbers may repeat, and lines by their exact stored
// number. The deletion cases run one after another on the same data, so the final counts cover all
// of them together. The last test also lets a child process die in the middle of a write and looks
// at what it left.
class CustomerOpsTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    ado::Connection conn;

    // Customers by company (each company once) with their stored numbers, and
    // lines by their stored numbers ("<null>" for a line without one).
    void SetUp() override {
        // The two empty numbers and the pair a1/A1 give customers that a number alone cannot tell
        // apart.
        const std::pair<const char*, const char*> customers[] = {
            {"甲", "1"},   {"乙", "10"},  {"小写", "a1"}, {"大写", "A1"},     {"带空格", "K1 "},
            {"空一", ""}, {"空二", ""}, {"引号", "O'Neil"}};
        for (const auto& [company, no] : customers)
            db.exec(std::string("Insert Into clientTable (客户编号, 单位名称) Values (") + quoted(no) + ", " +
                    quoted(company) + ")");
        // Thirteen lines. "K1" and " K1 " both belong to the customer stored as "K1 ", while the
        // empty one and the Null one belong to nobody.
        for (const char* no : {"1", "1", "10", "10", "a1", "A1", "A1", "K1", " K1 ", "", "<null>", "O'Neil", "O'Neil"})
            db.exec(std::string("Insert Into buyList (订单号, 客户编号, 产品编号, 数量) Values ('100001', ") +
                    (std::string(no) == "<null>" ? std::string("Null") : quoted(no)) + ", 'P1', 2)");
        db.exec("Insert Into productTable (产品编号, 数量) Values ('P1', 50)");
        conn.Open(db.path());
    }
    static std::string quoted(const std::string& s) {
        std::string r = "'";
        // A quote is doubled for SQL: O'Neil becomes 'O''Neil'.
        for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
        return r + "'";
    }
    std::int64_t rowOf(const std::string& company) const {
        // The row's own key is what tells 空一 from 空二, whose numbers are equal.
        return db.integer("Select 流水号 From clientTable Where 单位名称 = " + quoted(company));
    }
    std::int64_t customers(const std::string& company) const {
        return db.integer("Select Count(*) From clientTable Where 单位名称 = " + quoted(company));
    }
    // Lines that carry exactly this stored number.
    std::int64_t lines(const std::string& no) const {
        // Collate Binary makes the comparison exact whatever rule the column has, so a1 and A1 are
        // counted apart.
        return db.integer("Select Count(*) From buyList Where 客户编号 = " + quoted(no) + " Collate Binary");
    }
    std::vector<std::int64_t> lineIds(const std::vector<std::string>& numbers) const {
        std::vector<std::int64_t> ids;
        for (const std::string& no : numbers) {
            const std::string list = db.text("Select Group_Concat(流水号) From buyList Where 客户编号 = " + quoted(no) +
                                             " Collate Binary");
            for (std::size_t at = 0; at < list.size();) {
                // Without a further comma, find gives npos and min cuts it to the length. "3,4"
                // thus yields 3, then 4, and then at passes the end and the loop stops.
                const std::size_t comma = std::min(list.find(',', at), list.size());
                ids.push_back(std::stoll(list.substr(at, comma - at)));
                at = comma + 1;
            }
        }
        // Sorted, so that the comparison does not depend on the order in which lines were found or
        // deleted.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(CustomerOpsTest, TheRowGoesWithTheLinesItsNumberNames) {
    struct Case {
        const char* company;
        const char* given;  // as the windows hand it over
        // The exact stored spellings of the lines that must go with this customer.
        std::vector<std::string> linesGone;
    };
    const Case cases[] = {
        {"甲", "1", {"1"}},                   // "10" is not "1"
        {"小写", "a1", {}},                   // "A1" stays and counts "a1"'s line too
        {"带空格", "K1 ", {"K1", " K1 "}},    // the row saved with a blank, and its lines
        {"空一", "", {}},                     // no number, no lines: they are nobody's
        {"引号", "O'Neil", {"O'Neil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        const std::int64_t customersBefore = db.count("clientTable"), linesBefore = db.count("buyList");
        // The ids are read before the deletion, as afterwards there are no lines left to look up.
        const std::vector<std::int64_t> expected = lineIds(c.linesGone);
        std::vector<std::int64_t> gone = deleteCustomerWithLines(conn, rowOf(c.company), c.given);
        std::sort(gone.begin(), gone.end());
        EXPECT_EQ(gone, expected);
        EXPECT_EQ(customers(c.company), 0);
        // Exactly one row goes, also where another customer has the same number.
        EXPECT_EQ(db.count("clientTable"), customersBefore - 1);
        for (const std::string& no : c.linesGone) EXPECT_EQ(lines(no), 0) << no;
        // The total shows that no line beyond the expected ones went.
        EXPECT_EQ(db.count("buyList"), linesBefore - static_cast<std::int64_t>(expected.size()));
    }
    // From here on the leftovers of all five cases are checked: customers and lines that were near
    // matches but not named.
    EXPECT_EQ(customers("乙"), 1);
    EXPECT_EQ(lines("10"), 2);
    EXPECT_EQ(customers("大写"), 1);
    EXPECT_EQ(lines("A1"), 2);
    EXPECT_EQ(customers("空二"), 1);
    EXPECT_EQ(db.integer("Select Count(*) From buyList Where 客户编号 Is Null"), 1);  // lines of nobody
    EXPECT_EQ(lines(""), 1);
    // The stock and the counters are untouched.
    EXPECT_EQ(db.number("Select 数量 From productTable"), 50);
    EXPECT_EQ(db.integer("Select counterNum From counterCode"), 1001);
}

TEST_F(CustomerOpsTest, AFailureLeavesTheCustomerAndAllItsLines) {
    // With two lines for "10", the trigger lets the first deletion pass and stops the second, when
    // one is left. The failure thus comes with the work half done, and the first line has to come
    // back.
    db.exec("Create Trigger keep_last Before Delete On buyList When (Select Count(*) From buyList Where 客户编号 = '10') = 1 "
            "Begin Select Raise(Abort, 'lines are locked'); End");
    try {
        deleteCustomerWithLines(conn, rowOf("乙"), "10");
        FAIL() << "the deletion went through";
    } catch (const vb::VbError& e) {
        EXPECT_NE(e.description().find("lines are locked"), std::string::npos) << e.description();
    }
    EXPECT_EQ(customers("乙"), 1);
    EXPECT_EQ(lines("10"), 2);
    // The failed call must also end its transaction, or conn would go on holding it.
    EXPECT_FALSE(conn.inTransaction());
}

// A new customer and the running number it used are one write: stored
// together, or, where the number's write fails or the program is killed
// between the two, neither.
TEST_F(CustomerOpsTest, ANewCustomerAndItsRunningNumberAreStoredTogetherOrNotAtAll) {
    const std::vector<std::pair<std::string, vb::Variant>> row = {{"客户编号", vb::Variant("1001")},
                                                                 {"单位名称", vb::Variant("新客户")}};
    // Takes the connection as a parameter because the same steps run on conn here and on the
    // child's own connection below.
    const auto addOn = [&](ado::Connection& c) {
        const ado::RecordsetPtr clients = ado::Recordset::open(c, "Select * From clientTable");
        const ado::RecordsetPtr counter = ado::Recordset::open(c, "Select * From counterCode");
        addNewClient(c, clients, counter, row, vb::Variant(1002LL));
        return clients;
    };
    {
        SCOPED_TRACE("stored");
        const ado::RecordsetPtr clients = addOn(conn);
        // The recordset stands on the new customer after the call, so its fields can be read
        // without a search.
        EXPECT_EQ(vb::textOf(clients->Fields("单位名称").Value()), "新客户");
        EXPECT_EQ(customers("新客户"), 1);
        EXPECT_EQ(db.integer("Select counterNum From counterCode"), 1002);
        // Puts the customer and the counter back, because the next two blocks expect to start from
        // 1001.
        db.exec("Delete From clientTable Where 单位名称 = '新客户'; Update counterCode Set counterNum = 1001");
    }
    {
        SCOPED_TRACE("the number's write refused");
        db.exec("Create Trigger refused Before Update On counterCode Begin Select Raise(Abort, 'refused'); End");
        // The recordsets are opened here rather than through addOn, since they are examined after
        // the call has thrown.
        const ado::RecordsetPtr clients = ado::Recordset::open(conn, "Select * From clientTable");
        const ado::RecordsetPtr counter = ado::Recordset::open(conn, "Select * From counterCode");
        const long shown = clients->RecordCount();
        EXPECT_THROW(addNewClient(conn, clients, counter, row, vb::Variant(1002LL)), vb::VbError);
        // The recordsets must forget the attempt as well as the database: no extra row in the one,
        // the old number in the other.
        EXPECT_EQ(clients->RecordCount(), shown);
        EXPECT_EQ(vb::textOf(counter->Fields("counterNum").Value()), "1001");
        EXPECT_EQ(customers("新客户"), 0);
        EXPECT_EQ(db.integer("Select counterNum From counterCode"), 1001);
        db.exec("Drop Trigger refused");
    }
    {
        SCOPED_TRACE("killed between the two");
        // An SQLite connection must not be carried across a fork, so conn is closed here and the
        // child opens its own.
        conn.Close();
        // killed() exists only on a connection that registers it, which the child does below. The
        // trigger makes the counter's update the moment of death.
        db.exec("Create Trigger killed Before Update On counterCode Begin Select killed(); End");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ado::Connection c;
            c.Open(db.path());
            sqlite3_create_function(
                c.handle(), "killed", 0, SQLITE_UTF8, nullptr,
                [](sqlite3_context*, int, sqlite3_value**) { ::_exit(9); }, nullptr, nullptr);
            // The child leaves through _exit on each path, so it does not run on into the rest of
            // the tests. Status 0 would mean the write finished, 1 an exception, 9 the intended
            // death.
            try {
                addOn(c);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit status has a meaning only if the child ended by exiting, so this is asserted
        // first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 9);  // ended at the number's write
        // The next start rolls the journal left behind back.
        conn.Open(db.path());
        EXPECT_EQ(ado::Recordset::open(conn, "Select * From clientTable Where 单位名称 = '新客户'")->RecordCount(), 0);
        EXPECT_EQ(customers("新客户"), 0);
        EXPECT_EQ(db.integer("Select counterNum From counterCode"), 1001);
    }
}

}  // namespace
