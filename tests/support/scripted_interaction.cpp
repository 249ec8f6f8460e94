/*
 * Plays the user's part from a queue: the expect functions append entries, and each question from
 * the program goes through take(), which records it, compares it with the front entry and removes
 * that entry. The public answering functions then turn the taken entry, or its absence, into a
 * return value. Mismatches are non-fatal gtest failures, so the code under test still gets an
 * answer and runs on. The object installs itself on construction and puts the former service back
 * at its end.
 */
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QWindow>

namespace testsupport {

// The switch has no default, so a compiler can warn when a new Kind lacks its name here.
const char* kindName(ScriptedInteraction::Kind k) {
    switch (k) {
    case ScriptedInteraction::Kind::MsgBox: return "message box";
    case ScriptedInteraction::Kind::InputBox: return "input box";
    case ScriptedInteraction::Kind::OpenFile: return "open dialog";
    case ScriptedInteraction::Kind::SaveFile: return "save dialog";
    case ScriptedInteraction::Kind::Font: return "font dialog";
    case ScriptedInteraction::Kind::PrinterSetup: return "printer set-up dialog";
    }
    return "?";
}

// previous_ keeps the service that setInteraction hands back. Scripts that overlap must therefore
// end in the reverse order of their making, or a dead one would be installed again.
ScriptedInteraction::ScriptedInteraction() : previous_(forms::setInteraction(this)) {}

ScriptedInteraction::~ScriptedInteraction() {
    verify();
    forms::setInteraction(previous_);
}

// The reference stays good while further entries are pushed, since a deque does not move its
// elements when it grows at the end. It dies when take() or verify() removes the entry, so chain
// title(), buttons() and the like at once.
ScriptedInteraction::Expectation& ScriptedInteraction::push(Kind kind, std::string text) {
    Expectation& e = queue_.emplace_back();
    e.kind_ = kind;
    e.text_ = std::move(text);
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectMsgBox(std::string text, int answer) {
    Expectation& e = push(Kind::MsgBox, std::move(text));
    e.answer_ = answer;
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectInputBox(std::string prompt, std::string answer) {
    Expectation& e = push(Kind::InputBox, std::move(prompt));
    e.textAnswer_ = std::move(answer);
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectOpenFile(std::string path) {
    Expectation& e = push(Kind::OpenFile, "");
    // With anyText_ set, the kind alone decides the match, unless title() or buttons() adds a
    // condition.
    e.anyText_ = true;
    // Must be read before the next line moves path away.
    e.cancel_ = path.empty();
    e.textAnswer_ = std::move(path);
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectSaveFile(std::string path) {
    Expectation& e = push(Kind::SaveFile, "");
    e.anyText_ = true;
    e.cancel_ = path.empty();
    e.textAnswer_ = std::move(path);
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectFont(forms::FontChoice chosen) {
    Expectation& e = push(Kind::Font, "");
    e.anyText_ = true;
    e.font_ = std::move(chosen);
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectFontCancel() {
    Expectation& e = push(Kind::Font, "");
    e.anyText_ = true;
    e.cancel_ = true;
    return e;
}

ScriptedInteraction::Expectation& ScriptedInteraction::expectPrinterSetup(bool confirmed) {
    Expectation& e = push(Kind::PrinterSetup, "");
    e.anyText_ = true;
    e.cancel_ = !confirmed;
    return e;
}

std::vector<std::string> ScriptedInteraction::messages() const {
    std::vector<std::string> out;
    for (const Shown& s : shown_)
        if (s.kind == Kind::MsgBox) out.push_back(s.text);
    return out;
}

void ScriptedInteraction::verify() {
    for (const Expectation& e : queue_)
        ADD_FAILURE() << "expected " << kindName(e.kind_) << " \"" << e.text_ << "\" was never shown";
    // Emptying the queue keeps the destructor's own call from reporting the same entries again
    // after an explicit verify().
    queue_.clear();
}

std::optional<ScriptedInteraction::Expectation> ScriptedInteraction::take(const Shown& s) {
    // Recorded before any check, so shown() and messages() also hold questions that failed the
    // test.
    shown_.push_back(s);
    auto describe = [&] {
        return std::string(kindName(s.kind)) + " \"" + s.text + "\" (title \"" + s.title + "\")";
    };
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected " << describe();
        return std::nullopt;
    }
    const Expectation& e = queue_.front();
    bool ok = e.kind_ == s.kind && (e.anyText_ || e.text_ == s.text);
    // An unset title or button value matches anything; a set one must be equal, icon bits included
    // for buttons.
    if (ok && e.title_ && *e.title_ != s.title) ok = false;
    if (ok && e.buttons_ && *e.buttons_ != s.buttons) ok = false;
    if (!ok) {
        ADD_FAILURE() << "unexpected " << describe() << "; the script expected " << kindName(e.kind_) << " \""
                      << e.text_ << "\"" << (e.title_ ? " (title \"" + *e.title_ + "\")" : std::string())
                      << (e.buttons_ ? " with buttons " + std::to_string(*e.buttons_) : std::string())
                      << "; got buttons " << s.buttons;
        queue_.pop_front();  // the question took its place
        return std::nullopt;
    }
    // A copy, because e refers to the front element that the pop destroys. The pop comes before
    // during_ runs, so a question raised from within it meets the next entry, not this one again.
    Expectation taken = e;
    queue_.pop_front();
    if (showDialogs_) standInShown(s);
    if (taken.during_) taken.during_();
    if (dialog_) dialog_->hide();
    return taken;
}

void ScriptedInteraction::standInShown(const Shown& s) {
    // One window serves every question, so the pointer from dialog() stays the same from the first
    // question on.
    if (!dialog_) dialog_ = std::make_unique<QDialog>();
    dialog_->setWindowTitle(QString::fromStdString(s.text.empty() ? std::string(kindName(s.kind)) : s.text));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->resize(320, 160);
    // The offset is half of 320 by 160, which centres the window: with the active window's centre
    // at (400, 300) it goes to (240, 220).
    if (QWidget* over = QApplication::activeWindow(); over && over != dialog_.get())
        dialog_->move(over->geometry().center() - QPoint(160, 80));
    dialog_->show();
    // On the screen as a dialog's nested event loop would have it.
    QDeadlineTimer deadline(2000);
    // show() only asks for the window; exposure arrives as an event, so events are pumped in
    // slices of up to 20 ms. The two-second deadline keeps a platform that never exposes it from
    // hanging the test.
    while (dialog_->windowHandle() && !dialog_->windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

// The mask in the fallback drops the icon and other higher bits, leaving the button set: 36
// becomes 4 before a case is chosen.
int ScriptedInteraction::msgBox(const std::string& prompt, int buttons, const std::string& title) {
    Shown s{Kind::MsgBox, prompt, title, buttons, {}, {}, {}, 0};
    if (auto e = take(s)) return e->answer_;
    // Unexpected: answer as closing the box would.
    switch (buttons & 7) {
    case forms::vbOKOnly: return forms::vbOK;
    case forms::vbYesNo: return forms::vbNo;
    default: return forms::vbCancel;
    }
}

std::string ScriptedInteraction::inputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText) {
    // defaultText is only recorded. A script that wants the user to accept it must give the same
    // text as its answer.
    Shown s{Kind::InputBox, prompt, title, 0, defaultText, {}, {}, 0};
    if (auto e = take(s)) return e->textAnswer_;
    return std::string();
}

// Shared by both file dialogs. The request's title fills both text and title, which is why a
// mismatch is reported with the dialog's title. A failed match and a scripted Cancel leave by the
// same return, with the request's filter entry kept.
forms::FileResult ScriptedInteraction::file(Kind kind, const forms::FileRequest& request) {
    Shown s{kind, request.title, request.title, 0, {}, request, {}, request.flags};
    forms::FileResult r;
    r.filterIndex = request.filterIndex;
    auto e = take(s);
    if (!e || e->cancel_) return r;
    r.cancelled = false;
    r.fileName = e->textAnswer_;
    if (e->filterIndex_) r.filterIndex = *e->filterIndex_;
    // The dialog appends the default extension to a name typed without one.
    if (!request.defaultExt.empty()) {
        // Only the part after the last slash is searched, so a dot in a folder name does not
        // count: "/tmp/a.b/backup" with "mdb" becomes "/tmp/a.b/backup.mdb", while
        // "/tmp/x/old.bak" stays as it is.
        const size_t slash = r.fileName.find_last_of("/\\");
        const std::string base = slash == std::string::npos ? r.fileName : r.fileName.substr(slash + 1);
        if (base.find('.') == std::string::npos) r.fileName += "." + request.defaultExt;
    }
    return r;
}

forms::FileResult ScriptedInteraction::openFile(const forms::FileRequest& request) {
    return file(Kind::OpenFile, request);
}

forms::FileResult ScriptedInteraction::saveFile(const forms::FileRequest& request) {
    return file(Kind::SaveFile, request);
}

bool ScriptedInteraction::chooseFont(forms::FontChoice& font, int flags) {
    Shown s{Kind::Font, "", "", 0, {}, {}, font, flags};
    auto e = take(s);
    // The caller's font is left untouched on Cancel or a mismatch; it is overwritten only once a
    // choice is confirmed.
    if (!e || e->cancel_) return false;
    font = e->font_;
    return true;
}

bool ScriptedInteraction::printerSetup(int flags) {
    Shown s{Kind::PrinterSetup, "", "", 0, {}, {}, {}, flags};
    auto e = take(s);
    return e && !e->cancel_;
}

}  // namespace testsupport
