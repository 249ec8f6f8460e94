// The MDI frame and the child-window model, driven as the main window drives it.
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolButton>
#include <QTimer>
#include <algorithm>

#include "tests/forms/forms_fixture.h"
#include "tests/support/scripted_interaction.h"

using formstest::log;

namespace {

class TestFrame : public forms::MdiFrame {
public:
    TestFrame() : MdiFrame("MDIForm1") { setDesignSize(11880, 8070); }

protected:
    void Form_Load() override { log().push_back("MDIForm1.Load"); }
    void Form_Unload(int&) override { log().push_back("MDIForm1.Unload"); }
};

// A child window that logs its handlers; its name is given by the subclass.
class LoggingChild : public forms::Form {
public:
    explicit LoggingChild(const std::string& name) : Form(name, forms::FormKind::Child) { setCaption(name); }
    int cancelUnload = 0;
    int state = 0;  // form-level state: a new instance starts at 0

protected:
    void Form_Load() override { log().push_back(name() + ".Load"); }
    void Form_Activate() override { log().push_back(name() + ".Activate"); }
    void Form_Unload(int& cancel) override {
        log().push_back(name() + ".Unload");
        cancel = cancelUnload;
    }
};

class dataInputFm1 : public LoggingChild {
public:
    dataInputFm1() : LoggingChild("dataInputFm1") {}
};
class stockFm1 : public LoggingChild {
public:
    stockFm1() : LoggingChild("stockFm1") {}
};
class StockFm2 : public LoggingChild {
public:
    StockFm2() : LoggingChild("StockFm2") {}
};

// A stand-alone window that hides the main window while it is open.
class print_rs3 : public forms::Form {
public:
    print_rs3() : Form("print_rs3") {
        setHidesMainWindow(true);
        setDesignSize(12000, 9000);
    }

protected:
    void Form_Load() override { log().push_back("print_rs3.Load"); }
    void Form_Activate() override { log().push_back("print_rs3.Activate"); }
    void Form_Unload(int&) override { log().push_back("print_rs3.Unload"); }
};

// The help window: stand-alone, beside the main window.
class manualFm1 : public forms::Form {
public:
    manualFm1() : Form("manualFm1") { setFixedBorder(true); }

protected:
    void Form_Activate() override { log().push_back("manualFm1.Activate"); }
};

class brokenFm1 : public forms::Form {
public:
    brokenFm1() : Form("brokenFm1", forms::FormKind::Child) {}

protected:
    void Form_Load() override { forms::raise(53, "文件未找到"); }
    void Form_Unload(int&) override { log().push_back("brokenFm1.Unload"); }
};

class MdiTest : public formstest::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        forms::registerForm<dataInputFm1>("dataInputFm1");
        forms::registerForm<stockFm1>("stockFm1");
        forms::registerForm<StockFm2>("StockFm2");
        forms::registerForm<brokenFm1>("brokenFm1");
        frame = &forms::load<TestFrame>();
        frame->Show();
        log().clear();
    }
    // The window-opening rule, as MDIForm1.Fm_Open runs it.
    void fmOpen(const std::string& name) {
        const std::string previous = frame->activeChildName();
        if (previous == name) return;
        frame->showChild(name);
        frame->unloadChild(previous);
        frame->maximizeChild(name);
    }
    TestFrame* frame = nullptr;
};

TEST_F(MdiTest, MainWindowIsTheFrameAndStartsWithoutChildren) {
    EXPECT_EQ(forms::mainFrame(), frame);
    EXPECT_EQ(frame->name(), "MDIForm1");
    EXPECT_EQ(frame->activeChildName(), "");
    EXPECT_EQ(frame->activeChild(), nullptr);
    EXPECT_TRUE(frame->children().empty());
}

TEST_F(MdiTest, ShowingAChildLoadsAndActivatesIt) {
    ASSERT_NE(frame->showChild("dataInputFm1"), nullptr);
    EXPECT_EQ(log(), (std::vector<std::string>{"dataInputFm1.Load", "dataInputFm1.Activate"}));
    EXPECT_EQ(frame->activeChildName(), "dataInputFm1");
    forms::Form* f = forms::find("dataInputFm1");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isLoaded());
    EXPECT_TRUE(f->Visible());
    ASSERT_NE(f->subWindow(), nullptr);
    EXPECT_TRUE(f->subWindow()->isMaximized());
    EXPECT_EQ(f->subWindow()->windowTitle().toStdString(), "dataInputFm1");
}

TEST_F(MdiTest, ReplacingAChildLoadsTheNewOneBeforeUnloadingTheOld) {
    fmOpen("dataInputFm1");
    log().clear();
    fmOpen("stockFm1");
    EXPECT_EQ(log(), (std::vector<std::string>{"stockFm1.Load", "stockFm1.Activate", "dataInputFm1.Unload"}));
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);
    settle();
    ASSERT_EQ(frame->children().size(), 1u);
    EXPECT_EQ(frame->children()[0]->name(), "stockFm1");
    EXPECT_TRUE(frame->children()[0]->subWindow()->isMaximized());
}

TEST_F(MdiTest, OpeningTheActiveChildAgainDoesNothing) {
    fmOpen("stockFm1");
    log().clear();
    fmOpen("stockFm1");
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
}

TEST_F(MdiTest, UnloadingByNameIsExactAndCaseSensitive) {
    fmOpen("StockFm2");
    EXPECT_FALSE(frame->unloadChild("stockfm2"));
    EXPECT_FALSE(frame->unloadChild("STOCKFM2"));
    EXPECT_FALSE(frame->unloadChild(""));
    EXPECT_FALSE(frame->unloadChild("buyFm1"));
    EXPECT_EQ(frame->activeChildName(), "StockFm2");
    EXPECT_TRUE(frame->unloadChild("StockFm2"));
    EXPECT_EQ(log().back(), "StockFm2.Unload");
    EXPECT_EQ(frame->activeChildName(), "");
    EXPECT_EQ(forms::find("StockFm2"), nullptr);
    // An unknown name opens nothing.
    EXPECT_EQ(frame->showChild("nosuchFm1"), nullptr);
    EXPECT_EQ(frame->showChild("stockfm1"), nullptr);
}

TEST_F(MdiTest, AReloadedFormStartsWithFreshState) {
    fmOpen("stockFm1");
    forms::find<stockFm1>()->state = 7;
    fmOpen("dataInputFm1");
    settle();
    fmOpen("stockFm1");
    EXPECT_EQ(forms::find<stockFm1>()->state, 0);
}

TEST_F(MdiTest, ACancelledUnloadKeepsTheWindow) {
    fmOpen("stockFm1");
    forms::find<stockFm1>()->cancelUnload = 1;
    EXPECT_FALSE(frame->unloadChild("stockFm1"));
    EXPECT_NE(forms::find("stockFm1"), nullptr);
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
}

TEST_F(MdiTest, AHiddenChildStaysLoadedAndIsNotActive) {
    fmOpen("stockFm1");
    // The drill-down: show another child directly, hide this one.
    frame->showChild("StockFm2");
    frame->hideChild("stockFm1");
    EXPECT_EQ(frame->activeChildName(), "StockFm2");
    ASSERT_NE(forms::find("stockFm1"), nullptr);
    EXPECT_FALSE(forms::find("stockFm1")->Visible());
    log().clear();
    // Shown again by its menu command: it comes back as it was, no load.
    fmOpen("stockFm1");
    EXPECT_EQ(log(), (std::vector<std::string>{"stockFm1.Activate", "StockFm2.Unload"}));
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
}

TEST_F(MdiTest, ClosingAChildWithItsCloseBoxUnloadsIt) {
    fmOpen("stockFm1");
    log().clear();
    forms::find("stockFm1")->subWindow()->close();
    EXPECT_EQ(log(), (std::vector<std::string>{"stockFm1.Unload"}));
    EXPECT_EQ(frame->activeChildName(), "");
    EXPECT_EQ(forms::find("stockFm1"), nullptr);
    settle();
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MdiTest, TheActiveChildStaysActiveWhileAnotherWindowHasTheFocus) {
    fmOpen("stockFm1");
    ASSERT_TRUE(activate(frame));
    auto& help = forms::load<manualFm1>();
    help.Show();
    ASSERT_TRUE(activate(&help));
    EXPECT_TRUE(help.isActiveWindow());
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
    // Coming back to the main window does not activate the child again.
    log().clear();
    ASSERT_TRUE(activate(frame));
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
    EXPECT_EQ(std::count(log().begin(), log().end(), "stockFm1.Activate"), 0);
}

TEST_F(MdiTest, AStandAloneReportHidesTheMainWindowUntilItUnloads) {
    fmOpen("stockFm1");
    auto& report = forms::load<print_rs3>();
    report.Show();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(report.isVisible());
    // The active child is still known while the main window is hidden.
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
    EXPECT_TRUE(report.Unload());
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(forms::find("print_rs3"), nullptr);
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
}

TEST_F(MdiTest, AWindowActivatesWhenTheUserComesBackToItNotAfterAMessageBox) {
    auto& report = forms::load<print_rs3>();
    report.Show();
    ASSERT_TRUE(activate(&report));
    EXPECT_EQ(std::count(log().begin(), log().end(), "print_rs3.Activate"), 1);
    // A message box the window opens itself: no activation when it closes.
    {
        testsupport::ScriptedInteraction none;  // (the real box is answered below)
        forms::setInteraction(nullptr);
        QTimer::singleShot(100, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        forms::MsgBox("请输入标题", forms::vbOKOnly, "信息提示");
        forms::setInteraction(&none);
    }
    ASSERT_TRUE(activate(&report));
    EXPECT_EQ(std::count(log().begin(), log().end(), "print_rs3.Activate"), 1);
    // Another window of the program in between: activated again.
    auto& help = forms::load<manualFm1>();
    help.Show();
    ASSERT_TRUE(activate(&help));
    ASSERT_TRUE(activate(&report));
    EXPECT_EQ(std::count(log().begin(), log().end(), "print_rs3.Activate"), 2);
    EXPECT_EQ(std::count(log().begin(), log().end(), "manualFm1.Activate"), 1);
}

class timeDefineFm2 : public forms::Form {
public:
    timeDefineFm2() : Form("timeDefineFm2") { setFixedBorder(true); }
};

TEST_F(MdiTest, AModalFormReturnsWhenItIsHiddenOrUnloaded) {
    auto& dialog = forms::load<timeDefineFm2>();
    QTimer::singleShot(50, [&] {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        dialog.Hide();
    });
    dialog.ShowModal();
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(dialog.isLoaded());
    QTimer::singleShot(50, [&] { dialog.Unload(); });
    dialog.ShowModal();
    EXPECT_EQ(forms::find("timeDefineFm2"), nullptr);
}

TEST_F(MdiTest, TopLevelFormsCentreThemselvesWhenTheyLoad) {
    auto& report = forms::load<print_rs3>();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(report.size(), QSize(800, 600));
    EXPECT_NEAR(report.x(), (screen.width() - report.frameGeometry().width()) / 2, 1);
    EXPECT_NEAR(report.y(), (screen.height() - report.frameGeometry().height()) / 2, 1);
}

TEST_F(MdiTest, AChildBroughtToTheTopBecomesActive) {
    frame->showChild("stockFm1");
    frame->showChild("StockFm2");
    EXPECT_EQ(frame->activeChildName(), "StockFm2");
    forms::find("stockFm1")->BringToTop();
    EXPECT_EQ(frame->activeChildName(), "stockFm1");
}

TEST_F(MdiTest, AStayOnTopWindowKeepsItsFlag) {
    auto& chooser = forms::load<manualFm1>();
    chooser.setStayOnTop(true);
    chooser.Show();
    EXPECT_TRUE(chooser.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MdiTest, AFailingLoadReachesTheCallerAndLeavesNothingLoaded) {
    EXPECT_THROW(frame->showChild("brokenFm1"), vb::VbError);
    EXPECT_EQ(forms::find("brokenFm1"), nullptr);
    EXPECT_EQ(frame->activeChildName(), "");
    settle();
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
    // From a handler the error is shown and the action ends.
    testsupport::ScriptedInteraction script;
    script.expectMsgBox("文件未找到").title("信息提示");
    const bool completed = forms::guard([&] { frame->showChild("brokenFm1"); });
    EXPECT_FALSE(completed);
}

TEST_F(MdiTest, ClosingTheFrameUnloadsEveryChildFirst) {
    frame->showChild("stockFm1");
    frame->showChild("StockFm2");
    frame->hideChild("stockFm1");
    log().clear();
    frame->close();
    ASSERT_EQ(log().size(), 3u);
    EXPECT_EQ(log()[2], "MDIForm1.Unload");
    EXPECT_NE(std::find(log().begin(), log().end(), "stockFm1.Unload"), log().end());
    EXPECT_NE(std::find(log().begin(), log().end(), "StockFm2.Unload"), log().end());
    EXPECT_TRUE(forms::loadedForms().empty());
}

TEST_F(MdiTest, ACancelledChildUnloadKeepsTheFrameOpen) {
    frame->showChild("stockFm1");
    forms::find<stockFm1>()->cancelUnload = 1;
    frame->close();
    EXPECT_TRUE(frame->isLoaded());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(MdiTest, MenuItemsRunTheirHandlerThroughTheGuard) {
    QMenu* menu = frame->addMenu("营销管理");
    int opened = 0;
    forms::onOpen(menu, [&] { ++opened; });
    QAction* item = forms::addItem(menu, "购买", [] { forms::raise(5, "出错了"); });
    testsupport::ScriptedInteraction script;
    script.expectMsgBox("出错了").title("信息提示");
    item->trigger();
    EXPECT_EQ(script.pending(), 0u);
    emit menu->aboutToShow();
    EXPECT_EQ(opened, 1);
}

}  // namespace

namespace {

// A main window that opens its first child while it loads, before it is on
// the screen, as the program's start-up does.
class StartingFrame : public forms::MdiFrame {
public:
    StartingFrame() : MdiFrame("MDIForm1") { setDesignSize(11880, 8070); }

protected:
    void Form_Load() override {
        showChild("dataInputFm1");
        maximizeChild("dataInputFm1");
    }
};

class MdiStartTest : public formstest::FormsTest {};

}  // namespace

TEST_F(MdiStartTest, AChildMaximisedBeforeTheFrameIsShownFillsTheFrameOnceShown) {
    forms::registerForm<dataInputFm1>("dataInputFm1");
    auto& frame = forms::load<StartingFrame>();
    forms::Form* child = forms::find("dataInputFm1");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->subWindow(), nullptr);
    frame.Show();
    settle();
    QMdiSubWindow* sub = child->subWindow();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->geometry(), frame.mdiArea()->viewport()->rect());
    EXPECT_EQ(frame.activeChildName(), "dataInputFm1");
}

TEST_F(MdiTest, AMaximisedChildsCaptionAndButtonsJoinTheFrame) {
    frame->setCaption("Tolvix 客户关系管理系统");
    fmOpen("stockFm1");
    settle();
    forms::Form* child = forms::find("stockFm1");
    ASSERT_NE(child, nullptr);
    QMdiSubWindow* sub = child->subWindow();
    ASSERT_TRUE(sub->isMaximized());
    // No title bar or frame of its own inside the frame: the form fills its sub-window.
    EXPECT_EQ(child->geometry(), QRect(QPoint(0, 0), sub->size()));
    EXPECT_EQ(sub->geometry(), frame->mdiArea()->viewport()->rect());
    // Its caption joins the frame's title; the frame's own caption stays.
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix 客户关系管理系统 - [stockFm1]");
    EXPECT_EQ(frame->Caption(), "Tolvix 客户关系管理系统");
    EXPECT_EQ(frame->mergedChild(), sub);
    // Its buttons stand at the ends of the frame's menu bar.
    QMenuBar* bar = frame->menuBar();
    ASSERT_NE(frame->childCloseButton(), nullptr);
    EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), frame->childCloseButton()->parentWidget());
    EXPECT_EQ(bar->cornerWidget(Qt::TopLeftCorner), frame->childMenuButton()->parentWidget());
    for (QToolButton* b : {frame->childMenuButton(), frame->childMinimizeButton(), frame->childRestoreButton(),
                           frame->childCloseButton()})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    // A new caption of the child shows in the frame.
    child->setCaption("销售库存显示");
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix 客户关系管理系统 - [销售库存显示]");

    // Restore: the child has its own title bar again; the frame its own title.
    frame->childRestoreButton()->click();
    settle();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_GT(child->geometry().top(), 0);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix 客户关系管理系统");
    EXPECT_FALSE(frame->childCloseButton()->isVisible());
    EXPECT_EQ(frame->mergedChild(), nullptr);

    // Maximised again, then minimised from the frame's button.
    sub->showMaximized();
    settle();
    EXPECT_EQ(frame->mergedChild(), sub);
    frame->childMinimizeButton()->click();
    settle();
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_FALSE(frame->childMinimizeButton()->isVisible());

    // Closed from the frame's button: its unload handling runs as with its own close box.
    sub->showMaximized();
    settle();
    log().clear();
    frame->childCloseButton()->click();
    settle();
    EXPECT_EQ(log(), (std::vector<std::string>{"stockFm1.Unload"}));
    EXPECT_EQ(forms::find("stockFm1"), nullptr);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix 客户关系管理系统");
    EXPECT_FALSE(frame->childCloseButton()->isVisible());
}

TEST_F(MdiTest, TheFrameCarriesTheChildThatReplacedTheMaximisedOne) {
    frame->setCaption("Tolvix");
    fmOpen("dataInputFm1");
    fmOpen("StockFm2");
    settle();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix - [StockFm2]");
    EXPECT_EQ(frame->mergedChild(), forms::find("StockFm2")->subWindow());
    // A child hidden by a drill-down gives the frame back its own title when none is left.
    frame->hideChild("StockFm2");
    settle();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix");
    EXPECT_EQ(frame->mergedChild(), nullptr);
}

// Opening a window over the maximised one paints the new window once: the
// old one, unloaded by the same command and deleted at a later pass of the
// event loop, marks nothing for painting again.
TEST_F(MdiTest, AWindowReplacingTheMaximisedOneIsPaintedOnce) {
    fmOpen("dataInputFm1");
    settle();
    struct Paints : QObject {
        int ofNewWindow = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->objectName() == "stockFm1") ++ofNewWindow;
            return false;
        }
    } filter;
    qApp->installEventFilter(&filter);
    fmOpen("stockFm1");
    for (int pass = 0; pass < 5; ++pass) settle();
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);
    EXPECT_EQ(filter.ofNewWindow, 1);
    // The window shown fills the area, maximised, its buttons in the menu bar.
    QMdiSubWindow* sub = forms::find("stockFm1")->subWindow();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), frame->mdiArea()->viewport()->rect());
    EXPECT_EQ(frame->mergedChild(), sub);
    EXPECT_TRUE(frame->childCloseButton()->isVisible());
}

// The buttons of the maximised child follow every change of the children,
// without the event loop; a window opened over the maximised one leaves them
// standing (the area restores the old window before it maximises the new
// one, and the buttons do not go and come back in between).
TEST_F(MdiTest, TheChildButtonsFollowOpeningRestoringAndClosing) {
    frame->setCaption("Tolvix");
    fmOpen("dataInputFm1");
    settle();  // the menu bar, made for the first buttons, shows at the next pass
    QWidget* corner = frame->childCloseButton()->parentWidget();
    EXPECT_TRUE(corner->isVisible());
    struct Toggles : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Show) ++count;
            return false;
        }
    } toggles;
    corner->installEventFilter(&toggles);
    // Another window replaces the maximised one (which unloads after it has shown).
    fmOpen("stockFm1");
    EXPECT_EQ(toggles.count, 0);
    QMdiSubWindow* stock = forms::find("stockFm1")->subWindow();
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);
    EXPECT_EQ(frame->mergedChild(), stock);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix - [stockFm1]");
    settle();
    EXPECT_EQ(toggles.count, 0);

    // Restored: the buttons go at once.
    frame->childRestoreButton()->click();
    EXPECT_EQ(frame->mergedChild(), nullptr);
    EXPECT_FALSE(corner->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix");
    // A window shown maximised beside the restored one brings them back.
    frame->showChild("StockFm2");
    QMdiSubWindow* second = forms::find("StockFm2")->subWindow();
    EXPECT_EQ(frame->mergedChild(), second);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix - [StockFm2]");
    // It closes from the frame's button: the window left is not maximised.
    frame->childCloseButton()->click();
    EXPECT_EQ(forms::find("StockFm2"), nullptr);
    EXPECT_EQ(frame->mergedChild(), nullptr);
    EXPECT_FALSE(corner->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Tolvix");
    settle();
    EXPECT_FALSE(corner->isVisible());
    EXPECT_EQ(frame->mergedChild(), nullptr);
    // Maximised again from its own state: the buttons come back.
    stock->showMaximized();
    EXPECT_EQ(frame->mergedChild(), stock);
    EXPECT_TRUE(corner->isVisible());
    corner->removeEventFilter(&toggles);
}

// Each new layout of the menu bar lays out the whole main window again: it
// happens when the maximised child's buttons come or go, not at every window
// opened over the maximised one or brought back to the front.
TEST_F(MdiTest, TheMenuBarIsLaidOutAgainOnlyWhenTheChildButtonsComeOrGo) {
    fmOpen("dataInputFm1");
    settle();
    struct Layouts : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest) ++count;
            return false;
        }
    } layouts;
    frame->mainWindow()->installEventFilter(&layouts);
    for (const char* name : {"stockFm1", "StockFm2", "dataInputFm1"}) {
        fmOpen(name);
        settle();
    }
    forms::find("dataInputFm1")->subWindow()->showMaximized();
    settle();
    EXPECT_EQ(layouts.count, 0);
    // Restored: the buttons go, and the bar is laid out again; maximised
    // again: they come back, and it is laid out again.
    frame->childRestoreButton()->click();
    settle();
    const int restored = layouts.count;
    EXPECT_GT(restored, 0);
    forms::find("dataInputFm1")->subWindow()->showMaximized();
    settle();
    EXPECT_GT(layouts.count, restored);
    frame->mainWindow()->removeEventFilter(&layouts);
}
