// The backup command and the help window.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include <filesystem>
#include <fstream>

#include "app/manualFm1.h"
#include "platform/forms/controls.h"
#include "platform/forms/long_work.h"
#include "tests/app/app_fixture.h"
#include "tests/support/dialog_gone.h"
#include "tests/support/file_layer.h"
#include "tests/support/foreign_program.h"
#include "tests/support/power_cut.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

void addCustomers(const testsupport::TempDb& db) {
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司');"
            "INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C2', '乙公司')");
}

bool noPartFilesIn(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".part") != std::string::npos) return false;
    return true;
}

// The backup made before a failed one is there as it was, whole, and the
// failed copy left nothing beside it.
void expectOldBackupKept(const std::string& file, std::uintmax_t goodSize, const fs::path& dir) {
    EXPECT_EQ(fs::file_size(file), goodSize);
    EXPECT_EQ(testsupport::querySql(file, "SELECT Count(*) FROM clientTable").integer, 2);
    EXPECT_EQ(testsupport::querySql(file, "PRAGMA quick_check").text, "ok");
    EXPECT_TRUE(noPartFilesIn(dir));
}

// A good backup of the database as it stands, made by another connection.
std::uintmax_t backUpAside(const testsupport::TempDb& db, const std::string& file) {
    ado::Connection conn;
    conn.Open(db.path());
    conn.backupTo(file);
    conn.Close();
    return fs::file_size(file);
}

// Changes the first customer's number in the index over the numbers to one
// that sorts the same way, as a bad sector or a stray write would: every
// page still reads as a page (the quick check passes), but the index no
// longer holds what the table holds.
void damageTheCustomerNumberIndex(const testsupport::TempDb& db) {
    const auto root = db.integer("SELECT rootpage FROM sqlite_master WHERE name = 'ix_clientTable_客户编号'");
    const auto pageSize = db.integer("PRAGMA page_size");
    std::fstream f(db.path(), std::ios::in | std::ios::out | std::ios::binary);
    std::string page(std::size_t(pageSize), '\0');
    f.seekg((root - 1) * pageSize);
    f.read(page.data(), pageSize);
    const std::size_t at = page.rfind("C1");
    ASSERT_NE(at, std::string::npos);
    f.seekp((root - 1) * pageSize + std::streamoff(at) + 1);
    f.put('0');
    ASSERT_TRUE(f.flush());
    f.close();
    ASSERT_EQ(db.text("PRAGMA quick_check"), "ok");
    ASSERT_NE(db.text("PRAGMA integrity_check"), "ok");
}

// What the backup says of a shop's file that its check finds damaged, the
// old backup at `file` kept.
std::string damagedSaid(const std::string& database, const std::string& finding, const std::string& file) {
    return "备份失败！\n数据库文件 '" + database + "' 已经损坏（" + finding +
           "），不能用它做备份，备份没有做成；原来的备份 '" + file +
           "' 保留未动。请不要再录入或修改数据，尽快请技术人员修复数据库；不能修复时，退出程序，"
           "用最近一次完好的备份代替数据库文件（那次备份之后录入的数据要重新录入）。";
}

// The backup over a good one, of a source that is not whole: the command
// says the shop's file is damaged, and the good backup is there as it was.
class FailedBackupTest : public AppTest {
protected:
    void expectFailsKeepingTheOldBackup(app::MDIForm1& w, const std::string& file, std::uintmax_t goodSize,
                                        const fs::path& dir, const std::string& finding) {
        script.expectSaveFile(file);
        script.expectMsgBox(damagedSaid(db.path(), finding, file)).title("信息提示");
        choose(w, "dataBackup1");
        expectOldBackupKept(file, goodSize, dir);
    }
};

}  // namespace

TEST_F(AppTest, BackupWritesAWholeCopyOfTheDatabase) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    script.expectSaveFile(file);
    script.expectMsgBox("备份成功！").title("信息提示").buttons(forms::vbOKOnly);
    choose(w, "dataBackup1");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(testsupport::querySql(file, "SELECT Count(*) FROM clientTable").integer, 2);
    EXPECT_EQ(testsupport::querySql(file, "SELECT 单位名称 FROM clientTable WHERE 客户编号 = 'C2'").text, "乙公司");
    EXPECT_TRUE(noPartFilesIn(target.path()));
    // The save dialog as the backup command prepares it.
    ASSERT_FALSE(script.shown().empty());
    const forms::FileRequest& r = script.shown().front().file;
    EXPECT_EQ(r.title, "选择目标文件");
    EXPECT_EQ(r.filter, "所有文件|*.*|mdb文件|*.mdb");
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.defaultExt, "mdb");
    EXPECT_TRUE(r.flags & forms::cdlOFNOverwritePrompt);
    EXPECT_TRUE(r.flags & forms::cdlOFNHideReadOnly);
    EXPECT_TRUE(r.flags & forms::cdlOFNPathMustExist);
    EXPECT_TRUE(r.flags & forms::cdlOFNNoReadOnlyReturn);
}

TEST_F(AppTest, BackupReplacesAnExistingFile) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    const std::string file = target.file("old.mdb");
    std::ofstream(file) << "not a database";
    script.expectSaveFile(file);
    script.expectMsgBox("备份成功！");
    choose(w, "dataBackup1");
    EXPECT_EQ(testsupport::querySql(file, "SELECT Count(*) FROM clientTable").integer, 2);
}

TEST_F(AppTest, BackupRefusesTheLiveDatabaseFile) {
    addCustomers(db);
    app::MDIForm1& w = start();
    const auto before = fs::file_size(db.path());
    const std::string itself = "' 就是正在使用的数据库本身，请选择另一个文件。";
    script.expectSaveFile(db.path());
    script.expectMsgBox("备份失败！\n备份文件 '" + db.path() + itself).title("信息提示").buttons(forms::vbOKOnly);
    choose(w, "dataBackup1");
    // The same file by another spelling of its path.
    const std::string another = (db.dir() / "." / "TrovinClientBank.mdb").string();
    script.expectSaveFile(another);
    script.expectMsgBox("备份失败！\n备份文件 '" + another + itself);
    choose(w, "dataBackup1");
    EXPECT_EQ(fs::file_size(db.path()), before);
    EXPECT_EQ(db.count("clientTable"), 2);
    EXPECT_TRUE(noPartFilesIn(db.dir()));
    // The program goes on with its database.
    EXPECT_EQ(clientRs->RecordCount(), 2);
    reopen_rs(clientRs, "Select * From clientTable");
    EXPECT_EQ(clientRs->RecordCount(), 2);
}

TEST_F(AppTest, ABackupThatCannotBeWrittenFailsAndLeavesNothing) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    // A folder that does not exist, and a folder where a file should be.
    script.expectSaveFile(target.file("nowhere/copy.mdb"));
    script.expectMsgBox("备份失败！\n备份文件 '" + target.file("nowhere/copy.mdb") + "' 所在的文件夹不存在。");
    choose(w, "dataBackup1");
    fs::create_directory(target.file("adir.mdb"));
    script.expectSaveFile(target.file("adir.mdb"));
    script.expectMsgBox("备份失败！\n'" + target.file("adir.mdb") + "' 是一个文件夹，不能做备份文件；请选择一个文件。");
    choose(w, "dataBackup1");
    EXPECT_FALSE(fs::exists(target.file("nowhere")));
    EXPECT_TRUE(fs::is_directory(target.file("adir.mdb")));
    EXPECT_TRUE(noPartFilesIn(target.path()));
}

// The shop's file emptied under the running program: the copy would be a
// database without tables, and a good backup is never replaced by it.
TEST_F(FailedBackupTest, ABackupOfAFileEmptiedUnderTheProgramFailsAndKeepsTheOldBackup) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    script.expectSaveFile(file);
    script.expectMsgBox("备份成功！");
    choose(w, "dataBackup1");
    const auto goodSize = fs::file_size(file);
    fs::resize_file(db.path(), 0);
    expectFailsKeepingTheOldBackup(w, file, goodSize, target.path(), "文件中没有表");
}

// A file whose index no longer matches its table: its copy is as damaged,
// and the good backup is never replaced by it.
TEST_F(FailedBackupTest, ABackupOfAFileWithADamagedIndexFailsAndKeepsTheOldBackup) {
    addCustomers(db);
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    const auto goodSize = backUpAside(db, file);
    damageTheCustomerNumberIndex(db);
    app::MDIForm1& w = start();
    expectFailsKeepingTheOldBackup(w, file, goodSize, target.path(), "索引 ix_clientTable_客户编号 与表 clientTable 的内容不一致");
}

// Each table the program opens at its start must be in the copy: a file in
// which another program renamed one away is no backup of the shop.
TEST_F(FailedBackupTest, ABackupOfAFileWithoutATableTheProgramOpensFailsAndKeepsTheOldBackup) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    const auto goodSize = backUpAside(db, file);
    for (const std::string table : {"clientTable", "buyList", "productTable"}) {
        SCOPED_TRACE(table);
        db.exec("ALTER TABLE " + table + " RENAME TO gone");
        expectFailsKeepingTheOldBackup(w, file, goodSize, target.path(), "没有表 '" + table + "'");
        db.exec("ALTER TABLE gone RENAME TO " + table);
    }
}

// The copy and its check read the whole file, which takes a while on a big
// one: the pointer is busy while they run, and the ordinary one is back for
// the message that tells how it went.
TEST_F(AppTest, TheBackupShowsTheBusyPointerWhileItCopiesAndChecks) {
    addCustomers(db);
    app::MDIForm1& w = start();
    // Every file SQLite opens from now on notes the pointer shown then.
    static std::vector<int> pointers;
    pointers.clear();
    static sqlite3_vfs layer = testsupport::standInFileLayer("pointer-noting");
    layer.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        pointers.push_back(forms::mousePointer());
        sqlite3_vfs* sys = testsupport::systemFileLayer();
        return sys->xOpen(sys, name, file, flags, outFlags);
    };
    ASSERT_EQ(sqlite3_vfs_register(&layer, 1), SQLITE_OK);
    testsupport::TempDir target;
    script.expectSaveFile(target.file("备份.mdb"));
    int inMessage = -1;
    script.expectMsgBox("备份成功！").during([&] { inMessage = forms::mousePointer(); });
    choose(w, "dataBackup1");
    sqlite3_vfs_unregister(&layer);
    sqlite3_vfs_register(testsupport::systemFileLayer(), 1);
    // The copy, its journal, and the copy opened again for its check.
    ASSERT_GE(pointers.size(), 2u);
    EXPECT_EQ(pointers, std::vector<int>(pointers.size(), forms::vbHourglass));
    EXPECT_EQ(inMessage, forms::vbDefault);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// The copy begins once the file dialog has left the screen and the main
// window has painted its place again: it takes a while on a big file, and
// the dialog would stand frozen over the window meanwhile.
TEST_F(AppTest, TheBackupBeginsOnceItsFileDialogHasLeftTheScreen) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::DialogGone gone(script);
    const testsupport::FileWrites writes([&] { gone.workBegins(); });
    testsupport::TempDir target;
    script.expectSaveFile(target.file("备份.mdb"));
    script.expectMsgBox("备份成功！");
    choose(w, "dataBackup1");
    EXPECT_TRUE(std::filesystem::exists(target.file("备份.mdb")));
    ASSERT_TRUE(gone.seen);
    EXPECT_FALSE(gone.dialogShown);
    EXPECT_TRUE(gone.paintedOver);
}

// The disk does not confirm the backup's new name (the folder's syncs fail
// from the copy's journal on): the backup is there, and the command says it
// was made and that after a power cut the old one may be back.
TEST_F(AppTest, ABackupWhoseNameTheDiskDoesNotConfirmIsSaidMadeButUnconfirmed) {
    addCustomers(db);
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    backUpAside(db, file);
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C3', '丙公司')");
    {
        testsupport::PowerCut disk(target.path(), 1);
        disk.failFolderSyncs(testsupport::PowerCut::FolderSyncs::FailAsJournalIsMade);
        script.expectSaveFile(file);
        script.expectMsgBox("备份成功！\n新的备份已经写好，但不能确定它已经保存到磁盘上（磁盘出错）：如果这时断电，'" +
                            file + "' 可能仍是原来的备份。请检查磁盘，然后再备份一次。")
            .title("信息提示");
        choose(w, "dataBackup1");
        EXPECT_GT(disk.folderSyncFailures(), 0);
    }
    EXPECT_EQ(testsupport::querySql(file, "SELECT Count(*) FROM clientTable").integer, 3);
    EXPECT_TRUE(noPartFilesIn(target.path()));
}

// A backup of a shop's size takes a while: from the moment the file is
// chosen the pointer is busy, a window says what is being done (copying,
// then checking) and how far, and the program's windows go on painting;
// the window is gone when the message tells how it went.
TEST_F(AppTest, TheBackupShowsWhatItDoesAndHowFarWhileTheWindowsPaint) {
    // Enough pages for the copy to take several steps, long addresses on
    // pages of their own among them.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
            "INSERT INTO clientTable (客户编号, 单位名称, 地址) "
            "SELECT 'K' || i, '公司' || i, printf('%.*c', 2000, 'x') FROM n");
    app::MDIForm1& w = start();
    struct Moment {
        int pointer;
        std::string doing;
        int done;
        bool overMain;  // the window stands over the main window
    };
    std::vector<Moment> moments;
    int paints = 0;
    bool backingUp = false;
    struct PaintCounter : QObject {
        int* paints;
        bool* on;
        bool eventFilter(QObject*, QEvent* e) override {
            if (*on && e->type() == QEvent::Paint) ++*paints;
            return false;
        }
    } counter;
    counter.paints = &paints;
    counter.on = &backingUp;
    w.installEventFilter(&counter);
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!backingUp) return;
        const forms::WorkProgress* p = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* pw = dynamic_cast<forms::WorkProgress*>(top); pw && pw->isVisible()) p = pw;
        moments.push_back({forms::mousePointer(), p ? p->text() : "", p ? p->done() : -1,
                           !p || w.frameGeometry().contains(p->frameGeometry())});
        w.update();
    });
    ticks.start(0);
    testsupport::TempDir target;
    script.expectSaveFile(target.file("备份.mdb")).during([&] { backingUp = true; });
    bool windowAtMessage = true;
    script.expectMsgBox("备份成功！").during([&] {
        backingUp = false;
        windowAtMessage = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<forms::WorkProgress*>(top) && top->isVisible()) windowAtMessage = true;
    });
    choose(w, "dataBackup1");
    ticks.stop();
    w.removeEventFilter(&counter);
    ASSERT_FALSE(moments.empty());
    EXPECT_GT(paints, 0);
    EXPECT_FALSE(windowAtMessage);
    std::vector<int> copying, checking;
    // Before its window stands, the windows paint again where the file
    // dialog was: busy, with no window that says anything yet.
    bool windowShown = false;
    for (const Moment& m : moments) {
        EXPECT_EQ(m.pointer, forms::vbHourglass);
        EXPECT_TRUE(m.overMain);
        windowShown = windowShown || m.done >= 0;
        if (!windowShown) continue;
        if (m.doing == "正在复制数据库……") copying.push_back(m.done);
        else if (m.doing == "正在检查备份……") checking.push_back(m.done);
        else ADD_FAILURE() << "the window says \"" << m.doing << "\"";
    }
    ASSERT_GE(copying.size(), 2u);
    ASSERT_FALSE(checking.empty());
    EXPECT_TRUE(std::is_sorted(copying.begin(), copying.end()));
    EXPECT_LT(copying.front(), copying.back());
    EXPECT_TRUE(std::is_sorted(checking.begin(), checking.end()));
    EXPECT_EQ(testsupport::querySql(target.file("备份.mdb"), "SELECT Count(*) FROM clientTable").integer, 1500);
}

// Another program holds the file: the backup waits the one wait every read
// and write waits, then says the database is in use; the old backup stays.
TEST_F(AppTest, ABackupWhileAnotherProgramHoldsTheFileGivesUpAfterTheWaitAndSaysSo) {
    addCustomers(db);
    testsupport::ShortLockWaits shortWaits;
    app::MDIForm1& w = start();
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    script.expectSaveFile(file);
    script.expectMsgBox("备份成功！");
    choose(w, "dataBackup1");
    const auto goodSize = fs::file_size(file);
    testsupport::ForeignProgram other(db.path(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.holds()) << other.why();
    const double before = shortWaits.waitedMs();
    script.expectSaveFile(file);
    script.expectMsgBox("备份失败！\n数据库正被另一个程序使用，请稍后再试：database is locked。").title("信息提示");
    choose(w, "dataBackup1");
    const double waited = shortWaits.waitedMs() - before;
    EXPECT_GE(waited, 5000);
    EXPECT_LE(waited, 5100);
    other.kill();
    expectOldBackupKept(file, goodSize, target.path());
}

TEST_F(AppTest, BackupCancelledWritesNothingAndSaysNothing) {
    addCustomers(db);
    app::MDIForm1& w = start();
    script.expectSaveFile("");
    choose(w, "dataBackup1");
    EXPECT_EQ(script.messages(), std::vector<std::string>{});
}

TEST_F(AppTest, BackupWithoutAVisibleCustomerShowsNoDialog) {
    app::MDIForm1& w = start();
    choose(w, "dataBackup1");  // empty clientTable: the script has no answer, none is asked
    addCustomers(db);
    reopen_rs(clientRs, "Select * From clientTable");
    clientRs->setFilter("客户编号 = 'none'");
    choose(w, "dataBackup1");
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(AppTest, HelpShowsTheGuideReadOnlyAndOpensOnce) {
    writeGuide("Tolvix 用户指南\n第二行");
    app::MDIForm1& w = start();
    click(w, 7);
    auto* help = dynamic_cast<app::manualFm1*>(forms::find("manualFm1"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->Visible());
    EXPECT_EQ(help->Caption(), "帮助");
    EXPECT_EQ(help->Frame1.Caption(), "操作说明");
    EXPECT_EQ(help->Command1.Caption(), "返回");
    EXPECT_EQ(help->RichTextBox1.Text(), "Tolvix 用户指南\n第二行");
    EXPECT_TRUE(help->RichTextBox1.Locked());
    EXPECT_FALSE(help->isChild());
    // Again (menu or toolbar): the same window, its text not loaded again.
    writeGuide("changed");
    choose(w, "help");
    EXPECT_EQ(forms::find("manualFm1"), help);
    EXPECT_EQ(help->RichTextBox1.Text(), "Tolvix 用户指南\n第二行");
    // Other child windows leave it open.
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    help->Command1.click();  // "返回"
    settle();
    EXPECT_EQ(forms::find("manualFm1"), nullptr);
}

TEST_F(AppTest, HelpWithoutTheGuideShowsTheErrorAndNoWindow) {
    app::MDIForm1& w = start();
    script.expectMsgBox("文件未找到：" + appPath + "/用户指南(Tolvix).txt").title("信息提示");
    click(w, 7);
    settle();
    EXPECT_EQ(forms::find("manualFm1"), nullptr);
}

TEST_F(AppTest, TheShippedGuideDescribesTheMenusAndToolbar) {
    std::ifstream in(std::string(TOLVIX_SOURCE_DIR) + "/app/用户指南(Tolvix).txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const app::MenuItemInfo& i : app::menuTree()) {
        if (i.caption != "-") {
            EXPECT_NE(guide.find(i.caption), std::string::npos) << i.caption;
        }
    }
    for (const char* b : {"统计时间", "查询", "全库显示", "顺序排序", "倒序排序", "打印", "帮助", "退出"})
        EXPECT_NE(guide.find(b), std::string::npos) << b;
}

// A backup cut off (its program ended in the middle of it, the copy
// written) left the copy in the folder it wrote to; the next start clears
// it, wherever that was, and what noted it beside the database.
TEST_F(AppTest, TheNextStartClearsTheCopyABackupCutOffLeft) {
    addCustomers(db);
    testsupport::TempDir target;
    const pid_t child = ::fork();
    if (child == 0) {
        ado::Connection conn;
        conn.Open(db.path());
        conn.backupTo(target.file("备份.mdb"), {}, [](ado::Connection::BackupStage stage, double) {
            if (stage == ado::Connection::BackupStage::Checking) ::_exit(0);
        });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(noPartFilesIn(target.path()));
    const auto notesBesideTheDatabase = [&] {
        int notes = 0;
        for (const auto& e : fs::directory_iterator(db.dir()))
            notes += e.path().filename().string().starts_with(".TrovinClientBank.mdb.tolvix-");
        return notes;
    };
    ASSERT_EQ(notesBesideTheDatabase(), 1);
    start();
    EXPECT_TRUE(fs::is_empty(target.path()));
    EXPECT_EQ(notesBesideTheDatabase(), 0);
}
