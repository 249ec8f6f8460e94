#pragma once
// The program's real dialogs on the screen, answered from a timer as a user
// answers them (keys, the close box), for what the scripted stand-in cannot
// show: what the real message box does with Esc, Enter and its close box.
//
//     testsupport::RealDialogs real;     // questions show the real Qt dialogs
//     testsupport::whenOpen<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
//     forms::MsgBox(...);
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "platform/forms/interaction.h"

namespace testsupport {

// For as long as it lives, questions go to the real Qt dialogs, whatever
// stand-in was installed; that one comes back at its end.
class RealDialogs {
public:
    RealDialogs() : previous_(forms::setInteraction(nullptr)) {}
    ~RealDialogs() { forms::setInteraction(previous_); }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

private:
    forms::Interaction* previous_;
};

// Answers the next dialog of that class once it is open (polling; gives up,
// failing, after 5 s and closes whatever modal window is open).
template <class Dialog, class F>
void whenOpen(F answer, int triesLeft = 100) {
    QTimer::singleShot(50, [answer, triesLeft] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) return answer(d);
        if (triesLeft > 0) return whenOpen<Dialog>(answer, triesLeft - 1);
        ADD_FAILURE() << "no dialog open";
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
    });
}

}  // namespace testsupport
