// The delivered database: tables and fields in order, their
// declarations and sizes from the one size table, the seed rows, and the rule
// that a database is never overwritten.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/schema.h"
#include "platform/vb/error.h"
#include "tests/support/temp_db.h"

namespace {

using Fields = std::vector<std::string>;

struct Column {
    std::string name, type;
    int pk;
};

// Reads a table's real declaration back through a connection of its own, opened read-only so that
// looking can neither create nor change the file. Rows come in declaration order, so an index in
// the result is the field's position. A table that does not exist gives no rows and so an empty
// vector, not an error; the caller's comparison has to notice it.
std::vector<Column> columnsOf(const std::string& dbPath, const std::string& table) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string sql = "PRAGMA table_info(\"" + table + "\")";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::vector<Column> cols;
    // Result columns 1, 2 and 5 are the name, the declared type and the key position. The texts
    // are copied into strings at once, because SQLite's pointers last only until the next step or
    // the finalize.
    while (sqlite3_step(st) == SQLITE_ROW)
        cols.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_int(st, 5)});
    // The order matters: sqlite3_close refuses with SQLITE_BUSY while a prepared statement is
    // still alive.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cols;
}

Fields namesOf(const std::string& dbPath, const std::string& table) {
    Fields f;
    for (const auto& c : columnsOf(dbPath, table)) f.push_back(c.name);
    return f;
}

// Expected for buyList, buyList2 and buyCart alike, so a field added to one of them must be added
// to all three.
const Fields kBuyList = {"流水号", "订单号", "客户编号", "产品编号", "日期", "品名", "规格", "产地", "厂家",
                         "计量单位", "单价", "数量", "合计", "折扣", "实付", "成本", "差额利润"};
// Expected for both productTable and product_Bank.
const Fields kProduct = {"流水号", "日期", "产品编号", "品名", "规格", "产地",
                         "厂家", "计量单位", "数量", "成本", "折扣", "单价"};
// return_Bank, out_of_Bank and no_use_Bank differ only in their eleventh field, the amount, which
// the caller names.
Fields journal(const std::string& amount) {
    return {"流水号", "日期", "产品编号", "品名", "规格", "产地", "厂家", "计量单位", "成本", "数量", amount, "说明"};
}

// The tables and fields as the windows name them.
const std::vector<std::pair<std::string, Fields>>& expectedTables() {
    // Written out by hand instead of being read from data::schemaTables(), so a changed schema
    // fails here until this list is changed too. month_Table is left out because the test checks
    // its 26 fields separately.
    static const std::vector<std::pair<std::string, Fields>> t = {
        {"clientTable", {"流水号", "客户编号", "单位名称", "部门", "联系人", "电话", "传真", "手机", "Email", "生日",
                         "地址", "邮政编码", "地区", "行业", "客户级别", "业务员编号", "消费合计", "购买数",
                         "差额利润", "差额利润率"}},
        {"buyList", kBuyList},
        {"productTable", kProduct},
        {"product_Bank", kProduct},
        {"return_Bank", journal("退货款")},
        {"out_of_Bank", journal("合计金额")},
        {"no_use_Bank", journal("亏损金额")},
        {"counterCode", {"流水号", "counterNum", "counterNum2", "counterNum3"}},
        {"buyList2", kBuyList},
        {"buyCart", kBuyList},
        {"saleTable", {"日期", "实收"}},
        {"buy_Frequence_Table", {"日期", "客户编号", "订单号"}},
        {"clientplaceTable", {"地区", "数量", "百分率"}},
        {"clientlineTable", {"行业", "数量", "百分率"}},
        {"stock_Count_Bank", {"流水号", "日期", "产品编号", "品名", "数量", "实物数", "亏_盈", "成本", "计量单位",
                              "规格", "产地", "厂家"}},
        {"orderTable", {"订单号", "购买额", "差额利润", "购买数量", "客户编号"}},
    };
    return t;
}

TEST(Schema, HoldsEveryTableWithItsFieldsInOrder) {
    testsupport::TempDb db;
    // Comparing whole vectors checks length and order together: a missing, extra or moved field
    // fails, and the table's name is printed with it.
    for (const auto& [table, fields] : expectedTables()) EXPECT_EQ(namesOf(db.path(), table), fields) << table;
    Fields month = namesOf(db.path(), "month_Table");
    // ASSERT rather than EXPECT, since the checks below index up to 25 and would read past the end
    // of a shorter list.
    ASSERT_EQ(month.size(), 26u);  // a label, then 25 interval fields
    EXPECT_EQ(month[1], "1个月");
    EXPECT_EQ(month[24], "24个月");
    EXPECT_EQ(month[25], "其他");
    // Nothing else: the copies are made by the program.
    auto v = db.value("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='table' "
                      "AND name NOT LIKE 'sqlite_%' ORDER BY name)");
    // The names sort by byte value, capitals before the underscore and the underscore before small
    // letters: buyList2 comes before buy_Frequence_Table, and clientTable before clientlineTable.
    // SQLite's own tables, such as the sqlite_sequence that AUTOINCREMENT brings, are filtered out
    // by the query.
    EXPECT_EQ(v.text,
              "buyCart,buyList,buyList2,buy_Frequence_Table,clientTable,clientlineTable,clientplaceTable,counterCode,"
              "month_Table,no_use_Bank,orderTable,out_of_Bank,productTable,product_Bank,return_Bank,"
              "saleTable,stock_Count_Bank");
}

// Holds the program's description of the schema against the file built from it, so that code
// walking data::schemaTables() can rely on positions.
TEST(Schema, SchemaTablesMatchTheDatabase) {
    testsupport::TempDb db;
    for (const auto& table : data::schemaTables()) {
        auto cols = columnsOf(db.path(), std::string(table.name));
        // Equal sizes are required first, because the loop below uses one index for both lists.
        ASSERT_EQ(cols.size(), table.fields.size()) << table.name;
        for (std::size_t i = 0; i < cols.size(); ++i) EXPECT_EQ(cols[i].name, table.fields[i].name);
    }
    EXPECT_NE(data::findTable("buyList"), nullptr);
    // The lookup is case-sensitive, although SQLite itself would accept either spelling of a table
    // name.
    EXPECT_EQ(data::findTable("buylist"), nullptr);
}

TEST(Schema, DeclarationsFollowTheConventions) {
    testsupport::TempDb db;
    for (const auto& table : data::schemaTables()) {
        auto cols = columnsOf(db.path(), std::string(table.name));
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const auto& f = table.fields[i];
            // The form alone decides which declared type is expected. A text field of size 50, for
            // instance, must read back as exactly TEXT(50).
            switch (f.form) {
                // A serial may only be the first field, and its type must be exactly INTEGER:
                // SQLite allows AUTOINCREMENT on nothing but an INTEGER PRIMARY KEY.
                case data::FieldForm::Serial:
                    EXPECT_EQ(i, 0u) << table.name;
                    EXPECT_EQ(cols[i].name, "流水号");
                    EXPECT_EQ(cols[i].type, "INTEGER");
                    EXPECT_EQ(cols[i].pk, 1);
                    break;
                case data::FieldForm::Text:
                    // SQLite keeps the number in TEXT(n) as part of the type's text but does not
                    // enforce it, so the declaration is the only place where the size can be read
                    // back.
                    EXPECT_EQ(cols[i].type, "TEXT(" + std::to_string(data::definedSize(f)) + ")")
                        << table.name << "." << f.name;
                    EXPECT_GT(data::definedSize(f), 0);
                    break;
                case data::FieldForm::Number: EXPECT_EQ(cols[i].type, "DOUBLE") << f.name; break;
                case data::FieldForm::Date: EXPECT_EQ(cols[i].type, "DATE") << f.name; break;
                case data::FieldForm::Counter: EXPECT_EQ(cols[i].type, "INTEGER") << f.name; break;
            }
        }
        // Every table that has a serial declares it AUTOINCREMENT and every text NOCASE.
        std::string sql = db.text("SELECT sql FROM sqlite_master WHERE name = '" + std::string(table.name) + "'");
        // table_info reports neither AUTOINCREMENT nor the collation, so both are looked for in
        // the CREATE statement that sqlite_master keeps as it was written.
        if (table.fields.front().form == data::FieldForm::Serial) {
            EXPECT_NE(sql.find("\"流水号\" INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos) << sql;
        }
        for (const auto& f : table.fields) {
            if (f.form == data::FieldForm::Text) {
                // The match is literal, down to quotes and spaces, as in "品名" TEXT(50) COLLATE
                // NOCASE. A change in how declarations are spelled fails here even if SQLite would
                // treat it the same.
                EXPECT_NE(sql.find("\"" + std::string(f.name) + "\" TEXT(" + std::to_string(data::definedSize(f)) +
                                   ") COLLATE NOCASE"),
                          std::string::npos)
                    << sql;
            }
        }
    }
}

TEST(Schema, FormsOfTheFields) {
    // Finds a field's form by table and field name. An unknown field records a failure and returns
    // Serial, a form that none of the checks below expects, so the comparison fails as well.
    auto form = [](std::string_view t, std::string_view f) {
        for (const auto& x : data::findTable(t)->fields)
            if (x.name == f) return x.form;
        ADD_FAILURE() << t << "." << f;
        return data::FieldForm::Serial;
    };
    using F = data::FieldForm;
    EXPECT_EQ(form("clientTable", "生日"), F::Text);  // as typed, may be empty
    EXPECT_EQ(form("clientTable", "消费合计"), F::Number);
    EXPECT_EQ(form("clientTable", "差额利润率"), F::Text);
    // The same name has another form in saleTable below: a form belongs to the table and field
    // together, not to the field name alone.
    EXPECT_EQ(form("buyList", "日期"), F::Date);
    EXPECT_EQ(form("buyList", "折扣"), F::Text);
    EXPECT_EQ(form("productTable", "折扣"), F::Text);
    EXPECT_EQ(form("counterCode", "counterNum2"), F::Counter);
    EXPECT_EQ(form("saleTable", "日期"), F::Text);  // a period key, not a date
    EXPECT_EQ(form("buy_Frequence_Table", "日期"), F::Text);
    EXPECT_EQ(form("stock_Count_Bank", "实物数"), F::Number);  // takes 单价's form
    EXPECT_EQ(form("stock_Count_Bank", "亏_盈"), F::Text);     // takes 折扣's form
}

TEST(Schema, SizesComeFromTheOneTable) {
    EXPECT_EQ(data::textSize("单位名称"), 50);
    EXPECT_EQ(data::textSize("联系人"), 50);
    EXPECT_EQ(data::textSize("品名"), 50);
    EXPECT_EQ(data::textSize("地址"), 255);
    // Compared with the constant instead of a number, so the two can only change together.
    EXPECT_EQ(data::textSize("折扣"), data::numberTextSize);
    EXPECT_EQ(data::textSize("差额利润率"), 20);
    // An unknown name raises instead of yielding a default, so a field without a size cannot slip
    // into a declaration.
    EXPECT_THROW(data::textSize("没有这个字段"), vb::VbError);
    std::set<std::string_view> keys;
    for (const auto& e : data::textSizes()) {
        // insert reports false in second when the key was there already; a key listed twice could
        // carry two different sizes.
        EXPECT_TRUE(keys.insert(e.key).second) << "twice: " << e.key;
        EXPECT_GT(e.size, 0);
        EXPECT_LE(e.size, 255);
    }
    // Fields of one name have one size in every table (checkout copies products
    // into lines, the sheet copies products); 亏_盈 takes 折扣's.
    const auto* sheet = data::findTable("stock_Count_Bank");
    // If the field were missing, this loop would check nothing; the test of the forms above is
    // what notices its absence.
    for (const auto& f : sheet->fields)
        if (f.name == "亏_盈") {
            EXPECT_EQ(data::definedSize(f), data::textSize("折扣"));
        }
    // The keys the statistics write fit: period keys of 8 characters, the
    // month_Table texts of at least six (" 66.6%").
    EXPECT_GE(data::textSize("日期"), 8);
    EXPECT_GE(data::textSize("月份间隔"), 6);
    // buyList2 is buyList, field by field, size by size.
    const auto* a = data::findTable("buyList");
    const auto* b = data::findTable("buyList2");
    ASSERT_EQ(a->fields.size(), b->fields.size());
    for (std::size_t i = 0; i < a->fields.size(); ++i) {
        EXPECT_EQ(a->fields[i].name, b->fields[i].name);
        // The declaration carries type and size in one text, so this comparison covers both for
        // the field.
        EXPECT_EQ(data::declaration(a->fields[i]), data::declaration(b->fields[i]));
    }
}

TEST(Schema, SeedRows) {
    testsupport::TempDb db;
    // Exactly one row, which is why the queries below can read the counters without a WHERE.
    EXPECT_EQ(db.count("counterCode"), 1);
    EXPECT_EQ(db.integer("SELECT counterNum FROM counterCode"), data::firstClientNo);
    EXPECT_EQ(db.integer("SELECT counterNum2 FROM counterCode"), data::firstOrderNo);
    EXPECT_EQ(db.integer("SELECT counterNum3 FROM counterCode"), data::firstProductNo);
    // The constants themselves are pinned too; otherwise a changed start number would pass the
    // three checks above unnoticed.
    EXPECT_EQ(data::firstClientNo, 1001);
    EXPECT_EQ(data::firstOrderNo, 100001);
    EXPECT_EQ(data::firstProductNo, 1001);

    EXPECT_EQ(db.count("month_Table"), 2);
    // In the table's own order: the counts row first, the shares row second.
    EXPECT_EQ(db.text("SELECT 项目 FROM month_Table LIMIT 1"), "客户数");
    EXPECT_EQ(db.text("SELECT 项目 FROM month_Table LIMIT 1 OFFSET 1"), "百分比");
    auto names = namesOf(db.path(), "month_Table");
    // Starts at 1 to pass over the label field, leaving the 25 interval fields.
    for (std::size_t k = 1; k < names.size(); ++k) {
        // The typeof test is needed because = '0' alone would also match a numeric 0 in a column
        // of numeric affinity. Only the text '0' counts.
        std::string q = "SELECT count(*) FROM month_Table WHERE \"" + names[k] + "\" = '0' AND typeof(\"" +
                        names[k] + "\") = 'text'";
        // Two means that both seed rows hold it.
        EXPECT_EQ(db.integer(q), 2) << names[k];
    }
    // The fifteen tables besides counterCode and month_Table start without rows.
    for (const char* t : {"clientTable", "buyList", "productTable", "product_Bank", "return_Bank", "out_of_Bank",
                          "no_use_Bank", "buyList2", "buyCart", "saleTable", "buy_Frequence_Table", "clientplaceTable",
                          "clientlineTable", "stock_Count_Bank", "orderTable"})
        EXPECT_EQ(db.count(t), 0) << t;
}

TEST(Schema, TextComparesCaseInsensitivelyAndSerialsCount) {
    testsupport::TempDb db;
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('ab1', 'Alpha')");
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('AB2', 'beta')");
    // The stored value is 'ab1'. It matches 'AB1' through the column's NOCASE collation, with
    // nothing in the query asking for it.
    EXPECT_EQ(db.integer("SELECT count(*) FROM clientTable WHERE 客户编号 = 'AB1'"), 1);
    EXPECT_EQ(db.text("SELECT group_concat(单位名称) FROM (SELECT 单位名称 FROM clientTable ORDER BY 单位名称)"),
              "Alpha,beta");
    EXPECT_EQ(db.integer("SELECT max(流水号) FROM clientTable"), 2);
    // A serial is never given back.
    db.exec("DELETE FROM clientTable WHERE 流水号 = 2");
    db.exec("INSERT INTO clientTable (客户编号) VALUES ('3')");
    // Serials 1 and 2 were given and 2 was deleted. A plain INTEGER PRIMARY KEY would take the
    // highest remaining number plus one and give 2 again; AUTOINCREMENT remembers the 2 and gives
    // 3.
    EXPECT_EQ(db.integer("SELECT max(流水号) FROM clientTable"), 3);
    // Dates as ISO text order and compare in SQL.
    db.exec("INSERT INTO buyList (日期) VALUES ('2004-11-21'), ('2004-02-01')");
    // Year, month and day stand in falling order at fixed width, so comparing the texts compares
    // the dates. A DATE column has numeric affinity, but such a text is no number and is stored
    // unchanged.
    EXPECT_EQ(db.text("SELECT min(日期) FROM buyList"), "2004-02-01");
}

TEST(TempDb, ReadsValuesBackInTheirOwnForms) {
    testsupport::TempDb db;
    EXPECT_TRUE(std::filesystem::exists(db.path()));
    EXPECT_EQ(std::filesystem::path(db.path()).filename(), "TrovinClientBank.mdb");
    db.exec("INSERT INTO buyList (订单号, 单价, 数量, 实付) VALUES ('100001', 10, 3, 27.5)");
    // The 10 was inserted as an integer; a DOUBLE column has REAL affinity and stores it as 10.0.
    EXPECT_EQ(db.text("SELECT 单价 FROM buyList"), "10.0");  // SQLite's text of a double
    EXPECT_EQ(db.integer("SELECT 单价 FROM buyList"), 10);
    EXPECT_EQ(db.text("SELECT 实付 FROM buyList"), "27.5");
    EXPECT_EQ(db.number("SELECT 实付 FROM buyList"), 27.5);
    EXPECT_EQ(db.text("SELECT 订单号 FROM buyList"), "100001");
    // text gives an empty string for a NULL, so telling NULL from an empty text takes value and
    // isNull, as on the next check.
    EXPECT_EQ(db.text("SELECT 折扣 FROM buyList"), "");
    EXPECT_TRUE(db.value("SELECT 折扣 FROM buyList").isNull());
    // No row at all is a third case, apart from NULL and empty: value reports it through hasRow,
    // while text throws.
    EXPECT_FALSE(db.value("SELECT 1 FROM buyList WHERE 0").hasRow());
    EXPECT_THROW(db.text("SELECT 1 FROM buyList WHERE 0"), std::runtime_error);
    EXPECT_EQ(db.value("SELECT count(*) FROM buyList WHERE 订单号 = ?1", {"100001"}).integer, 1);
    EXPECT_THROW(db.exec("SELECT * FROM noSuchTable"), std::runtime_error);
    std::filesystem::path dir;
    {
        // The inner scope destroys this second fixture before the check below; its folder is
        // copied out first because the object is gone by then.
        testsupport::TempDb other("x.mdb");
        dir = other.dir();
        EXPECT_NE(other.path(), db.path());
    }
    EXPECT_FALSE(std::filesystem::exists(dir));  // removed with the fixture
}

TEST(Schema, IndexesOnTheBusinessKeys) {
    testsupport::TempDb db;
    for (auto [t, f] : {std::pair{"clientTable", "客户编号"}, {"buyList", "订单号"}, {"buyList", "客户编号"},
                        {"buyList", "产品编号"}, {"productTable", "产品编号"}}) {
        // Lists the table's indexes, then the columns of each one, and counts where the field
        // appears. No index gives 0 and a doubled one gives 2, so 1 means exactly one index holds
        // it.
        std::string q = std::string("SELECT count(*) FROM pragma_index_list('") + t +
                        "') AS l, pragma_index_info(l.name) AS i WHERE i.name = '" + f + "'";
        EXPECT_EQ(db.integer(q), 1) << t << "." << f;
    }
}

TEST(Schema, StatementsRunOnAnEmptyDatabase) {
    sqlite3* mem = nullptr;
    // In memory, so the statements are tried without the file handling of createDatabase.
    ASSERT_EQ(sqlite3_open(":memory:", &mem), SQLITE_OK);
    data::createSchema(mem);
    // Twice fails (the tables exist) and leaves the database as it was.
    EXPECT_THROW(data::createSchema(mem), vb::VbError);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(mem, "SELECT count(*) FROM counterCode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Still one row: the failed second run added no second set of counters.
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(mem);
    EXPECT_FALSE(data::schemaStatements().empty());
}

// Reads the whole file as bytes; binary mode keeps line ends unchanged. A file that cannot be
// opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Schema, NeverOverwritesAFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("TrovinClientBank.mdb");
    { std::ofstream(path) << "a shop's data"; }
    try {
        data::createDatabase(path);
        // Reached only if createDatabase returns normally. FAIL leaves the test by a return, not
        // an exception, so the handler below does not catch it.
        FAIL() << "overwrote " << path;
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), 58);
        EXPECT_NE(e.description().find(path), std::string::npos);
    }
    EXPECT_EQ(slurp(path), "a shop's data");
    // Nothing is left behind beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // Only the original file may be in the folder; a leftover temporary file would make it 2.
    EXPECT_EQ(files, 1);
}

TEST(Schema, MissingFolderIsAnError) {
    testsupport::TempDir dir;
    // None of the three folder levels exists, and createDatabase must raise instead of making
    // them.
    EXPECT_THROW(data::createDatabase(dir.file("no/such/folder/x.mdb")), vb::VbError);
}

TEST(Schema, NewDatabaseOpensWithSqlite) {
    testsupport::TempDir dir;
    const std::string path = dir.file("x.mdb");
    data::createDatabase(path);
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, so a file that was never written fails here instead of being
    // created empty.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // integrity_check returns the single row ok for a sound file and descriptions of the problems
    // otherwise, so the first row decides.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);  // no temporary or journal file left
}

#ifdef TOLVIX_NEWDB
// Runs the program through the shell with its output discarded and returns its exit code. A run
// that did not end normally gives -1, which matches none of the codes the test expects.
int runNewdb(const std::string& args) {
    std::string cmd = std::string("\"") + TOLVIX_NEWDB + "\" " + args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code itself: on Linux an exit with 2 arrives
    // as 512.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Newdb, WritesANewDatabaseAndRefusesAnExistingFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("TrovinClientBank.mdb");
    EXPECT_EQ(runNewdb("\"" + path + "\""), 0);
    EXPECT_EQ(testsupport::querySql(path, "SELECT counterNum FROM counterCode").integer, data::firstClientNo);
    // This row marks the database as used; a file written anew would have no clients, and the
    // count after the second run would be 0.
    testsupport::execSql(path, "INSERT INTO clientTable (客户编号) VALUES ('1001')");
    EXPECT_EQ(runNewdb("\"" + path + "\""), 1);
    EXPECT_EQ(testsupport::querySql(path, "SELECT count(*) FROM clientTable").integer, 1);
    // Running without a path has its own exit code, distinct from the 1 for a refused file.
    EXPECT_EQ(runNewdb(""), 2);
}
#endif

}  // namespace
