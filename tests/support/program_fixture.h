#pragma once
// What the tests of the program's windows share: a fresh database in a program
// folder of its own, scripted answers, the real start-up of the main window,
// a message-box stand-in that records what was shown, and the settling of
// posted events between the user's gestures.
//
// Header only: the support library does not link the main window's library,
// each test program that uses this does.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QtWidgets/qtestsupport_widgets.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "data/single_user.h"
#include "platform/forms/form.h"
#include "platform/forms/forms.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace testsupport {

// A text as an SQL literal, for the seeding statements.
inline std::string sqlText(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

// Answers every message box with one answer and records what was shown, for
// messages that carry a description from another layer. Input boxes take the
// queued answers in order; one more than queued fails the test.
class RecordingAnswers : public forms::Interaction {
public:
    explicit RecordingAnswers(int answer = forms::vbOK) : answer_(answer), previous_(forms::setInteraction(this)) {}
    ~RecordingAnswers() override { forms::setInteraction(previous_); }
    RecordingAnswers(const RecordingAnswers&) = delete;
    RecordingAnswers& operator=(const RecordingAnswers&) = delete;

    std::vector<std::string> texts, titles;
    std::vector<std::string> inputs;  // answers for input boxes, in order

    int msgBox(const std::string& p, int, const std::string& t) override {
        texts.push_back(p);
        titles.push_back(t);
        return answer_;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        if (inputs.empty()) {
            ADD_FAILURE() << "unexpected input box";
            return "";
        }
        std::string a = inputs.front();
        inputs.erase(inputs.begin());
        return a;
    }
    forms::FileResult openFile(const forms::FileRequest&) override { return {}; }
    forms::FileResult saveFile(const forms::FileRequest&) override { return {}; }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }

private:
    int answer_;
    forms::Interaction* previous_;
};

// Takes every message box, answers OK and records what was shown, for a
// message that carries another layer's wording; input boxes get "". With
// strict, an input box or a file dialog fails the test.
class AnyMessages : public forms::Interaction {
public:
    explicit AnyMessages(bool strict = false) : strict_(strict), previous_(forms::setInteraction(this)) {}
    ~AnyMessages() override { forms::setInteraction(previous_); }
    AnyMessages(const AnyMessages&) = delete;
    AnyMessages& operator=(const AnyMessages&) = delete;
    std::vector<std::string> texts;
    std::vector<std::string> titles;
    int msgBox(const std::string& p, int, const std::string& t) override {
        texts.push_back(p);
        titles.push_back(t);
        return forms::vbOK;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        if (strict_) ADD_FAILURE() << "unexpected input box";
        return "";
    }
    forms::FileResult openFile(const forms::FileRequest&) override {
        if (strict_) ADD_FAILURE() << "unexpected open dialog";
        return {};
    }
    forms::FileResult saveFile(const forms::FileRequest&) override {
        if (strict_) ADD_FAILURE() << "unexpected save dialog";
        return {};
    }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }

private:
    bool strict_;
    forms::Interaction* previous_;
};

// A window of another subsystem (a dialog, a report, a journal window) that
// records that it was shown.
inline std::vector<std::string>& shownWindows() {
    static std::vector<std::string> v;
    return v;
}
class Probe : public forms::Form {
public:
    Probe(std::string name, forms::FormKind kind, bool hidesMain = false) : Form(std::move(name), kind) {
        setCaption(this->name());
        setHidesMainWindow(hidesMain);
    }

protected:
    void Form_Load() override { shownWindows().push_back(name()); }
};
inline void registerProbe(const std::string& name, forms::FormKind kind = forms::FormKind::TopLevel,
                          bool hidesMain = false) {
    forms::registerForm(name, [name, kind, hidesMain] { return new Probe(name, kind, hidesMain); });
}
inline bool wasShown(const std::string& name) {
    for (const auto& n : shownWindows())
        if (n == name) return true;
    return false;
}

// The program in a folder of its own. A subclass registers its windows in its
// own SetUp after this one's, and starts the program in the test.
class ProgramTest : public ::testing::Test {
protected:
    TempDb db;
    ScriptedInteraction script;
    app::MDIForm1* mainWindow = nullptr;

    void SetUp() override {
        forms::discardAll();
        resetGlobals();
        resetSharedRecordsets();
        appPath = db.dir().string();
    }

    void TearDown() override {
        script.verify();
        forms::discardAll();
        settle();
        resetSharedRecordsets();
        data::unlockForThisRun();
        resetGlobals();
    }

    // Starts the program as main does and gives the main window the focus, as
    // the user's first click would.
    app::MDIForm1& startProgram() {
        mainWindow = app::startProgram();
        if (!mainWindow) throw std::runtime_error("the program did not start");
        settle();
        QWidget* top = mainWindow->window();
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top, 2000);
        settle();
        return *mainWindow;
    }

    // A small shop: three customers, two orders of C1 and C2, two products.
    void seedSmallShop() const {
        for (const char* c : {"C1", "C2", "C3"})
            db.exec("INSERT INTO clientTable (客户编号, 单位名称, 联系人, 业务员编号, 地区, 行业) VALUES (" + sqlText(c) +
                    ", '公司', '张', 'S1', '北京', '商业')");
        const char* lines[][4] = {{"100001", "C1", "P1", "2004-05-03"},
                                  {"100001", "C1", "P2", "2004-05-03"},
                                  {"100002", "C2", "P1", "2005-02-01"}};
        for (const auto& l : lines)
            db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                    "VALUES (" + sqlText(l[0]) + ", " + sqlText(l[1]) + ", " + sqlText(l[2]) + ", " + sqlText(l[3]) +
                    ", '纸', 2, 3, 6, '100', 6, 1, 3)");
        for (const char* p : {"P1", "P2"})
            db.exec(std::string("INSERT INTO productTable (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) "
                                "VALUES ('2004-03-01', ") + sqlText(p) + ", '纸', '规', '地', '厂', '个', 5, 1, '100', 2)");
    }

    // Lets posted events and deferred deletions run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // ---- the user on the started program ----
    app::MDIForm1& start() { return startProgram(); }
    void choose(const std::string& item) {
        QAction* a = mainWindow->menuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        settle();
    }
    // Clicks toolbar button 1 to 6.
    void toolbar(int position) {
        mainWindow->toolButtons[size_t(position - 1)]->trigger();
        settle();
    }
    std::vector<bool> enabledButtons() const {
        std::vector<bool> out;
        for (int i = 0; i < 6; ++i) out.push_back(mainWindow->toolButtons[size_t(i)]->isEnabled());
        return out;
    }
    // An open window; throws when it is not open.
    template <class T>
    T& window() {
        T* w = forms::find<T>();
        if (!w) throw std::runtime_error("the window is not open");
        return *w;
    }
    // Clicks a row of a grid (0-based) as the user does.
    static void clickRow(forms::DataGrid& g, int row, int column = 2) {
        const QRect rect = g.visualRect(g.model()->index(row, column));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    static void click(forms::CommandButton& b) {
        b.click();
        settle();
    }
    static std::string today() { return vb::dateText(vb::Today()); }
};

}  // namespace testsupport
