// A long wait looks like work: the start-up says it opens the database
// before it does, and keeps saying what it does while it reads; a menu
// command runs once the menu has left the screen and the window under it has
// painted again, with the busy pointer from the click.
#include <sqlite3.h>

#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/forms/long_work.h"
#include "tests/app/app_fixture.h"
#include "tests/support/file_layer.h"

using namespace apptest;

namespace {

// The progress window shown now, or nullptr.
forms::WorkProgress* shownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<forms::WorkProgress*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// What the screen showed when SQLite first opened the shop's database.
struct AtOpening {
    bool seen = false;
    std::string progressText;
    int pointer = -1;
    bool mainShown = true;
    QRect progressPlace;  // the progress window's frame on the screen
};
AtOpening atOpening;

// Reads of the shop's database take a while (a slow disk).
bool slowReads = false;
sqlite3_io_methods slowMethods;
const sqlite3_io_methods* systemMethods = nullptr;

int noteOpening(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* sys = testsupport::systemFileLayer();
    const int rc = sys->xOpen(sys, name, file, flags, outFlags);
    const bool shop = name && (flags & SQLITE_OPEN_MAIN_DB) && std::strstr(name, "TrovinClientBank.mdb");
    if (!shop || rc != SQLITE_OK) return rc;
    if (!atOpening.seen) {
        atOpening.seen = true;
        forms::WorkProgress* p = shownProgress();
        atOpening.progressText = p ? p->text() : "";
        if (p) atOpening.progressPlace = p->frameGeometry();
        atOpening.pointer = forms::mousePointer();
        app::MDIForm1* main = app::mainForm();
        atOpening.mainShown = main && main->isVisible();
    }
    if (slowReads && file->pMethods) {
        systemMethods = file->pMethods;
        slowMethods = *file->pMethods;
        slowMethods.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            return systemMethods->xRead(f, buffer, amount, offset);
        };
        file->pMethods = &slowMethods;
    }
    return rc;
}

class LongWaitTest : public AppTest {
protected:
    sqlite3_vfs layer = testsupport::standInFileLayer("start-noting");

    void SetUp() override {
        AppTest::SetUp();
        atOpening = {};
        slowReads = false;
        layer.xOpen = noteOpening;
        ASSERT_EQ(sqlite3_vfs_register(&layer, 1), SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_vfs_unregister(&layer);
        sqlite3_vfs_register(testsupport::systemFileLayer(), 1);
        AppTest::TearDown();
    }
};

// Before the database is opened, a small window says so, with the busy
// pointer, and no main window yet; once the program has started the window
// is gone, the main window shows and the pointer is the ordinary one.
TEST_F(LongWaitTest, StartUpSaysItOpensTheDatabaseBeforeItDoes) {
    app::MDIForm1& w = start();
    ASSERT_TRUE(atOpening.seen);
    EXPECT_EQ(atOpening.progressText, "正在打开数据库……");
    EXPECT_EQ(atOpening.pointer, forms::vbHourglass);
    EXPECT_FALSE(atOpening.mainShown);
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_TRUE(w.isVisible());
    // It stood where the main window then opened, over its middle.
    EXPECT_TRUE(w.frameGeometry().contains(atOpening.progressPlace));
    EXPECT_LE((w.frameGeometry().center() - atOpening.progressPlace.center()).manhattanLength(), 2);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Counts the paints of the start-up window by the text it showed then, and
// how far its bar stood (in percent of the whole).
class ProgressPaints : public QObject {
public:
    ProgressPaints() { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }
    std::vector<std::string> texts;
    std::vector<double> percents;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            if (auto* p = dynamic_cast<forms::WorkProgress*>(o)) {
                texts.push_back(p->text());
                const QProgressBar* bar = p->findChild<QProgressBar*>();
                percents.push_back(bar ? 100.0 * (bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum()) : -1);
            }
        return false;
    }
};

// On a slow disk the purchase lines take a while to read: the start-up
// window says so and keeps painting while they are read, not only when the
// step begins; it goes on to the totals and the customer card.
TEST_F(LongWaitTest, TheStartUpWindowKeepsPaintingWhileTheLinesAreRead) {
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
            "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, "
            "折扣, 实付, 成本, 差额利润) SELECT 100000 + i / 3, 1001 + i % 50, 2001 + i % 70, '2004-02-01', "
            "'品名品名品名', '规格', '产地', '厂家', '个', 10, 1, 10, '100', 10, 6, 4 FROM n");
    slowReads = true;
    const ProgressPaints paints;
    start();
    int whileLinesRead = 0;
    std::vector<double> standing;  // where the bar stood at those paints
    for (std::size_t i = 0; i < paints.texts.size(); ++i)
        if (paints.texts[i] == "正在读取购物明细……") {
            ++whileLinesRead;
            standing.push_back(paints.percents[i]);
        }
    EXPECT_GE(whileLinesRead, 2);
    // The bar moves on while they are read: from the half the steps before
    // brought it to, towards the next step, never back.
    ASSERT_FALSE(standing.empty());
    EXPECT_TRUE(std::is_sorted(standing.begin(), standing.end()));
    EXPECT_GE(standing.front(), 50);
    EXPECT_GT(standing.back(), standing.front());
    EXPECT_LT(standing.back(), 75);
    for (const char* step : {"正在打开数据库……", "正在读取客户资料……", "正在计算客户的消费合计……", "正在打开客户资料……"})
        EXPECT_NE(std::find(paints.texts.begin(), paints.texts.end(), step), paints.texts.end()) << step;
}

// A menu command chosen from its drop-down runs after the drop-down has gone
// and the main window has painted again, with the busy pointer shown from the
// choice.
TEST_F(AppTest, AMenuCommandRunsOnceTheMenuHasClosedAndTheWindowRepainted) {
    bool ran = false, menuShown = true;
    int pointer = -1, paintsBefore = -1;
    app::MDIForm1& w = start();
    QWidget* top = w.window();
    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } painted;
    top->installEventFilter(&painted);
    QAction* item = w.menuItem("buy_frequence");
    ASSERT_NE(item, nullptr);
    QMenu* menu = nullptr;
    for (QObject* o : item->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
    ASSERT_NE(menu, nullptr);
    app::registerMenuCommand("buy_frequence", [&] {
        ran = true;
        menuShown = menu->isVisible();
        pointer = forms::mousePointer();
        paintsBefore = painted.n;
    });
    menu->popup(top->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(ran);
    EXPECT_EQ(forms::mousePointer(), forms::vbHourglass);
    settle();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(pointer, forms::vbHourglass);
    EXPECT_GE(paintsBefore, 1);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    top->removeEventFilter(&painted);
}

}  // namespace
