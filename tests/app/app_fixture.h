#pragma once
// What the main-window tests share: a fresh database in a program folder of
// its own, the scripted answers, a recorded End, and child windows that a
// test registers under the names of the real windows (until their subsystems
// bring them), recording what the main window calls on them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <fstream>
#include <string>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "app/data_window.h"
#include "app/menu_commands.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "tests/support/program_fixture.h"

namespace apptest {

// What the test windows did, in order: "StockFm2.load", "stockFm1.refresh" ...
inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}
inline bool happened(const std::string& what) {
    for (const auto& e : events())
        if (e == what) return true;
    return false;
}
inline int indexOf(const std::string& what) {
    for (size_t i = 0; i < events().size(); ++i)
        if (events()[i] == what) return int(i);
    return -1;
}

// A child window that offers every operation of its interface and records each call.
template <class Interface>
class Recording : public forms::Form, public Interface {
public:
    explicit Recording(std::string name, forms::FormKind kind = forms::FormKind::Child)
        : forms::Form(std::move(name), kind) {
        setCaption(this->name());
    }
    void refresh() override { note("refresh"); }
    void data_whole_show() override { note("data_whole_show"); }
    void data_search() override { note("data_search"); }
    void data_order() override { note("data_order:" + std::to_string(sortDirection)); }
    void data_print() override { note("data_print"); }
    void Time_AA() override { note("Time_AA"); }

protected:
    void Form_Load() override { note("load"); }
    void Form_Unload(int&) override { note("unload"); }
    void note(const std::string& what) { events().push_back(name() + "." + what); }
};
using TestWindow = Recording<app::DataWindow>;

// The evaluation window with its six analyses.
class TestEvaluation : public Recording<app::EvaluationWindow> {
public:
    TestEvaluation() : Recording("statisticFm1") {}
    void proporation_analysis1() override { note("proporation_analysis1"); }
    void proportion_analysis2() override { note("proportion_analysis2"); }
    void proportion_analysis3() override { note("proportion_analysis3"); }
    void statistic_percent1() override { note("statistic_percent1"); }
    void statistic_percent2() override { note("statistic_percent2"); }
    void statistic_percent3() override { note("statistic_percent3"); }
};

// Registers a recording child window under a real window's name.
inline void registerTestWindow(const std::string& name, forms::FormKind kind = forms::FormKind::Child) {
    forms::registerForm(name, [name, kind] { return new TestWindow(name, kind); });
}

// An Interaction that takes any message box, for texts that belong to another
// layer (the data layer's error descriptions): it records what was shown.
// An input box or a file dialog fails the test.
struct AnyMessages : testsupport::AnyMessages {
    AnyMessages() : testsupport::AnyMessages(true) {}
};

class AppTest : public testsupport::ProgramTest {
protected:
    int ended = 0;

    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        events().clear();
        app::registerAppForms();
        forms::setEndHandler([this] { ++ended; });
    }

    void TearDown() override {
        ProgramTest::TearDown();
        forms::setEndHandler(nullptr);
    }

    // Starts the program as main does; fails the test when it did not start.
    app::MDIForm1& start() {
        app::MDIForm1* w = app::startProgram();
        if (!w) throw std::runtime_error("the program did not start");
        settle();
        return *w;
    }

    // Lets deferred deletions and posted events run.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Chooses a menu item as the user does.
    static void choose(app::MDIForm1& w, const std::string& item) {
        QAction* a = w.menuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        settle();
    }

    // Clicks toolbar button 1 to 8.
    static void click(app::MDIForm1& w, int position) {
        w.toolButtons[size_t(position - 1)]->trigger();
        settle();
    }

    static std::vector<bool> enabledButtons(const app::MDIForm1& w) {
        std::vector<bool> out;
        for (QAction* a : w.toolButtons) out.push_back(a->isEnabled());
        return out;
    }

    void writeGuide(const std::string& text) const {
        std::ofstream(db.dir() / "用户指南(Tolvix).txt", std::ios::binary) << text;
    }
};

}  // namespace apptest
