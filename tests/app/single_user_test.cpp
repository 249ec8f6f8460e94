// A second program on the database, and a database that cannot be written,
// as the start-up meets them.
#include <filesystem>
#include <fstream>

#include "data/single_user.h"
#include "tests/app/app_fixture.h"
#include "tests/support/lock_holder.h"
#include "tests/support/unwritable_vfs.h"

using namespace apptest;
using testsupport::ForeignLockHolder;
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

TEST_F(SingleUserTest, ASecondProgramOnTheDatabaseIsRefusedAndAKilledOneBlocksNothing) {
    // The first program reaches the database through a link in another folder.
    fs::create_directory(db.dir() / "desk");
    const fs::path link = db.dir() / "desk" / "TrovinClientBank.mdb";
    fs::create_symlink(db.path(), link);
    ForeignLockHolder first(data::lockFilePath(link.string()));
    ASSERT_TRUE(first.holds());
    const std::string before = bytes(db.path());

    expectRefusedStart(data::kDatabaseInUseText);
    EXPECT_FALSE(dbConnection.isOpen());
    EXPECT_EQ(bytes(db.path()), before);  // nothing read into a write, nothing written
    EXPECT_EQ(storedTotal(), 999);

    // The first program is killed (kill -9); the next start goes ahead.
    first.kill();
    app::MDIForm1& w = start();
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(storedTotal(), 100);
    // It holds the database for its whole run: a program started now is refused.
    ForeignLockHolder late(data::lockFilePath(db.path()));
    EXPECT_FALSE(late.holds());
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
