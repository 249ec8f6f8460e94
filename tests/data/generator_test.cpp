// The benchmark data generator (bench/generator): a tiny database checked
// against the system's rules, read back with SQLite directly.
#ifdef TOLVIX_HAVE_BENCHGEN
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <string>

#include "bench/generator/generator.h"
#include "data/schema.h"
#include "tests/support/temp_db.h"

namespace {

// Small enough to be built anew for each test, yet large enough for orders with several lines. The
// seed is fixed so that a failure can be repeated with the same data.
benchgen::Size tiny() {
    benchgen::Size s;
    s.customers = 40;
    s.purchaseLines = 600;
    s.products = 25;
    s.journalRows = 12;
    s.seed = 12345;
    return s;
}

// Reads rows with the C API.
class Rows {
public:
    // A statement that does not compile is reported as a test failure and leaves st_ null. next()
    // then returns false at once, so a loop over the rows runs zero times instead of crashing.
    Rows(const std::string& path, const std::string& sql) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Finalizing a null statement does nothing.
    ~Rows() {
        sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    bool next() { return st_ && sqlite3_step(st_) == SQLITE_ROW; }
    // NULL becomes "". The text is copied into a string because SQLite's pointer is valid only
    // until the next step.
    std::string text(int i) const {
        auto* t = sqlite3_column_text(st_, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    double num(int i) const { return sqlite3_column_double(st_, i); }
    int type(int i) const { return sqlite3_column_type(st_, i); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

// Turns the discount text into a percentage to be paid. Leading blanks are skipped, and a text
// that is blank, holds no number or lies outside 0 to 100 counts as 100: "85" gives 85, " 100"
// gives 100, "0" gives 100.
double discountValue(const std::string& s) {
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return 100;
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (r.ec != std::errc()) v = 0;
    return (v > 0 && v < 100) ? v : 100;
}

class Generator : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer calls dir.file(); members are initialized
    // in the order of their declaration.
    testsupport::TempDir dir;
    std::string path = dir.file("gen.mdb");
    void SetUp() override { benchgen::generate(path, tiny()); }
    // Returns the single integer a query yields, so it serves for counters and maxima as well as
    // for count(*).
    std::int64_t count(const std::string& sql) { return testsupport::querySql(path, sql).integer; }
};

// journalRows is the size of each journal and is not shared out among them: all four get 12 rows
// of their own.
TEST_F(Generator, Counts) {
    EXPECT_EQ(count("SELECT count(*) FROM clientTable"), 40);
    EXPECT_EQ(count("SELECT count(*) FROM buyList"), 600);
    EXPECT_EQ(count("SELECT count(*) FROM productTable"), 25);
    EXPECT_EQ(count("SELECT count(*) FROM product_Bank"), 25 + 12);  // entry rows and stock-ins
    EXPECT_EQ(count("SELECT count(*) FROM return_Bank"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM out_of_Bank"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM no_use_Bank"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM counterCode"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM month_Table"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM buyList2"), 0);
}

TEST_F(Generator, OrdersHaveSeveralLinesOneCustomerAndOneDate) {
    const auto orders = count("SELECT count(DISTINCT 订单号) FROM buyList");
    // Fewer than 300 orders for 600 lines means more than two lines to an order on average.
    EXPECT_LT(orders, 600 / 2);
    // The inner query picks the orders that break the rule, with two customers or two dates, so
    // the right count is 0.
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT 订单号 FROM buyList GROUP BY 订单号 "
                    "HAVING count(DISTINCT 客户编号) > 1 OR count(DISTINCT 日期) > 1)"),
              0);
    // Order numbers rise with the date; every date is ISO text within 2002-2006.
    EXPECT_EQ(count("SELECT count(*) FROM buyList a JOIN buyList b ON CAST(a.订单号 AS INTEGER) < CAST(b.订单号 AS "
                    "INTEGER) AND a.日期 > b.日期"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM buyList WHERE 日期 NOT GLOB '200[2-6]-[01][0-9]-[0-3][0-9]'"), 0);
    // The years 2002 to 2006 allow five values; at least four of them must occur.
    EXPECT_GE(count("SELECT count(DISTINCT substr(日期, 1, 4)) FROM buyList"), 4);
    // Every line names an existing customer and product, and carries the product's texts and cost.
    EXPECT_EQ(count("SELECT count(*) FROM buyList b LEFT JOIN clientTable c ON c.客户编号 = b.客户编号 "
                    "WHERE c.客户编号 IS NULL"),
              0);
    // Counts the lines that agree with their product in each copied field. A NULL on either side
    // equals nothing and drops the line from the count, so 600 also says that all these fields are
    // filled.
    EXPECT_EQ(count("SELECT count(*) FROM buyList b JOIN productTable p ON p.产品编号 = b.产品编号 WHERE "
                    "p.品名 = b.品名 AND p.规格 = b.规格 AND p.产地 = b.产地 AND p.厂家 = b.厂家 AND "
                    "p.计量单位 = b.计量单位 AND p.成本 = b.成本"),
              600);
}

// Recomputes each line. With price 20, quantity 3, discount 90 and cost 12: total 60, paid 90 * 60
// / 100 = 54, profit 54 - 3 * 12 = 18.
TEST_F(Generator, LinesFollowTheLineRule) {
    Rows r(path, "SELECT 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润 FROM buyList ORDER BY 流水号");
    int n = 0, discounted = 0;
    while (r.next()) {
        ++n;
        const double price = r.num(0), qty = r.num(1), total = r.num(2), paid = r.num(4), cost = r.num(5);
        EXPECT_EQ(total, price * qty);
        const double d = discountValue(r.text(3));
        // The doubles are compared exactly, so the order of the operations matters: multiply
        // first, then divide by 100. Working with d / 100 could differ in the last bit.
        EXPECT_EQ(paid, d * total / 100) << r.text(3);
        EXPECT_EQ(r.num(6), paid - qty * cost);
        EXPECT_LT(cost, price);
        if (d < 100) ++discounted;
    }
    // Without this count a query that returned no rows would pass, as none of the checks in the
    // loop would have run.
    EXPECT_EQ(n, 600);
    EXPECT_GT(discounted, 0);
    EXPECT_GT(count("SELECT count(*) FROM buyList WHERE 折扣 = ' 100'"), 0);
}

// The lines are added up in the order of 流水号 and compared exactly. Floating-point sums depend on
// the order of adding, so both this loop and the generator have to keep to it.
TEST_F(Generator, CustomerTotalsAreTheSumsOfTheirLines) {
    struct Sum {
        double spend = 0, profit = 0, qty = 0;
        bool any = false;
    };
    std::map<std::string, Sum> sums;
    {
        Rows r(path, "SELECT 客户编号, 实付, 差额利润, 数量 FROM buyList ORDER BY 流水号");
        while (r.next()) {
            Sum& s = sums[r.text(0)];
            s.spend += r.num(1);
            s.profit += r.num(2);
            s.qty += r.num(3);
            s.any = true;
        }
    }
    Rows c(path, "SELECT 客户编号, 消费合计, 差额利润, 购买数, 差额利润率 FROM clientTable ORDER BY 流水号");
    int customers = 0, withLines = 0;
    while (c.next()) {
        ++customers;
        // count() is asked first, so that looking up a customer without lines gives zeros and adds
        // no entry to the map.
        const Sum s = sums.count(c.text(0)) ? sums[c.text(0)] : Sum{};
        // A spend of zero cannot be divided by. Such a customer belongs to the other branch, where
        // the rate is the plain text "0" without a percent sign.
        if (s.any && s.spend != 0) {
            ++withLines;
            EXPECT_EQ(c.num(1), s.spend);
            EXPECT_EQ(c.num(2), s.profit);
            EXPECT_EQ(c.num(3), s.qty);
            const std::string rate = c.text(4);
            ASSERT_FALSE(rate.empty());
            EXPECT_EQ(rate.back(), '%');
            // Two decimals at most, cut.
            const double r = 100 * (s.profit / s.spend);
            if (r > 0 && r < 1000) {
                auto dot = rate.find('.');
                if (dot != std::string::npos) {
                    // Subtracting 2 takes off the point and the percent sign: in "12.34%" the size
                    // is 6 and the point is at 2, which leaves 2 decimals.
                    EXPECT_LE(rate.size() - dot - 2, 2u) << rate;
                }
            }
        } else {
            EXPECT_EQ(c.num(1), 0);
            EXPECT_EQ(c.num(3), 0);
            EXPECT_EQ(c.text(4), "0");
        }
    }
    EXPECT_EQ(customers, 40);
    EXPECT_GT(withLines, 20);
}

// A counter holds the next free number. 40 customers use firstClientNo up to firstClientNo + 39,
// so the counter stands at firstClientNo + 40; orders advance it once per order and not once per
// line.
TEST_F(Generator, CountersArePastTheNumbersUsed) {
    EXPECT_EQ(count("SELECT counterNum FROM counterCode"), data::firstClientNo + 40);
    EXPECT_EQ(count("SELECT counterNum3 FROM counterCode"), data::firstProductNo + 25);
    EXPECT_EQ(count("SELECT counterNum2 FROM counterCode"),
              data::firstOrderNo + count("SELECT count(DISTINCT 订单号) FROM buyList"));
    // The numbers are cast before taking the maximum, because as text "999" would rank above
    // "1001".
    EXPECT_LT(count("SELECT max(CAST(客户编号 AS INTEGER)) FROM clientTable"), count("SELECT counterNum FROM counterCode"));
    EXPECT_LT(count("SELECT max(CAST(订单号 AS INTEGER)) FROM buyList"), count("SELECT counterNum2 FROM counterCode"));
    EXPECT_LT(count("SELECT max(CAST(产品编号 AS INTEGER)) FROM productTable"), count("SELECT counterNum3 FROM counterCode"));
}

TEST_F(Generator, TextsFitTheirFieldsAndLookReal) {
    for (const auto& table : data::schemaTables())
        for (const auto& f : table.fields)
            if (f.form == data::FieldForm::Text) {
                // SQLite's length() counts characters of a text and not bytes, so a Chinese
                // character counts as one against the defined size. The names are quoted because
                // they are put into the statement from the schema.
                EXPECT_EQ(count("SELECT count(*) FROM \"" + std::string(table.name) + "\" WHERE length(\"" +
                                std::string(f.name) + "\") > " + std::to_string(data::definedSize(f))),
                          0)
                    << table.name << "." << f.name;
            }
    EXPECT_EQ(count("SELECT count(*) FROM clientTable WHERE 单位名称 NOT GLOB '*公司' AND 单位名称 NOT GLOB '*经营部'"), 0);
    EXPECT_GT(count("SELECT count(DISTINCT 地区) FROM clientTable"), 3);
    EXPECT_GT(count("SELECT count(DISTINCT 行业) FROM clientTable"), 3);
    EXPECT_GT(count("SELECT count(DISTINCT 业务员编号) FROM clientTable"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM productTable WHERE 成本 >= 单价 OR 数量 < 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM return_Bank WHERE 说明 = '' OR 退货款 <= 0"), 0);
}

// Equal seeds must give equal contents and another seed different ones. The digest joins rows of
// customers, order lines and one journal into one long text, so a change in any of the joined
// columns shows.
TEST_F(Generator, SameSeedSameDatabaseOtherSeedOther) {
    auto digest = [](const std::string& p) {
        return testsupport::querySql(p, "SELECT group_concat(x, '|') FROM (SELECT 客户编号 || 单位名称 || 消费合计 || "
                                        "差额利润率 AS x FROM clientTable UNION ALL SELECT 订单号 || 产品编号 || "
                                        "日期 || 实付 FROM buyList UNION ALL SELECT 日期 || 品名 || 数量 FROM "
                                        "no_use_Bank)")
            .text;
    };
    const std::string again = dir.file("again.mdb");
    benchgen::generate(again, tiny());
    EXPECT_EQ(digest(path), digest(again));
    benchgen::Size other = tiny();
    other.seed = 99;
    benchgen::generate(again, other);  // replaces the file
    EXPECT_NE(digest(path), digest(again));
    // Still 600 lines and not 1200: the second run started from a new file and did not add to the
    // old one.
    EXPECT_EQ(testsupport::querySql(again, "SELECT count(*) FROM buyList").integer, 600);
}

TEST(GeneratorCache, MadeOnceAndReused) {
    benchgen::Size s = tiny();
    s.seed = 424242;
    const std::string a = benchgen::cachedDatabase(s);
    ASSERT_TRUE(std::filesystem::exists(a));
    EXPECT_EQ(std::filesystem::path(a).parent_path(), std::filesystem::temp_directory_path() / "tolvix-bench");
    // An unchanged write time shows that the second call handed out the existing file without
    // building it again.
    const auto stamp = std::filesystem::last_write_time(a);
    EXPECT_EQ(benchgen::cachedDatabase(s), a);
    EXPECT_EQ(std::filesystem::last_write_time(a), stamp);
    // One customer more is another size and must lead to another file; otherwise a benchmark would
    // run on data made for different settings.
    s.customers = 41;
    EXPECT_NE(benchgen::cachedDatabase(s), a);
}

}  // namespace
#endif
