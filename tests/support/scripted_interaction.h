#pragma once
// The tests' Interaction service: answers message boxes, input boxes and the
// common dialogs from a script, records what was shown, and fails the test on
// a question nobody expected or an answer nobody asked for.
//
//     testsupport::ScriptedInteraction script;   // installed while it lives
//     script.expectMsgBox("确实要退出该系统吗？", forms::vbOK).title("信息提示");
//     script.expectInputBox("请输入订单号：", "A001");
//     script.expectSaveFile("/tmp/x/backup.mdb");
//     ... drive the form ...
//     EXPECT_EQ(script.messages(), std::vector<std::string>{"确实要退出该系统吗？"});
//     // at its end (or script.verify()) every expectation must have been used
//
// Expectations are answered in the order they were queued; each question must
// match the next one (kind and text exactly; title and buttons when given). A
// question that does not match fails the test, uses up that expectation and is
// answered as closing the box would (vbOK for OK only, vbNo for Yes/No, else
// vbCancel; "" for input boxes; Cancel for dialogs).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/interaction.h"

class QWidget;

namespace testsupport {

class ScriptedInteraction : public forms::Interaction {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Font, PrinterSetup };

    // One thing shown to the user.
    struct Shown {
        Kind kind;
        std::string text;   // prompt, or the dialog title
        std::string title;
        int buttons = 0;    // message boxes: the buttons and icon asked for
        std::string defaultText;      // input boxes
        forms::FileRequest file;      // file dialogs
        forms::FontChoice font;       // font dialog: what it opened with
        int flags = 0;                // font and printer dialogs
    };

    class Expectation {
    public:
        Expectation& title(std::string t) { title_ = std::move(t); return *this; }
        Expectation& buttons(int b) { buttons_ = b; return *this; }
        // Runs while the question is open (a timer may tick, say).
        Expectation& during(std::function<void()> f) { during_ = std::move(f); return *this; }
        // File dialogs: the filter entry the user leaves chosen (default: the request's).
        Expectation& filterIndex(int i) { filterIndex_ = i; return *this; }

    private:
        friend class ScriptedInteraction;
        Kind kind_ = Kind::MsgBox;
        std::string text_;
        bool anyText_ = false;
        std::optional<std::string> title_;
        std::optional<int> buttons_;
        std::function<void()> during_;
        std::optional<int> filterIndex_;
        int answer_ = forms::vbOK;
        std::string textAnswer_;
        bool cancel_ = false;
        forms::FontChoice font_;
    };

    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // A message box with exactly this text, answered with vbOK, vbCancel, vbYes...
    Expectation& expectMsgBox(std::string text, int answer = forms::vbOK);
    // An input box with this prompt; the typed answer ("" stands for Cancel).
    Expectation& expectInputBox(std::string prompt, std::string answer);
    // File dialogs: the chosen path, or cancelled with "".
    Expectation& expectOpenFile(std::string path);
    Expectation& expectSaveFile(std::string path);
    // The font dialog: confirmed with this font, or cancelled.
    Expectation& expectFont(forms::FontChoice chosen);
    Expectation& expectFontCancel();
    Expectation& expectPrinterSetup(bool confirmed = true);

    // From now on every question puts a real window on the screen while it is
    // open, as the program's dialogs do: a modal window over the active one,
    // hidden when answered (before the answer goes back). dialog() is the
    // window of the last question (nullptr before the first).
    void showDialogs() { showDialogs_ = true; }
    QWidget* dialog() const { return dialog_.get(); }

    // Everything shown, in order; the texts of the message boxes shown.
    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> messages() const;
    // Expectations not used yet.
    size_t pending() const { return queue_.size(); }
    // Fails the test for every expectation not used yet, and forgets them.
    void verify();

    // forms::Interaction
    int msgBox(const std::string& prompt, int buttons, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    forms::FileResult openFile(const forms::FileRequest& request) override;
    forms::FileResult saveFile(const forms::FileRequest& request) override;
    bool chooseFont(forms::FontChoice& font, int flags) override;
    bool printerSetup(int flags) override;

private:
    Expectation& push(Kind kind, std::string text);
    // Records the question and takes the next expectation; when it does not
    // match (or there is none) the test fails and nullopt comes back.
    std::optional<Expectation> take(const Shown& s);
    forms::FileResult file(Kind kind, const forms::FileRequest& request);

    void standInShown(const Shown& s);
    bool showDialogs_ = false;
    std::unique_ptr<QWidget> dialog_;
    std::deque<Expectation> queue_;
    std::vector<Shown> shown_;
    forms::Interaction* previous_;
};

const char* kindName(ScriptedInteraction::Kind k);

}  // namespace testsupport
