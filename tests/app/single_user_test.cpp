// A second program on the database, another program's transaction on it, and
// a database that cannot be written, as the start-up meets them.
#include <filesystem>
#include <fstream>

#include "data/single_user.h"
#include "tests/app/app_fixture.h"
#include "tests/support/foreign_program.h"
#include "tests/support/unwritable_vfs.h"

using namespace apptest;
using testsupport::ForeignProgram;
using testsupport::UnwritableDatabase;

namespace {

namespace fs = std::filesystem;

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SingleUserTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A customer whose stored total start-up would correct: a start that
        // reached the database would show there.
        db.exec("INSERT INTO clientTable (客户编号, 单位名称, 消费合计) VALUES ('C1', '甲公司', 999);"
                "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
                "VALUES ('100001', 'C1', 'P7', '2004-02-01', 2, 100, 10);");
    }
    double storedTotal() const { return db.number("SELECT 消费合计 FROM clientTable"); }
    // The start-up shows the text under "信息提示" and ends with no window.
    void expectRefusedStart(const std::string& text) {
        script.expectMsgBox(text).title("信息提示");
        EXPECT_EQ(app::startProgram(), nullptr);
        settle();
        script.verify();
        EXPECT_TRUE(forms::loadedForms().empty());
    }
};

}  // namespace

TEST_F(SingleUserTest, ASecondProgramOnTheDatabaseIsRefusedByAnyNameAndAKilledOneBlocksNothing) {
    // The first program reaches the database through another name of it.
    fs::create_directory(db.dir() / "desk");
    const fs::path hardLink = db.dir() / "desk" / "shop.mdb";
    fs::create_hard_link(db.path(), hardLink);
    const fs::path link = db.dir() / "desk" / "TrovinClientBank.mdb";
    fs::create_symlink(db.path(), link);
    const std::string names[] = {hardLink.string(), link.string(), fs::relative(db.path()).string()};
    const std::string before = bytes(db.path());
    for (const std::string& name : names) {
        ForeignProgram first(name);
        ASSERT_TRUE(first.holds()) << name << ": " << first.why();
        expectRefusedStart(data::kDatabaseInUseText);
        EXPECT_FALSE(dbConnection.isOpen()) << name;
        EXPECT_EQ(bytes(db.path()), before) << name;  // nothing read into a write, nothing written
        EXPECT_EQ(storedTotal(), 999) << name;
        // The first program is killed (kill -9) at the end of the case.
    }

    // With the first program killed, the next start goes ahead.
    app::MDIForm1& w = start();
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(storedTotal(), 100);
    // It holds the database for its whole run: a program started now is
    // refused, by every name.
    for (const std::string& name : names) {
        ForeignProgram late(name);
        EXPECT_FALSE(late.holds()) << name;
    }
    // Nothing was made beside the database for the lock.
    for (const auto& e : fs::directory_iterator(db.dir()))
        EXPECT_TRUE(e.path() == db.path() || e.path().filename() == "desk") << e.path();
}

TEST_F(SingleUserTest, AnotherProgramsTransactionEndsTheStartUpSayingTheDatabaseIsInUse) {
    // A period copy with a narrow 折扣: the start brings it to the present
    // width, a write before the totals.
    const char* narrowTable = "CREATE TABLE productTable2 (产品编号 TEXT(20), 折扣 TEXT(10))";
    const struct {
        const char* held;   // what the other program holds
        const char* meets;  // the step of the start it meets
        bool narrow;
    } cases[] = {
        {"BEGIN EXCLUSIVE", "the first read", false},
        {"BEGIN IMMEDIATE", "the write probe", false},
        {"BEGIN; SELECT count(*) FROM clientTable", "the totals' commit", false},
        {"BEGIN; SELECT count(*) FROM clientTable", "the widening's commit", true},
    };
    // The wait for the other program's lock passes at once.
    testsupport::ShortLockWaits shortWaits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meets);
        if (c.narrow) db.exec(narrowTable);
        const std::string before = bytes(db.path());
        {
            ForeignProgram other(db.path(), c.held);
            ASSERT_TRUE(other.holds()) << other.why();
            expectRefusedStart(data::kDatabaseBusyText);
        }
        EXPECT_EQ(bytes(db.path()), before);
        EXPECT_FALSE(fs::exists(db.path() + "-journal"));
        EXPECT_EQ(storedTotal(), 999);
        if (c.narrow) {
            EXPECT_EQ(db.text("SELECT type FROM pragma_table_info('productTable2') WHERE name = '折扣'"), "TEXT(10)");
        }
        resetSharedRecordsets();
        data::unlockForThisRun();
    }
    // Once the other program has gone, the program starts on the database as it was.
    start();
    EXPECT_EQ(storedTotal(), 100);
}

TEST_F(SingleUserTest, ADatabaseThatCannotBeWrittenEndsTheStartUpSayingSo) {
    const struct {
        UnwritableDatabase::Part part;
        std::string text;
    } cases[] = {
        {UnwritableDatabase::Part::File, ado::unwritableFileText(db.path())},      // read-only file or medium
        {UnwritableDatabase::Part::Folder, ado::unwritableFolderText(db.path())},  // no journal beside it
    };
    const std::string before = bytes(db.path());
    for (const auto& c : cases) {
        {
            UnwritableDatabase unwritable(db.path(), c.part);
            expectRefusedStart(c.text);
        }
        EXPECT_EQ(bytes(db.path()), before) << c.text;
        EXPECT_FALSE(fs::exists(db.path() + "-journal")) << c.text;
    }
    // Once it can be written, the program starts on it as it was.
    start();
    EXPECT_EQ(storedTotal(), 100);
}

TEST_F(SingleUserTest, AnImmutableDatabaseFileEndsTheStartUpSayingSo) {
    testsupport::ImmutableFile immutable(db.path());
    if (!immutable.immutable()) GTEST_SKIP() << "no immutable file can be made here (" << immutable.why()
                                             << "); the file layer's read-only file stands in for it above";
    expectRefusedStart(ado::unwritableFileText(db.path()));
    EXPECT_EQ(storedTotal(), 999);
}
