// Long work as the user sees it: the busy pointer from the click, the
// command after the menu has closed and the windows have repainted, the
// windows kept painted while the database works, the window that says what
// a long wait does.
#include <sqlite3.h>

#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "platform/ado/ado.h"
#include "platform/forms/long_work.h"
#include "tests/forms/forms_fixture.h"
#include "tests/support/dialog_gone.h"

using formstest::log;
using formstest::PaintCount;

namespace {

class LongWorkTest : public formstest::FormsTest {};

// A click of each kind of control that starts a command runs its handler
// with the busy pointer; the ordinary one is back once it ends.
TEST_F(LongWorkTest, AClickRunsItsCommandWithTheBusyPointer) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    forms::CommandButton button("结算");
    forms::ControlArray<forms::CommandButton> buttons{"<<", ">>"};
    forms::Label label("标签");
    layout->addWidget(&button);
    for (forms::CommandButton& b : buttons) layout->addWidget(&b);
    layout->addWidget(&label);
    window.show();
    std::vector<int> pointers;
    auto note = [&] { pointers.push_back(forms::mousePointer()); };
    button.Click = note;
    buttons.on(&forms::CommandButton::Click, [&](int) { note(); });
    label.Click = note;
    button.click();
    buttons[1].click();
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(pointers, std::vector<int>(3, forms::vbHourglass));
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A queued command: the pointer is busy from the call; the command runs once
// the events in hand are through and every window shown has painted itself
// again, with the busy pointer, and the ordinary pointer is back after it.
TEST_F(LongWorkTest, AQueuedCommandRunsAfterTheWindowsRepaintedWithTheBusyPointer) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    PaintCount painted(&window);
    QObject context;
    int paintsAtStart = -1, pointerAtStart = -1;
    bool ran = false;
    forms::queueCommand(&context, [&] {
        ran = true;
        paintsAtStart = painted.paints;
        pointerAtStart = forms::mousePointer();
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(forms::mousePointer(), forms::vbHourglass);
    QApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_GE(paintsAtStart, 1);
    EXPECT_EQ(pointerAtStart, forms::vbHourglass);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A question or a dialog answered in the middle of a click's command: the
// command goes on with the busy pointer once the dialog has left the screen
// and the window under it has painted its place again.
TEST_F(LongWorkTest, ACommandGoesOnOnceTheDialogItAskedHasLeftTheScreen) {
    testsupport::ScriptedInteraction script;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    forms::CommandButton button("导入");
    layout->addWidget(&button);
    window.resize(640, 480);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    forms::CommonDialog dialog;
    // Each kind: what the script answers, and how the command asks.
    const char* const kinds[] = {"message box", "input box", "open dialog", "save dialog", "printer set-up"};
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        switch (kind) {
        case 0: script.expectMsgBox("确认结算吗？"); break;
        case 1: script.expectInputBox("请输入订单号：", "100001"); break;
        case 2: script.expectOpenFile("/tmp/客户.dbf"); break;
        case 3: script.expectSaveFile("/tmp/备份.mdb"); break;
        default: script.expectPrinterSetup(); break;
        }
        const auto ask = [&] {
            switch (kind) {
            case 0: forms::MsgBox("确认结算吗？", forms::vbOKCancel); break;
            case 1: forms::InputBox("请输入订单号："); break;
            case 2: dialog.ShowOpen(); break;
            case 3: dialog.ShowSave(); break;
            default: dialog.ShowPrinter(); break;
            }
        };
        testsupport::DialogGone gone(script);
        int pointer = -1;
        button.Click = [&] {
            ask();
            pointer = forms::mousePointer();
            gone.workBegins();
        };
        button.click();
        button.Click = nullptr;
        ASSERT_TRUE(gone.seen);
        EXPECT_FALSE(gone.dialogShown);
        EXPECT_TRUE(gone.paintedOver);
        EXPECT_EQ(pointer, forms::vbHourglass);
        script.verify();
    }
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// Two commands queued at once run one after the other, in their order, the
// second not inside the first's repaint; an error is shown and ends only its
// command; a command whose window went first never runs, and leaves no busy
// pointer behind.
TEST_F(LongWorkTest, QueuedCommandsRunOneAtATimeInTheirOrder) {
    testsupport::ScriptedInteraction script;
    QObject context;
    std::vector<std::string> order;
    forms::queueCommand(&context, [&] {
        order.push_back("first begins");
        QApplication::processEvents();
        order.push_back("first ends");
        throw vb::VbError(5, "无效的过程调用");
    });
    forms::queueCommand(&context, [&] { order.push_back("second"); });
    auto gone = std::make_unique<QObject>();
    forms::queueCommand(gone.get(), [&] { order.push_back("gone"); });
    gone.reset();
    script.expectMsgBox("无效的过程调用").title("信息提示");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "second"}));
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    script.verify();
}

// The window that says what a long wait does: shown, painted and with the
// busy pointer at once; each step says its text and counts one more done;
// gone with the pointer it found at its end.
TEST_F(LongWorkTest, TheProgressWindowSaysWhatIsDoneAndHowFar) {
    {
        forms::WorkProgress progress("Tolvix", "正在打开数据库……", 3);
        EXPECT_TRUE(progress.isVisible());
        EXPECT_EQ(progress.windowTitle().toStdString(), "Tolvix");
        EXPECT_EQ(progress.text(), "正在打开数据库……");
        EXPECT_EQ(progress.done(), 0);
        EXPECT_EQ(progress.steps(), 3);
        EXPECT_EQ(forms::mousePointer(), forms::vbHourglass);
        progress.step("正在读取购物明细……");
        EXPECT_EQ(progress.text(), "正在读取购物明细……");
        EXPECT_EQ(progress.done(), 1);
    }
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "WorkProgress");
}

// A wait that knows how far it is: each report says its text and the part
// done of the steps (kept within the whole) and lets the program's events
// run; meanwhile the other windows take no input and the user cannot close
// the window.
TEST_F(LongWorkTest, TheProgressWindowSaysHowFarAndKeepsTheOtherWindowsFromInput) {
    QWidget other;
    other.show();
    {
        forms::WorkProgress progress("数据备份", "正在复制数据库……", 1000);
        EXPECT_EQ(QApplication::activeModalWidget(), &progress);
        bool timerRan = false;
        QTimer::singleShot(0, [&] { timerRan = true; });
        progress.report("正在复制数据库……", 0.25);
        EXPECT_TRUE(timerRan);
        EXPECT_EQ(progress.text(), "正在复制数据库……");
        EXPECT_EQ(progress.done(), 250);
        progress.report("正在检查备份……", 2.0);
        EXPECT_EQ(progress.text(), "正在检查备份……");
        EXPECT_EQ(progress.done(), 1000);
        progress.report("正在检查备份……", -1.0);
        EXPECT_EQ(progress.done(), 0);
        EXPECT_EQ(forms::mousePointer(), forms::vbHourglass);
        EXPECT_FALSE(progress.close());
        EXPECT_TRUE(progress.isVisible());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// The paints the progress window has had, counted as they arrive and
// readable from SQL as paints().
int paintsSeen = 0;
void paintsOf(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, paintsSeen); }
class PaintsSeen : public QObject {
public:
    explicit PaintsSeen(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paintsSeen;
        return false;
    }
};

// While a statement works for long, the progress window paints what it
// says, from inside the statement: the statement here runs until it has
// seen two paints (or a bound far past them). With the pointer lifted (a
// question being answered), nothing is painted from a statement.
TEST_F(LongWorkTest, TheWindowsArePaintedWhileTheDatabaseWorks) {
    ado::Connection connection;
    connection.OpenScratch();
    forms::keepPaintedDuring(connection);
    sqlite3* db = connection.handle();
    ASSERT_EQ(sqlite3_create_function(db, "paints", 1, SQLITE_UTF8, nullptr, paintsOf, nullptr, nullptr), SQLITE_OK);
    forms::WorkProgress progress("Tolvix", "正在读取购物明细……", 1);
    paintsSeen = 0;
    const PaintsSeen counting(&progress);
    auto countUntil = [&](int paints, int bound) {
        const std::string sql = "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE paints(n) < " +
                                std::to_string(paints) + " AND n < " + std::to_string(bound) + ") SELECT count(*) FROM c";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    countUntil(2, 50000000);
    EXPECT_GE(paintsSeen, 2);
    const int lifted = paintsSeen;
    {
        const forms::PointerLifted answering;
        countUntil(1000, 3000000);
    }
    EXPECT_EQ(paintsSeen, lifted);
}

}  // namespace
