// Prepared commands: one preparation, many runs with new values.
#include "platform/ado/command.h"
#include "platform/ado/detail.h"
#include "tests/ado/ado_fixture.h"

using namespace adotest;

TEST_F(AdoTest, APreparedInsertRunsAgainAndAgainWithNewValues) {
    const std::string before = db("SELECT count(*) FROM saleTable");
    ado::Command insert(conn, "Insert Into saleTable (日期, 实收) Values (?, ?)");
    EXPECT_EQ(insert.Execute({vb::Variant("2004-9"), vb::Variant(100.0)}), 1);
    EXPECT_EQ(insert.Execute({vb::Variant("2004-10"), vb::Variant::null()}), 1);
    EXPECT_EQ(std::stoi(db("SELECT count(*) FROM saleTable")), std::stoi(before) + 2);
    EXPECT_EQ(db("SELECT 实收 FROM saleTable WHERE 日期 = '2004-10'"), "<null>");
    // A run with the wrong number of values raises and leaves the command usable.
    EXPECT_THROW(insert.Execute({vb::Variant("x")}), vb::VbError);
    EXPECT_EQ(insert.Execute({vb::Variant("2004-11"), vb::Variant(1.5)}), 1);
    ado::Command update(conn, "Update saleTable Set 实收 = ? Where 日期 = ?");
    EXPECT_EQ(update.Execute({vb::Variant(7.0), vb::Variant("2004-9")}), 1);
    EXPECT_EQ(db("SELECT 实收 FROM saleTable WHERE 日期 = '2004-9'"), "7.0");
}

TEST_F(AdoTest, OnlyOneActionStatementOrQueryCanBePrepared) {
    EXPECT_THROW(ado::Command(conn, "Select * Into saleCopy From saleTable"), vb::VbError);
    EXPECT_THROW(ado::Command(conn, "Drop Table saleTable"), vb::VbError);
    EXPECT_THROW(ado::Command(conn, "Insert Into noSuchTable (a) Values (?)"), vb::VbError);
    ado::Connection closed;
    EXPECT_THROW(ado::Command(closed, "Delete * From saleTable"), vb::VbError);
}

TEST_F(AdoTest, APreparedCommandWritesInsideTheConnectionsTransaction) {
    const std::string before = db("SELECT count(*) FROM saleTable");
    conn.BeginTrans();
    ado::Command insert(conn, "Insert Into saleTable (日期, 实收) Values (?, ?)");
    insert.Execute({vb::Variant("k"), vb::Variant(1.0)});
    conn.RollbackTrans();
    EXPECT_EQ(db("SELECT count(*) FROM saleTable"), before);
}

TEST_F(AdoTest, APreparedLookUpGivesTheFirstValueOfEachRun) {
    conn.Execute("Delete * From saleTable");
    ado::Command insert(conn, "Insert Into saleTable (日期, 实收) Values (?, ?)");
    insert.Execute({vb::Variant("2004-9"), vb::Variant(7.5)});
    insert.Execute({vb::Variant("2004-9"), vb::Variant(2.0)});
    insert.Execute({vb::Variant("2004-10"), vb::Variant::null()});
    ado::Command first(conn, "Select 实收 From saleTable Where 日期 = ? Order By 实收");
    EXPECT_EQ(first.Scalar({vb::Variant("2004-9")}).number(), 2.0);
    EXPECT_TRUE(first.Scalar({vb::Variant("2004-10")}).isNull());  // a Null value
    EXPECT_TRUE(first.Scalar({vb::Variant("2004-11")}).isNull());  // no row
    // The same look-up sees what was written since it was prepared, as text when stored as text.
    insert.Execute({vb::Variant("2004-11"), vb::Variant(1.0)});
    EXPECT_EQ(first.Scalar({vb::Variant("2004-11")}).number(), 1.0);
    ado::Command month(conn, "Select 日期 From saleTable Where 实收 = ?");
    EXPECT_EQ(month.Scalar({vb::Variant(7.5)}).text(), "2004-9");
    EXPECT_THROW(first.Scalar({}), vb::VbError);
}

// A look-up the connection keeps: prepared once, it answers for the table as
// it stands at each run, and goes with the connection's close.
TEST_F(AdoTest, AKeptLookUpIsPreparedOnceAndGoesWithTheClose) {
    const std::string sql = "Select 实收 From saleTable Where 日期 = ?";
    {
        // Kept is a shortcut: held on here whatever the run's switch says.
        const auto previous = ado::detail::setShortcutsForTest(true);
        ado::Command& first = conn.keptCommand(sql);
        EXPECT_EQ(&conn.keptCommand(sql), &first);
        conn.keptCommand(sql + " Order By 实收");
        EXPECT_EQ(&conn.keptCommand(sql), &first);
        ado::detail::setShortcutsForTest(previous);
    }
    EXPECT_TRUE(conn.keptCommand(sql).Scalar({vb::Variant("2099-1")}).isNull());
    rawExec(path, "Insert Into saleTable (日期, 实收) Values ('2099-1', 3.5)");  // another program
    EXPECT_EQ(conn.keptCommand(sql).Scalar({vb::Variant("2099-1")}).number(), 3.5);
    conn.Close();
    EXPECT_THROW(conn.keptCommand(sql), vb::VbError);
    conn.Open(path);
    EXPECT_EQ(conn.keptCommand(sql).Scalar({vb::Variant("2099-1")}).number(), 3.5);
}
