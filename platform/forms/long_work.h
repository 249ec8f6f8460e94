#pragma once
// Long work as the user sees it: the busy pointer from the click that starts
// it, the menu that started it gone from the screen before it begins, the
// windows keeping their picture while it runs, and a small window that says
// what a long wait is doing and how far it is.
//
//     // a command of the menu bar or the toolbar:
//     forms::queueCommand(this, [this, name] { runMenuCommand(name); });
//     // a wait that names its steps:
//     forms::WorkProgress progress(caption, "正在打开数据库……", 3);
//     progress.step("正在读取购物明细……");
//     // a wait that knows how far it is (here in thousandths):
//     forms::WorkProgress progress(caption, "正在复制数据库……", 1000);
//     progress.report("正在复制数据库……", 0.25);
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "platform/forms/core.h"

class QLabel;
class QProgressBar;

namespace ado {
class Connection;
}

namespace forms {

// Runs command (through guard()) once the events in hand are through: the
// menu that was chosen from has closed, a grid has made the row change of the
// press, and the windows under the menu have been painted again. The busy
// pointer shows from this call until the command ends (a question, a dialog
// or a modal window on the way lifts it, as everywhere). Commands queued
// while one runs wait for it to end, in their order. Nothing runs when
// context is gone first.
void queueCommand(QObject* context, std::function<void()> command);

// Lets the windows keep their picture during long work on connection: while
// the busy pointer shows and no event loop runs, the database's work lets, a
// few times a second, the windows put on the screen what they last painted
// (a part a menu or another program uncovered) and a WorkProgress window
// paint what it says now. No handler of the program runs there. Set again
// after each opening of the connection.
void keepPaintedDuring(ado::Connection& connection);
// What the database's work calls; also for long loops of the program's own
// that do not read the database. Cheap when called often.
void keepPainted();

// A question, a dialog or a modal window the user answers, for its scope:
// the arrow while it stands, as PointerLifted gives it. Where it was asked in
// the middle of a command that goes on working (the busy pointer comes back
// at its end), the windows paint again once it has left the screen, before
// the command goes on: what follows a file dialog or a confirmation is often
// the long part of the command (an import, a backup, a save), and the
// answered dialog must not stay drawn over windows that cannot paint.
class Answering {
public:
    Answering();
    ~Answering();
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

private:
    std::optional<PointerLifted> lifted_;
};

// A dialog whose answer starts long work (a sort, a period's tables) leaves
// the screen before the work begins: it is hidden and the windows it covered
// paint again. The work runs without an event loop, and nothing else would
// paint the dialog's place until it ends. Nothing happens to a hidden dialog.
void leaveBeforeWork(QWidget& dialog);

// A small window on top that says what a long wait is doing and how far it
// is: a text and steps done of a whole, counted a step at a time or set as a
// fraction done. It opens over the main window (over the middle of the
// screen, where the main window opens, while that is not shown yet). Shown, painted and with the busy pointer from its
// construction; gone at its end. While it stands the program's other windows
// take no clicks or keys (they still paint), so nothing the work reads is
// changed under it, and the user cannot close it: the work has nothing to
// stop it with.
class WorkProgress : public QWidget {
public:
    // title: the window's caption; text: what is being done first.
    WorkProgress(const std::string& title, const std::string& text, int steps);
    ~WorkProgress() override;
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // The next step begins: its text, and one more step counted done.
    void step(const std::string& text);
    // What is being done and how far (0 to 1 of the steps), with the
    // percentage on the bar. The program's events run then: with the other
    // windows taking no input, nothing of the work's can change meanwhile.
    void report(const std::string& text, double done);
    // How far the present step is (0 to 1), asked whenever the window paints
    // while the step runs, also from inside the database's work: the bar
    // moves on within the step. The next step or report forgets it.
    void measure(std::function<double()> partOfStep);
    std::string text() const;
    // Steps done (whole ones; a step measured part-way is not done).
    int done() const;
    int steps() const;

    // Paints what it says now, at once (keepPainted calls it).
    void paintNow();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showValue(int value);

    QLabel* label_;
    QProgressBar* bar_;
    int previousPointer_;
    std::function<double()> measure_;
};

}  // namespace forms
