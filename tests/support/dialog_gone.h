#pragma once
// How the screen stood when the work a dialog started began: whether the
// dialog still stood, and whether the windows under it had painted since it
// was hidden (nothing else would paint its place while the work runs). A
// window's paint puts its whole picture on the screen, the parts of children
// that did not change too (which get no paint event of their own).
//
//     testsupport::DialogGone gone(script);   // the script shows its dialogs
//     testsupport::FileWrites writes([&] { gone.workBegins(); });
//     ... the user answers a dialog, and the work it starts writes a file ...
//     EXPECT_TRUE(gone.seen); EXPECT_FALSE(gone.dialogShown); EXPECT_TRUE(gone.paintedOver);
//
// A form that serves as a dialog is named by how to find it:
//     testsupport::DialogGone gone([] { return forms::find("orderFm1"); });
#include <sqlite3.h>

#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

#include "tests/support/scripted_interaction.h"

namespace testsupport {

class DialogGone : public QObject {
public:
    explicit DialogGone(ScriptedInteraction& script);
    // A dialog of the program's own (a form): dialog() finds it while it is
    // open, nullptr otherwise.
    explicit DialogGone(std::function<QWidget*()> dialog);
    ~DialogGone() override;
    DialogGone(const DialogGone&) = delete;
    DialogGone& operator=(const DialogGone&) = delete;

    // Where the work begins: the first call after a dialog was answered notes
    // the screen.
    void workBegins();
    bool seen = false;
    bool dialogShown = true;
    // Every window under the dialog's place painted since it was hidden.
    bool paintedOver = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<QWidget*()> dialog_;
    bool answered_ = false;
    QSet<QWidget*> painted_;  // windows painted since the dialog was hidden
};

// For as long as it lives, SQLite's default file layer calls noted at every
// opening of a file and at every write to one opened through it (a
// connection opened earlier keeps the layer it was opened through).
class FileWrites {
public:
    explicit FileWrites(std::function<void()> noted);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
};

// A fixture whose window's work is seen to begin at its first file write,
// over whatever fixture the window's tests already have.
template <class Fixture>
class WorkAfterDialog : public Fixture {
protected:
    std::optional<DialogGone> gone;
    std::optional<FileWrites> writes;

    void SetUp() override {
        writes.emplace([this] {
            if (gone) gone->workBegins();
        });
        Fixture::SetUp();
    }
    void TearDown() override {
        gone.reset();
        Fixture::TearDown();
        writes.reset();
    }
};

}  // namespace testsupport
