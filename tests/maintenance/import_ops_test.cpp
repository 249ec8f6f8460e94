// The import's writes without windows: the conversion of a value by its
// target field, and the copy in one transaction with its key checks.
#include <gtest/gtest.h>

#include "maintenance/import_ops.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/temp_db.h"

using namespace mainttest;
using importing::TargetField;

namespace {

// Puts the variant's kind before its text, so a case checks both: the number 12 and the text "12"
// would otherwise look the same. Whatever is neither date nor number is shown as text.
std::string shown(const vb::Variant& v) { return (v.isDate() ? "date " : v.isNumber() ? "number " : "text ") + vb::textOf(v); }

TEST(ConvertValue, ByTheTargetFieldsForm) {
    const TargetField number{"数量", ado::FieldForm::Number, 8};
    const TargetField date{"日期", ado::FieldForm::Date, 8};
    // The size counts characters, not bytes: of the seven hanzi in 一二三四五六七 the first five are
    // kept. Blanks left at the end by the cut go too, so "ab   cdef" is cut to "ab   " and becomes
    // "ab".
    const TargetField text{"品名", ado::FieldForm::Text, 5};
    struct Case {
        vb::Variant in;
        // Points at one of the three locals above, so the form and size under test are chosen for
        // each case.
        const TargetField* field;
        std::string out;
    } cases[] = {
        {" 12.5 ", &number, "number 12.5"},  {"12", &number, "number 12"},
        {"-3", &number, "number -3"},        {"1e3", &number, "number 1000"},
        {vb::Variant::null(), &number, "number 0"}, {"", &number, "number 0"},
        {"2004-1-1", &date, "date 2004-1-1"}, {"2004-10-10 8:30:00", &date, "date 2004-10-10"},
        {"2004-1-1 8:30:00", &date, "date 2004-1-1"}, {vb::Variant::date(vb::DateSerialOf(2004, 2, 1) + 0.5), &date, "date 2004-2-1"},
        {"  abc  ", &text, "text abc"},      {"一二三四五六七", &text, "text 一二三四五"},
        {"ab   cdef", &text, "text ab"},     {vb::Variant::null(), &text, "text "},
        {vb::Variant(12.5), &text, "text 12.5"},
    };
    // A date target keeps the day and drops the time, whether it comes as text (8:30:00) or as the
    // fraction of a date value (0.5 is noon).
    for (const Case& c : cases) EXPECT_EQ(shown(importing::convertValue(c.in, *c.field)), c.out) << vb::textOf(c.in);
    // An empty text is refused here, though a number field turns it into 0. 2004-2-30 has the
    // right shape but is no day of the calendar, and 04-1-1 lacks a four-digit year.
    for (const char* bad : {"abcd-xyz", "2004-2-30", "", "04-1-1"})
        EXPECT_THROW(importing::convertValue(vb::Variant(bad), date), vb::VbError) << bad;
    // A number field takes only a text that is a number whole.
    for (const char* bad : {"1,234.50", "￥12", "12元", "1.2.3", "12abc", "abc", "-"}) {
        // Caught by hand because the message is checked as well as the throw; ADD_FAILURE is
        // reached only when the value was accepted.
        try {
            importing::convertValue(vb::Variant(bad), number);
            ADD_FAILURE() << bad << " was taken";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.description(), std::string("数量 的值“") + bad + "”不是数字");
        }
    }
    // A number too large for a double names its field and value.
    for (const char* big : {"1e400", "-1E400", "1d999"}) {
        try {
            importing::convertValue(vb::Variant(big), number);
            ADD_FAILURE() << big << " was taken";
        } catch (const vb::VbError& e) {
            // 1d999 must be reported as an overflow, not as text that is no number, so a D
            // exponent counts as part of a number just as E does.
            EXPECT_EQ(e.description(), std::string("数量 的值“") + big + "”溢出");
        }
    }
    // Numbers and keys lose blanks of every kind at their ends, other texts
    // their ASCII blanks only.
    const TargetField customer{"客户编号", ado::FieldForm::Text, 6};
    const TargetField order{"订单号", ado::FieldForm::Text, 10};
    const TargetField product{"产品编号", ado::FieldForm::Text, 10};
    const Case trimmed[] = {
        {"12\u00A0", &number, "number 12"},          {"\u300012", &number, "number 12"},
        {"\t1.5\u3000 ", &number, "number 1.5"},      {"\u00A0", &number, "number 0"},
        {"C002\u00A0", &customer, "text C002"},       {"\tC002\t", &customer, "text C002"},
        {"\u3000C002\u200B", &customer, "text C002"}, {"C0\u3000 02", &customer, "text C0\u3000 02"},
        {"C00002\u3000X", &customer, "text C00002"},  {"\u00A0100001", &order, "text 100001"},
        {"P1\u3000", &product, "text P1"},             {"纸\u3000", &text, "text 纸\u3000"},
    };
    for (const Case& c : trimmed) EXPECT_EQ(shown(importing::convertValue(c.in, *c.field)), c.out) << vb::textOf(c.in);
    // A date that arrives for a number is no number either.
    EXPECT_THROW(importing::convertValue(vb::Variant::date(vb::DateSerialOf(2004, 2, 1)), number), vb::VbError);
}

// A shop database and a work database holding a source table of texts.
class TransferTest : public ::testing::Test {
protected:
    // Declared before the connections so that it is destroyed after them: members go in reverse
    // order, and both connections are gone before the temporary database is.
    testsupport::TempDb db;
    ado::Connection shop, work;

    void SetUp() override {
        shop.Open(db.path());
        work.OpenScratch();
    }
    // Fills the table src with columns c0, c1 and so on, and opens it. The table must not exist
    // yet, so a test that calls this twice drops src first. Row numbers in the expectations rely
    // on the rows coming back in the order given.
    ado::RecordsetPtr source(const std::vector<std::vector<std::string>>& rows, int columns) {
        std::string create = "Create Table src (";
        std::string marks;
        for (int c = 0; c < columns; ++c) {
            create += std::string(c ? ", " : "") + "c" + std::to_string(c) + " TEXT(255)";
            marks += c ? ", ?" : "?";
        }
        work.Execute(create + ")");
        for (const auto& r : rows) {
            ado::Params p;
            // An empty string is stored as Null, so the tests can feed missing values; a string of
            // blanks is stored as it is.
            for (const auto& v : r) p.push_back(v.empty() ? vb::Variant::null() : vb::Variant(v));
            work.Execute("Insert Into src Values (" + marks + ")", p);
        }
        return ado::Recordset::open(work, "Select * From src");
    }
    // Takes names, forms and sizes from the shop's real table through the import's own select
    // statement, so the conversions follow the actual columns. The order of names must match the
    // source columns, which carry no matching names.
    std::vector<TargetField> fields(const std::string& table, const std::vector<std::string>& names) {
        ado::RecordsetPtr rs = ado::Recordset::open(shop, importing::selectStatement(names, table));
        std::vector<TargetField> out;
        for (int k = 0; k < rs->FieldCount(); ++k)
            out.push_back({rs->fieldInfo(k).name, rs->fieldInfo(k).form, rs->fieldInfo(k).definedSize});
        return out;
    }
};

TEST_F(TransferTest, EveryRowGoesInConvertedByItsField) {
    auto src = source({{"2004-1-1", "C1", " 5 ", "很长的产品名称超过十个字符的部分被截掉了"}, {"2004-10-10 8:30:00", "C2", "1", ""}}, 4);
    // The empty last argument names no key field, so no key checks are made.
    const long n = importing::transferRows(shop, *src, "buyList", fields("buyList", {"日期", "客户编号", "数量", "计量单位"}), "");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(db.text("Select 日期 From buyList Where 客户编号 = 'C2'"), "2004-10-10");
    EXPECT_EQ(db.number("Select 数量 From buyList Where 客户编号 = 'C1'"), 5);
    EXPECT_EQ(db.number("Select 数量 From buyList Where 客户编号 = 'C2'"), 1);
    // The column's defined size cuts the long text to its first ten characters.
    EXPECT_EQ(db.text("Select 计量单位 From buyList Where 客户编号 = 'C1'"), "很长的产品名称超过十");
    // An empty source text is written as the empty text, not as Null.
    EXPECT_FALSE(db.value("Select 计量单位 From buyList Where 客户编号 = 'C2'").isNull());
}

TEST_F(TransferTest, AFailingRowWritesNothingAndNamesItsRow) {
    struct Case {
        std::string badDate;
        std::string says;
    } cases[] = {{"abcd-xyz", "“abcd-xyz”不是有效的日期"}, {"2004-2-30", "“2004-2-30”不是有效的日期"}};
    for (const Case& c : cases) {
        // On the first pass there is no src to drop, and resumeNext lets that error go by.
        vb::resumeNext([&] { work.Execute("Drop Table src"); });
        // Two good rows come before the bad one and two after it, so the zero count below proves
        // that rows already converted are not kept.
        auto src = source({{"2004-1-1", "C1"}, {"2004-1-2", "C2"}, {c.badDate, "C3"}, {"2004-1-4", "C4"}, {"2004-1-5", "C5"}}, 2);
        try {
            importing::transferRows(shop, *src, "buyList", fields("buyList", {"日期", "客户编号"}), "");
            ADD_FAILURE() << "the copy went through";
        } catch (const importing::RowError& e) {
            // Rows are counted from 1.
            EXPECT_EQ(e.row(), 3);
            EXPECT_EQ(e.why(), c.says);
        }
        EXPECT_EQ(db.count("buyList"), 0);
    }
    // A value the database refuses.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON buyList WHEN NEW.客户编号 = 'C4' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    vb::resumeNext([&] { work.Execute("Drop Table src"); });
    auto src = source({{"2004-1-1", "C1"}, {"2004-1-2", "C2"}, {"2004-1-3", "C3"}, {"2004-1-4", "C4"}}, 2);
    // Every value here converts, so the refusal comes from the insert itself and must still arrive
    // as a RowError.
    EXPECT_THROW(importing::transferRows(shop, *src, "buyList", fields("buyList", {"日期", "客户编号"}), ""),
                 importing::RowError);
    EXPECT_EQ(db.count("buyList"), 0);
    // Refused inside a batch of many rows: still that row, still nothing.
    vb::resumeNext([&] { work.Execute("Drop Table src"); });
    std::vector<std::vector<std::string>> many;
    for (int i = 1; i <= 150; ++i) many.push_back({"2004-1-1", i == 70 ? "C4" : "X" + std::to_string(i)});
    auto big = source(many, 2);
    try {
        importing::transferRows(shop, *big, "buyList", fields("buyList", {"日期", "客户编号"}), "");
        ADD_FAILURE() << "the copy went through";
    } catch (const importing::RowError& e) {
        EXPECT_EQ(e.row(), 70);
        EXPECT_EQ(e.why(), "数据库拒绝了这个值：refused");
    }
    EXPECT_EQ(db.count("buyList"), 0);
    db.exec("DROP TRIGGER refuse");
    // The same recordset is used again after the failed copy: the transfer has to start from its
    // first row, and the shop connection must be free of the abandoned transaction.
    EXPECT_EQ(importing::transferRows(shop, *big, "buyList", fields("buyList", {"日期", "客户编号"}), ""), 150);
    EXPECT_EQ(db.count("buyList"), 150);
    // Offset 149 skips to the 150th row, which must be the last source row if the order was kept.
    EXPECT_EQ(db.text("Select 客户编号 From buyList Order By 流水号 Limit 1 Offset 149"), "X150");
}

TEST_F(TransferTest, ANumberAlreadyInTheTableOrRepeatedRefusesTheWhole) {
    // The one row present beforehand; the count of 1 after each refusal means that this row alone
    // remains.
    db.exec("INSERT INTO clientTable (客户编号) VALUES ('A1')");
    struct Case {
        std::vector<std::vector<std::string>> rows;
        long row;
        // Keys compare without regard to case, so "a1 " meets A1. The message shows the trimmed
        // source spelling, and a repeat is charged to the later row while naming the earlier: b1
        // in row 3 repeats row 1.
        std::string says;
    } cases[] = {
        {{{"B1"}, {"a1 "}}, 2, "客户编号 a1 已在表中"},
        {{{"B1"}, {"B2"}, {"b1"}}, 3, "客户编号 b1 与第1条记录重复"},
        {{{"B1"}, {"B2"}, {""}}, 3, "客户编号 为空"},
        {{{"   "}, {"B2"}}, 1, "客户编号 为空"},
        // Blanks of every kind around a number: a tab, a no-break space, a full-width space.
        {{{"B1"}, {"\tb1"}}, 2, "客户编号 b1 与第1条记录重复"},
        {{{"A1\u00A0"}}, 1, "客户编号 A1 已在表中"},
        {{{"B1"}, {"\u3000B1\u3000"}}, 2, "客户编号 B1 与第1条记录重复"},
        {{{"B1"}, {"\u3000\t\u00A0"}}, 2, "客户编号 为空"},
    };
    for (const Case& c : cases) {
        vb::resumeNext([&] { work.Execute("Drop Table src"); });
        auto src = source(c.rows, 1);
        try {
            // Naming the key field turns on the checks for empty, existing and repeated keys.
            importing::transferRows(shop, *src, "clientTable", fields("clientTable", {"客户编号"}), "客户编号");
            ADD_FAILURE() << "the copy went through";
        } catch (const importing::RowError& e) {
            EXPECT_EQ(e.row(), c.row);
            EXPECT_EQ(e.why(), c.says);
        }
        EXPECT_EQ(db.count("clientTable"), 1);
    }
    // Purchase lines append whatever their numbers.
    vb::resumeNext([&] { work.Execute("Drop Table src"); });
    auto src = source({{"2004-1-1", "A1"}, {"2004-1-1", "A1"}}, 2);
    EXPECT_EQ(importing::transferRows(shop, *src, "buyList", fields("buyList", {"日期", "客户编号"}), ""), 2);
}

TEST_F(TransferTest, OutsideNamesStayNames) {
    // A source field whose name would end the statement is one quoted name.
    work.Execute("Create Table " + ado::quoteName("t\"; Drop Table x; --") + " (" + ado::quoteName("a\" b") + " TEXT(10))");
    work.Execute("Insert Into " + ado::quoteName("t\"; Drop Table x; --") + " Values ('v')");
    // Both names hold a double quote, which must be escaped inside the quoted name; otherwise it
    // would close the name early and the rest would be read as SQL.
    ado::RecordsetPtr rs = ado::Recordset::open(work, importing::selectStatement({"a\" b"}, "t\"; Drop Table x; --"));
    ASSERT_EQ(rs->FieldCount(), 1);
    // The name comes back as it was given, without the quoting.
    EXPECT_EQ(rs->fieldInfo(0).name, "a\" b");
    EXPECT_EQ(vb::textOf(rs->cell(0, 0)), "v");
}

}  // namespace
