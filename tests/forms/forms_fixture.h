#pragma once
// Shared by the forms tests: a fixture that leaves no window behind, and a
// log of handler calls.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "tests/support/scripted_interaction.h"

namespace formstest {

// Counts the paint events a widget receives while it lives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

inline std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { log().clear(); }
    void TearDown() override {
        forms::discardAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        log().clear();
    }
    // No question may stay open: one nobody scripted fails the test instead.
    testsupport::ScriptedInteraction noQuestions_;
    // Lets posted events (deferred deletes, queued events) run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static bool activate(QWidget* w) {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w, 2000);
    }
};

}  // namespace formstest
