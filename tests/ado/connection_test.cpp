// The connection: opening, statements, nested transactions, backup.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <string>

#include "tests/ado/ado_fixture.h"
#include "tests/support/foreign_program.h"

using namespace adotest;
namespace err = vb::err;

// SQLite's plain open call creates a missing file, so the last checks matter as much as the error:
// Open must raise DatabaseOpen with the path in its text, leave nothing on disk, and stay closed.
TEST_F(AdoTest, OpenRefusesAMissingFileWithoutCreatingIt) {
    ado::Connection c;
    const std::string missing = (dir / "missing.mdb").string();
    // Zero stands for "nothing raised". If Open returned normally, number would keep it and the
    // comparison with DatabaseOpen would fail, so the catch block cannot be skipped unnoticed.
    int number = 0;
    std::string description;
    try {
        c.Open(missing);
    } catch (const vb::VbError& e) {
        number = e.number();
        description = e.description();
    }
    EXPECT_EQ(number, err::DatabaseOpen);
    EXPECT_NE(description.find(missing), std::string::npos) << description;
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(errorOf([&] { c.Execute("Delete From x"); }), err::ObjectClosed);
}

// SQLite reads a file lazily and takes a zero-length one as a new, empty database. A successful
// open call therefore proves nothing, and Open has to look at the content before it reports
// success.
TEST_F(AdoTest, OpenRefusesFilesThatAreNoDatabase) {
    const std::string textFile = (dir / "notes.mdb").string();
    std::ofstream(textFile) << "this is not a database, only some text that is long enough to fill a header\n";
    const std::string emptyFile = (dir / "empty.mdb").string();
    // The temporary creates the file with no bytes and closes it at the end of the statement. The
    // braces are needed: with parentheses the line would declare a second variable called
    // emptyFile.
    std::ofstream{emptyFile};
    const std::string truncated = (dir / "truncated.mdb").string();
    {
        // Copies the first 200 bytes of the fixture's real database. The 100-byte SQLite header is
        // whole, but the smallest page is 512 bytes, so a check of the header text alone would
        // accept this file.
        std::ifstream in(path, std::ios::binary);
        std::string head(200, '\0');
        in.read(head.data(), 200);
        std::ofstream(truncated, std::ios::binary) << head;
    }
    for (const std::string& p : {textFile, emptyFile, (dir).string()}) {
        ado::Connection c;
        // Open is tried twice on the same object, once for the message and once for the number, so
        // a failed attempt must leave the connection able to try again and fail in the same way.
        std::string description = descriptionOf([&] { c.Open(p); });
        EXPECT_NE(description.find(p), std::string::npos) << p << ": " << description;
        EXPECT_EQ(errorOf([&] { c.Open(p); }), err::DatabaseOpen);
        EXPECT_FALSE(c.isOpen());
    }
    ado::Connection c;
    EXPECT_EQ(errorOf([&] { c.Open(truncated); }), err::DatabaseOpen);
}

TEST_F(AdoTest, OpenSetsUpTheConnection) {
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.path(), path);
    // A fatal check, because the handle goes straight into SQLite calls below.
    ASSERT_NE(conn.handle(), nullptr);
    EXPECT_EQ(rawText(path, "PRAGMA foreign_keys"), "0");
    sqlite3_stmt* s = nullptr;
    // Foreign key enforcement is a setting of each connection and is not stored in the file. The
    // value has to be read through conn's own handle to say something about conn.
    sqlite3_prepare_v2(conn.handle(), "PRAGMA foreign_keys", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    // An unfinalized statement keeps a SQLite connection from closing completely, so it must go
    // before Close is called.
    sqlite3_finalize(s);
    conn.Close();
    EXPECT_FALSE(conn.isOpen());
    conn.Open(path);
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(AdoTest, ExecuteReturnsTheRowsAffected) {
    // The parameters fill the question marks in order: 8.0 goes to 数量 and C2 selects the rows. Two
    // rows carry C2, hence the result 2 and, below, the sum 8.0 + 8.0 = 16.0.
    EXPECT_EQ(conn.Execute("Update buyList Set 数量 = ? Where 客户编号 = ?", {vb::Variant(8.0), vb::Variant("C2")}), 2);
    EXPECT_EQ(db("Select sum(数量) From buyList Where 客户编号 = 'C2'"), "16.0");
    EXPECT_EQ(conn.Execute("Delete From saleTable"), 2);
    EXPECT_EQ(db("Select count(*) From saleTable"), "0");
    EXPECT_NE(errorOf([&] { conn.Execute("Delete From noSuchTable"); }), 0);
    EXPECT_NE(errorOf([&] { conn.Execute("Drop Table noSuchTable"); }), 0);
    // SQLite treats an unbound parameter as Null, so without a check of the count this statement
    // would blank 数量 in the whole table. Execute has to raise instead.
    EXPECT_NE(errorOf([&] { conn.Execute("Update buyList Set 数量 = ?", {}); }), 0);
}

TEST_F(AdoTest, TablesAndTheirFields) {
    EXPECT_TRUE(conn.tableExists("buyList"));
    EXPECT_TRUE(conn.tableExists("BUYLIST"));
    EXPECT_FALSE(conn.tableExists("nope"));
    auto fields = conn.tableFields("buyList");
    // The size check is fatal because the lines after it index into the vector.
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0].name, "流水号");
    EXPECT_TRUE(fields[0].autoIncrement);
    EXPECT_EQ(fields[1].form, ado::FieldForm::Text);
    EXPECT_EQ(fields[1].definedSize, 20);
    EXPECT_EQ(fields[3].form, ado::FieldForm::Date);
    EXPECT_EQ(fields[5].form, ado::FieldForm::Number);
    EXPECT_FALSE(fields[5].autoIncrement);
    // A missing table is an error here, while tableExists answers the same question with a plain
    // false.
    EXPECT_EQ(errorOf([&] { conn.tableFields("nope"); }), err::NoSuchTable);
}

TEST_F(AdoTest, TransactionsCommitAndRollBack) {
    conn.BeginTrans();
    EXPECT_TRUE(conn.inTransaction());
    conn.Execute("Delete From saleTable");
    conn.RollbackTrans();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(db("Select count(*) From saleTable"), "2");

    conn.BeginTrans();
    conn.BeginTrans();
    conn.Execute("Delete From saleTable Where 日期 = '2004-1'");
    // Ends the inner level and leaves the outer one open. The count still reads 2 because db sees
    // what is committed in the file; conn itself would already see one row fewer.
    conn.CommitTrans();
    EXPECT_EQ(db("Select count(*) From saleTable"), "2");  // not yet: only the outermost commit writes
    conn.CommitTrans();
    EXPECT_EQ(db("Select count(*) From saleTable"), "1");
}

// Follows the nesting level through a failed block: 2 before the inner rollback, 1 after it, and 0
// after the commit that raises. Both deletes are undone, including the one made before the inner
// BeginTrans.
TEST_F(AdoTest, AnInnerRollbackRollsTheWholeOuterTransactionBack) {
    conn.BeginTrans();
    conn.Execute("Delete From saleTable");
    conn.BeginTrans();
    conn.Execute("Delete From buyList");
    conn.RollbackTrans();
    EXPECT_TRUE(conn.inTransaction());
    // A statement after the inner rollback is still accepted without an error. The outer block
    // learns that its work is lost when it tries to commit.
    conn.Execute("Delete From emptyTable");
    EXPECT_NE(errorOf([&] { conn.CommitTrans(); }), 0);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(db("Select count(*) From saleTable"), "2");
    EXPECT_EQ(db("Select count(*) From buyList"), "6");
    // The commit that raised also closed the last level, so a further commit or rollback has
    // nothing to end and both are invalid calls.
    EXPECT_EQ(errorOf([&] { conn.CommitTrans(); }), err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { conn.RollbackTrans(); }), err::InvalidProcedureCall);
}

namespace {

// Refuses one transaction statement ("BEGIN", "ROLLBACK") on the connection
// while it lives, as a file that fails at that step would.
class Refused {
public:
    // SQLite keeps one authorizer per connection and asks it while a statement is being prepared.
    // It stores the raw this pointer, so the object must stay in place and must not outlive the
    // connection.
    Refused(sqlite3* db, const char* verb) : db_(db), verb_(verb) {
        sqlite3_set_authorizer(db_, &Refused::onAuthorize, this);
    }
    // Passing null removes the callback. The tests put the object in an inner block so that the
    // statements after it run unrefused.
    ~Refused() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
    // A copy's destructor would remove the callback while the first object still counts on it.
    Refused(const Refused&) = delete;
    Refused& operator=(const Refused&) = delete;

private:
    static int onAuthorize(void* self, int action, const char* first, const char*, const char*, const char*) {
        const auto* me = static_cast<Refused*>(self);
        // For SQLITE_TRANSACTION the first text is the operation, such as BEGIN or ROLLBACK. It
        // may be null for other actions, and comparing a std::string with null is undefined, so
        // the null test comes first. SQLITE_DENY makes the preparation fail.
        return action == SQLITE_TRANSACTION && first && me->verb_ == first ? SQLITE_DENY : SQLITE_OK;
    }
    sqlite3* db_;
    std::string verb_;
};

}  // namespace

// The fresh transaction after an inner rollback cannot begin: the rollback
// says so, and what the outer block still writes is refused, never written
// on its own; the outer commit says the transaction was undone.
TEST_F(AdoTest, AnInnerRollbackWhoseNewTransactionCannotBeginWritesNothingAfterIt) {
    conn.BeginTrans();
    conn.Execute("Insert Into emptyTable (名) Values ('outer')");
    conn.BeginTrans();
    conn.Execute("Insert Into emptyTable (名) Values ('inner')");
    {
        // The inner rollback needs two statements, ROLLBACK and then a new BEGIN. Refusing just
        // BEGIN lets the undo go through and fails the step after it.
        const Refused begin(conn.handle(), "BEGIN");
        EXPECT_NE(errorOf([&] { conn.RollbackTrans(); }), 0);
    }
    // The level stays at 1 although SQLite has no transaction open by now, so the outer block
    // still has a CommitTrans or RollbackTrans to make.
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(descriptionOf([&] { conn.Execute("Insert Into emptyTable (名) Values ('later')"); }),
              "事务已被内层的回滚（RollbackTrans）撤销，什么也没有写入。");
    // Reading and AddNew still work. The refusal comes at Update, where the row would be written,
    // so the recordset path is held to the same rule as Execute.
    auto rs = open("Select * From emptyTable");
    rs->AddNew();
    rs->Fields("名") = vb::Variant(std::string("added"));
    EXPECT_NE(errorOf([&] { rs->Update(); }), 0);
    rs->CancelUpdate();
    EXPECT_NE(errorOf([&] { conn.CommitTrans(); }), 0);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(db("Select count(*) From emptyTable"), "0");
    // The connection writes again once the transaction is over.
    conn.Execute("Insert Into emptyTable (名) Values ('after')");
    // Listing the names instead of counting shows that the one row is the new one and none of
    // outer, inner, later or added.
    EXPECT_EQ(db("Select group_concat(名) From emptyTable"), "after");
}

// A rollback that fails leaves the transaction open with its writes: the
// outermost says so and stays in the transaction, which a second rollback
// ends; an inner one leaves it to the outer block, whose end rolls it back.
TEST_F(AdoTest, ARollbackThatFailsIsReportedAndTheWritesNeverCommit) {
    conn.BeginTrans();
    conn.Execute("Insert Into emptyTable (名) Values ('one')");
    {
        const Refused rollback(conn.handle(), "ROLLBACK");
        // At the outermost level the failure is raised and the level stays at 1, so the same call
        // can be repeated once ROLLBACK is allowed again.
        EXPECT_NE(errorOf([&] { conn.RollbackTrans(); }), 0);
    }
    EXPECT_TRUE(conn.inTransaction());
    conn.RollbackTrans();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(db("Select count(*) From emptyTable"), "0");

    conn.BeginTrans();
    conn.BeginTrans();
    conn.Execute("Insert Into emptyTable (名) Values ('two')");
    {
        const Refused rollback(conn.handle(), "ROLLBACK");
        // In the inner block the same failure raises nothing. SQLite's transaction is still open
        // with 'two' in it, so 'three' is accepted too; the commit then raises and takes both
        // away.
        conn.RollbackTrans();
    }
    conn.Execute("Insert Into emptyTable (名) Values ('three')");
    EXPECT_NE(errorOf([&] { conn.CommitTrans(); }), 0);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(db("Select count(*) From emptyTable"), "0");
    conn.Execute("Insert Into emptyTable (名) Values ('four')");
    EXPECT_EQ(db("Select count(*) From emptyTable"), "1");
}

TEST_F(AdoTest, InTransactionCommitsOrRollsBackAndRethrows) {
    ado::inTransaction(conn, [&] { conn.Execute("Delete From saleTable Where 日期 = '2004-1'"); });
    EXPECT_EQ(db("Select count(*) From saleTable"), "1");
    // The first delete succeeds and the second fails, so the rollback has to bring the last row
    // back. The count stays at the 1 left by the committed call above.
    EXPECT_THROW(ado::inTransaction(conn,
                                    [&] {
                                        conn.Execute("Delete From saleTable");
                                        conn.Execute("Delete From noSuchTable");
                                    }),
                 vb::VbError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(db("Select count(*) From saleTable"), "1");
    // recordset writes take part in a transaction
    EXPECT_THROW(ado::inTransaction(conn,
                                    [&] {
                                        auto rs = open("Select * From buyList");
                                        rs->Delete();
                                        // The error comes from the callback and not from SQLite,
                                        // which shows that the rollback does not depend on a
                                        // failed statement.
                                        throw vb::VbError(err::InvalidProcedureCall, "stop");
                                    }),
                 vb::VbError);
    EXPECT_EQ(db("Select count(*) From buyList"), "6");
}

TEST_F(AdoTest, BackupMakesAWholeCopyBesideTheTarget) {
    const std::string target = (dir / "backup.mdb").string();
    conn.backupTo(target);
    EXPECT_EQ(rawText(target, "Select count(*) From buyList"), "6");
    // No file with the .tmp suffix may be left beside the target once the backup is done.
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    // overwriting an existing backup
    conn.Execute("Delete From buyList Where 流水号 = 1");
    // The second backup replaces the first: with row 1 deleted the target holds 6 - 1 = 5 rows,
    // not a mix of old and new.
    conn.backupTo(target);
    EXPECT_EQ(rawText(target, "Select count(*) From buyList"), "5");
    ado::Connection copy;
    copy.Open(target);
    EXPECT_EQ(ado::Recordset::open(copy, "Select * From buyList")->RecordCount(), 5);
}

TEST_F(AdoTest, BackupRefusesTheLiveFileAndMissingFolders) {
    EXPECT_NE(errorOf([&] { conn.backupTo(path); }), 0);
    EXPECT_NE(descriptionOf([&] { conn.backupTo(path); }).find(path), std::string::npos);
    // The extra "." spells the live file's path differently. Comparing the two texts would miss
    // it, so backupTo has to find out that both name the same file.
    EXPECT_EQ(errorOf([&] { conn.backupTo((dir / "." / "test.mdb").string()); }), err::InvalidProcedureCall);
    EXPECT_EQ(db("Select count(*) From buyList"), "6");
    EXPECT_EQ(errorOf([&] { conn.backupTo((dir / "no" / "such" / "x.mdb").string()); }), err::PathNotFound);
    ado::Connection closed;
    EXPECT_EQ(errorOf([&] { closed.backupTo((dir / "x.mdb").string()); }), err::ObjectClosed);
}

// A second connection opened on the file leaves the first one's locks as they
// were: another program stays shut out of the first one's transaction, and in
// WAL a program that ends does not take the log away from under it.
TEST_F(AdoTest, ASecondConnectionLeavesTheLocksOfTheFirst) {
    using testsupport::ForeignProgram;
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        conn.Close();
        // Resets 次数 on both passes, because the first pass leaves 7 in the column. Conn is closed
        // meanwhile, so it holds no lock against this write.
        rawExec(path, "UPDATE buyList SET 次数 = 1;");
        conn.Open(path);
        ado::Connection second;
        // On POSIX systems a process loses all its locks on a file when it closes one of its
        // descriptors for that file. A second connection that opened and closed the file
        // carelessly would drop conn's locks.
        second.Open(path);
        // The mode set while the program runs, as another tool may set it (at
        // its opening the program sets its own).
        ASSERT_EQ(sqlite3_exec(conn.handle(), (std::string("PRAGMA journal_mode = ") + mode).c_str(), nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        conn.BeginTrans();
        conn.Execute("Update buyList Set 次数 = 7");
        // With a busy timeout of 0 the insert fails at once instead of waiting for conn's
        // transaction to end.
        ForeignProgram writer(path, "PRAGMA busy_timeout = 0; INSERT INTO saleTable VALUES ('2004-3', 1)",
                              ForeignProgram::Then::Close);
        EXPECT_FALSE(writer.holds());
        EXPECT_NE(writer.why().find("locked"), std::string::npos) << writer.why();
        // Reading must still work in both modes: a pending update in DELETE mode holds a reserved
        // lock, which admits readers, and in WAL readers do not wait for the writer.
        ForeignProgram reader(path, "SELECT count(*) FROM saleTable", ForeignProgram::Then::Close);
        EXPECT_TRUE(reader.holds()) << reader.why();
        if (std::string(mode) == "WAL") {
            // The last connection to close a WAL database normally deletes the log. The file being
            // there shows that the programs which ended still saw conn as a user of the database.
            EXPECT_TRUE(fs::exists(path + "-wal"));
        }
        conn.CommitTrans();
        second.Close();
        conn.Close();
        // Six rows with 7 each give 42, so conn's update was committed whole. The 2 rows in
        // saleTable show that the refused insert left nothing.
        EXPECT_EQ(db("SELECT sum(次数) FROM buyList"), "42");
        EXPECT_EQ(db("SELECT count(*) FROM saleTable"), "2");
        EXPECT_EQ(db("PRAGMA integrity_check"), "ok");
        // The next pass begins by closing conn, so the loop hands it back open.
        conn.Open(path);
    }
}
