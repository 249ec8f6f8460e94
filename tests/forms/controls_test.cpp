// The controls as a user drives them: typing, keys, focus, clicks, timers.
#include <QMessageBox>
#include <QVBoxLayout>

#include "tests/forms/forms_fixture.h"
#include "tests/support/focus_shown.h"
#include "tests/support/layout_check.h"
#include "tests/support/real_dialogs.h"
#include "tests/support/scripted_interaction.h"

using formstest::log;

namespace {

// An entry form: Text3[0..4] with the customer card's Enter ring, and two
// plain boxes with the built-in behaviours.
class entryFm1 : public forms::Form {
public:
    // The layout both places the boxes and takes them as children of the form. The order of the
    // addWidget calls is also the Tab order, which the tests rely on: Text3[4], TextA, TextB,
    // Text9, Command1.
    entryFm1() : Form("entryFm1") {
        setCaption("录入");
        auto* layout = new QVBoxLayout(this);
        for (forms::TextBox& t : Text3) layout->addWidget(&t);
        layout->addWidget(&TextA);
        layout->addWidget(&TextB);
        layout->addWidget(&Text9);
        layout->addWidget(&Command1);
        layout->addWidget(&Command2);
        // KeyPress hands the character over by reference, so what Text3_KeyPress writes into k is
        // what the box goes on to use.
        Text3.on(&forms::TextBox::KeyPress, [this](int i, int& k) { Text3_KeyPress(i, k); });
        Text3.on(&forms::TextBox::Change, [this](int i) { log().push_back("Text3_Change " + std::to_string(i)); });
        // Selects the whole text on arrival. The length is counted in characters, so 北京市 gives 3.
        Text3.on(&forms::TextBox::GotFocus, [this](int i) {
            Text3[i].setSelStart(0);
            Text3[i].setSelLength(int(vb::Len(Text3[i].Text())));
        });
        // Only TextA gets the two built-in behaviours. TextB stays plain, so the tests can compare
        // the two.
        TextA.setEnterMovesNext(true);
        TextA.setSelectAllOnFocus(true);
        Command1.Click = [] { log().push_back("Command1_Click"); };
        Command2.Click = [] { log().push_back("Command2_Click"); };
    }
    // The controls are members, so they are destroyed before the form's widget base, which would
    // otherwise try to delete them as its children.
    forms::ControlArray<forms::TextBox> Text3{5};
    forms::TextBox TextA, TextB;
    forms::TextArea Text9;
    forms::CommandButton Command1{"保存"};
    forms::CommandButton Command2{"返回"};

private:
    void Text3_KeyPress(int index, int& keyAscii) {
        if (keyAscii == 13) {  // the ring 0 -> 1 -> 2 -> 4 -> 0, skipping 3
            // One entry for each box of Text3, so the table has to grow with the array. Box 2 goes
            // to next[2] = 4 and box 4 to next[4] = 0. No entry leads to 3, but Enter typed in box
            // 3 still has a way out, to 4.
            static const int next[] = {1, 2, 4, 4, 0};
            Text3[next[index]].SetFocus();
            // Zero tells the box that there is no character left to handle, so Enter only moves
            // the focus.
            keyAscii = 0;
        } else if (keyAscii == 'x') {
            // This case has to stand before the range a to z, which includes x and would turn it
            // into X.
            keyAscii = 0;  // swallowed
        } else if (keyAscii >= 'a' && keyAscii <= 'z') {
            // Capitals lie 32 below the small letters: 'a' is 97 and becomes 65, 'A'.
            keyAscii -= 32;  // typed as a capital
        }
    }
};

class ControlsTest : public formstest::FormsTest {
protected:
    // The form has to be the active window before a test starts, because hasFocus() is false for a
    // control in an inactive one. If activation fails, the fatal assertion keeps the test body
    // from running.
    void SetUp() override {
        FormsTest::SetUp();
        form = &forms::load<entryFm1>();
        form->Show();
        ASSERT_TRUE(activate(form));
    }
    entryFm1* form = nullptr;
};

TEST_F(ControlsTest, EnterMovesAlongTheFormsRingAndIsSwallowed) {
    form->Text3[0].SetFocus();
    QTest::keyClick(&form->Text3[0], Qt::Key_Return);
    EXPECT_TRUE(form->Text3[1].hasFocus());
    QTest::keyClick(&form->Text3[1], Qt::Key_Return);
    // Key_Enter is the key of the number pad and Key_Return the main one; the ring has to treat
    // them alike. The two presses lead from 1 over 2 to 4.
    QTest::keyClick(&form->Text3[2], Qt::Key_Enter);
    EXPECT_TRUE(form->Text3[4].hasFocus());
    QTest::keyClick(&form->Text3[4], Qt::Key_Return);
    EXPECT_TRUE(form->Text3[0].hasFocus());
    // Checks all five boxes, so an Enter that moved the focus but also reached a box as a
    // character would be noticed.
    for (forms::TextBox& t : form->Text3) EXPECT_EQ(t.Text(), "");
}

TEST_F(ControlsTest, EnterMovesToTheNextFieldWhereTheFormTurnsItOn) {
    form->TextA.SetFocus();
    QTest::keyClick(&form->TextA, Qt::Key_Return);
    EXPECT_TRUE(form->TextB.hasFocus());
    // A box without it keeps the focus.
    QTest::keyClick(&form->TextB, Qt::Key_Return);
    EXPECT_TRUE(form->TextB.hasFocus());
}

// Tab and Shift+Tab move between the controls; a text box, of one line or of
// several, never takes a tab character.
TEST_F(ControlsTest, TabLeavesEveryTextBoxAndTypesNothing) {
    form->TextB.SetFocus();
    QTest::keyClick(&form->TextB, Qt::Key_Tab);
    ASSERT_TRUE(form->Text9.hasFocus()) << testsupport::focusName();
    QTest::keyClicks(&form->Text9, "ab");
    QTest::keyClick(&form->Text9, Qt::Key_Tab);
    EXPECT_TRUE(form->Command1.hasFocus()) << testsupport::focusName();
    EXPECT_EQ(form->Text9.Text(), "ab");
    form->Text9.SetFocus();
    // Going back from Text9 reaches TextB, the control added just before it. The text typed above
    // has to survive both directions.
    QTest::keyClick(&form->Text9, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(form->TextB.hasFocus()) << testsupport::focusName();
    EXPECT_EQ(form->Text9.Text(), "ab");
    EXPECT_EQ(form->TextB.Text(), "");
}

// Enter on a button that has the focus presses it, as Space does; once a
// press, however long the key is held.
TEST_F(ControlsTest, EnterOnAFocusedButtonPressesIt) {
    form->Command2.SetFocus();
    QTest::keyClick(&form->Command2, Qt::Key_Return);
    QTest::keyClick(&form->Command2, Qt::Key_Enter);
    QTest::keyClick(&form->Command2, Qt::Key_Space);
    EXPECT_EQ(log(), (std::vector<std::string>{"Command2_Click", "Command2_Click", "Command2_Click"}));
    // Emptied so that the last check sees only what the repeated key adds.
    log().clear();
    // Held down, the key repeats: one press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    // The last argument of the event marks it as an automatic repeat. sendEvent delivers it before
    // returning, so the log can be read at once.
    QApplication::sendEvent(&form->Command2, &repeat);
    EXPECT_TRUE(log().empty());
}

// Wherever the focus came from (a key, the program, a mouse click, a question
// that closed), the control that has it shows it.
TEST_F(ControlsTest, TheFocusIsAlwaysDrawnWhereItIs) {
    // The user works in a window that is active; a loaded machine may not have
    // made it so yet when the test begins.
    form->activateWindow();
    // The wait ends as soon as the window is active; the ten seconds are only the limit for a slow
    // machine.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 10000));
    form->TextB.SetFocus();
    EXPECT_TRUE(testsupport::focusShown(&form->TextB)) << testsupport::focusName();
    QTest::mouseClick(&form->Command1, Qt::LeftButton);
    EXPECT_EQ(log(), std::vector<std::string>{"Command1_Click"});
    EXPECT_TRUE(testsupport::focusShown(&form->Command1)) << testsupport::focusName();
    // Command2 gets the focus before the question opens, so that the end of the test can tell
    // whether it came back there and not to the button clicked last.
    form->Command2.SetFocus();
    {
        testsupport::RealDialogs real;
        // The answer has to be arranged first, since MsgBox returns only after its box has closed.
        testsupport::whenOpen<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        forms::MsgBox("已保存新记录！", forms::vbOKOnly, "信息提示");
    }
    // The window system gives the window under a question its activation
    // back. Offscreen, on a loaded machine, the box's own activation can come
    // after the box has closed and leave no window active: the test then
    // activates the window as a window manager would.
    if (!QTest::qWaitForWindowActive(form, 2000)) form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 10000));
    EXPECT_TRUE(testsupport::focusShown(&form->Command2)) << testsupport::focusName();
}

TEST_F(ControlsTest, KeyPressCanSwallowOrChangeTheCharacter) {
    form->Text3[2].SetFocus();
    // The handler turns a into A, drops x, turns b into B and leaves 1 alone, being outside a to
    // z: the box holds AB1.
    QTest::keyClicks(&form->Text3[2], "axb1");
    EXPECT_EQ(form->Text3[2].Text(), "AB1");
}

TEST_F(ControlsTest, KeyDownSeesVbKeyCodesAndCanSwallowTheKey) {
    int seenCode = -1, seenShift = -1;
    form->TextB.KeyDown = [&](int& code, int shift) {
        seenCode = code;
        seenShift = shift;
        // The code is recorded before it is set to 0, so the test still sees 37 for the swallowed
        // key. Only Left with Ctrl is swallowed; plain Left goes through and moves the caret from
        // 3 to 2.
        if (code == forms::vbKeyLeft && shift == forms::vbCtrlMask) code = 0;
    };
    form->TextB.setText("abc");
    form->TextB.SetFocus();
    form->TextB.setSelStart(3);
    QTest::keyClick(&form->TextB, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(seenCode, 37);
    EXPECT_EQ(seenShift, forms::vbCtrlMask);
    EXPECT_EQ(form->TextB.SelStart(), 3);  // swallowed: the caret did not move
    QTest::keyClick(&form->TextB, Qt::Key_Left);
    EXPECT_EQ(seenShift, 0);
    EXPECT_EQ(form->TextB.SelStart(), 2);
}

TEST_F(ControlsTest, ChangeRunsForTypedAndProgrammaticChanges) {
    form->Text3[1].setText("张三");
    EXPECT_EQ(log(), (std::vector<std::string>{"Text3_Change 1"}));
    form->Text3[1].setText("张三");  // no change, no event
    EXPECT_EQ(log().size(), 1u);
    form->Text3[1].SetFocus();
    // Taking the focus selected the whole text through the GotFocus handler. Setting the caret
    // behind the second character drops that selection; otherwise the typed 1 would replace 张三
    // instead of following it.
    form->Text3[1].setSelStart(2);
    QTest::keyClick(&form->Text3[1], Qt::Key_1);
    EXPECT_EQ(log().size(), 2u);
    EXPECT_EQ(form->Text3[1].Text(), "张三1");
}

TEST_F(ControlsTest, GotFocusSelectionSurvivesTheMouseClickThatGaveTheFocus) {
    form->Text3[3].setText("北京市");
    // The focus is put elsewhere first, so that it is the click that brings it to Text3[3] and
    // runs GotFocus. The same click also places the caret, which could undo the selection just
    // made.
    form->Text3[0].SetFocus();
    QTest::mouseClick(&form->Text3[3], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(form->Text3[3].hasFocus());
    EXPECT_EQ(form->Text3[3].SelText(), "北京市");
    EXPECT_EQ(form->Text3[3].SelStart(), 0);
    // Three characters, not the nine bytes they take in UTF-8.
    EXPECT_EQ(form->Text3[3].SelLength(), 3);
    // Select-all on focus, by the Tab key.
    form->TextA.setText("abc");
    form->Text3[4].SetFocus();
    QTest::keyClick(&form->Text3[4], Qt::Key_Tab);
    EXPECT_TRUE(form->TextA.hasFocus());
    EXPECT_EQ(form->TextA.SelText(), "abc");
}

TEST_F(ControlsTest, SetFocusOnAHiddenControlRaisesError5) {
    form->TextB.hide();
    try {
        form->TextB.SetFocus();
        // Reached only when SetFocus returns without throwing.
        FAIL() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST_F(ControlsTest, AnErrorInAHandlerIsShownAndEndsOnlyThatAction) {
    testsupport::ScriptedInteraction script;
    // Expected boxes are scripted before the action that raises them, because the handler's error
    // is shown while the click is still running.
    script.expectMsgBox("类型不匹配").title("信息提示");
    form->Command1.Click = [] {
        log().push_back("before");
        throw vb::VbError(13, "类型不匹配");
    };
    // The exception does not come out of click(): it ends the handler after "before" and becomes
    // the message box.
    form->Command1.click();
    EXPECT_EQ(log(), (std::vector<std::string>{"before"}));
    script.expectMsgBox("标准异常");
    // A standard exception is shown by its own text, just as a VbError is, and the form stays open
    // after both.
    form->Command1.Click = [] { throw std::runtime_error("标准异常"); };
    QTest::mouseClick(&form->Command1, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
}

TEST(ControlArrayTest, IndexesFromItsLowerBoundAndRaises340Outside) {
    // A number in the braces makes that many controls, here with indexes 0 to 2. A list of
    // captions, as for Command1 below, makes one control for each caption.
    forms::ControlArray<forms::Label> Label7{3};
    EXPECT_EQ(Label7.count(), 3);
    EXPECT_EQ(Label7.UBound(), 2);
    EXPECT_EQ(Label7[2].Index(), 2);
    try {
        // Index 3 is one past the upper bound of 2.
        Label7[3].setCaption("x");
        FAIL();
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), 340);
    }
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    EXPECT_EQ(Command1[3].Caption(), ">>");
    std::vector<int> clicked;
    // One handler serves the whole array and learns from i which button was clicked, so the vector
    // records the order of the clicks: 2, then 0.
    Command1.on(&forms::CommandButton::Click, [&](int i) { clicked.push_back(i); });
    Command1[2].click();
    Command1[0].click();
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));
}

TEST(ControlTest, LabelsHoldTheirCaptionAndColours) {
    forms::Label Label4("添加新客户");
    Label4.setBackColor(forms::RGB(255, 174, 147));
    EXPECT_EQ(Label4.Caption(), "添加新客户");
    EXPECT_EQ(Label4.BackColor(), forms::RGB(255, 174, 147));
    Label4.setCaption("1500");
    EXPECT_EQ(Label4.Caption(), "1500");
    forms::TextBox t;
    t.setBackColor(forms::RGB(233, 233, 233));
    EXPECT_EQ(t.BackColor(), forms::RGB(233, 233, 233));
}

TEST(ControlTest, OptionAndCheckBoxesRaiseClickOnChange) {
    // Declared before its children so that it is destroyed after them. The other way round, the
    // widget would delete controls that live on the stack.
    QWidget box;
    forms::OptionButton a("按月"), b("按季");
    a.setParent(&box);
    b.setParent(&box);
    int clicks = 0;
    b.Click = [&] { ++clicks; };
    a.setValue(true);
    // The options share a parent and so form one group: choosing b turns a off. The change raises
    // b's Click although no mouse was involved.
    b.setValue(true);
    EXPECT_TRUE(b.Value());
    EXPECT_FALSE(a.Value());
    EXPECT_EQ(clicks, 1);
    forms::CheckBox c("全部");
    int checks = 0;
    c.Click = [&] { ++checks; };
    c.setValue(forms::vbChecked);
    EXPECT_EQ(c.Value(), forms::vbChecked);
    EXPECT_EQ(checks, 1);
}

TEST(ControlTest, ComboBoxAddItemSelectsNothingAndListIndexRaisesClick) {
    forms::ComboBox Combo1;
    int clicks = 0, changes = 0;
    Combo1.Click = [&] { ++clicks; };
    Combo1.Change = [&] { ++changes; };
    Combo1.setText("方框宽窄调整");
    EXPECT_EQ(changes, 1);
    Combo1.AddItem("联系人方框");
    Combo1.AddItem("地址方框");
    EXPECT_EQ(Combo1.ListCount(), 2);
    // Adding entries leaves both the typed text and the index alone; -1 means that no entry is
    // chosen.
    EXPECT_EQ(Combo1.ListIndex(), -1);
    EXPECT_EQ(Combo1.Text(), "方框宽窄调整");
    Combo1.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Combo1.Text(), "地址方框");
    EXPECT_EQ(Combo1.List(0), "联系人方框");
    forms::ComboBox list(forms::ComboStyle::DropdownList);
    list.AddItem("2004");
    list.AddItem("2005");
    // In a list without free typing, setting the text chooses the entry that matches it, here the
    // second, index 1.
    list.setText("2005");
    EXPECT_EQ(list.ListIndex(), 1);
}

TEST(ControlTest, ListBoxWithTickBoxes) {
    forms::ListBox List1(true);
    std::vector<int> checked;
    int clicks = 0;
    List1.ItemCheck = [&](int i) { checked.push_back(i); };
    List1.Click = [&] { ++clicks; };
    List1.AddItem("客户编号");
    List1.AddItem("单位名称");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(List1.ListIndex(), -1);
    // Ticking a row and choosing it are separate. The tick raises ItemCheck only, and the single
    // Click counted below comes from setListIndex.
    List1.setSelected(1, true);
    EXPECT_TRUE(List1.Selected(1));
    EXPECT_FALSE(List1.Selected(0));
    EXPECT_EQ(List1.SelCount(), 1);
    EXPECT_EQ(checked, (std::vector<int>{1}));
    List1.setListIndex(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(List1.Text(), "客户编号");
    // Removing an entry moves the later ones down, so 单位名称 becomes number 0.
    List1.RemoveItem(0);
    EXPECT_EQ(List1.List(0), "单位名称");
    List1.Clear();
    EXPECT_EQ(List1.ListCount(), 0);
}

TEST(ControlTest, AListTakingTheFocusChoosesNothingUntilTheUserPicks) {
    QWidget window;
    auto* List1 = new forms::ListBox;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(List1);
    int clicks = 0;
    List1->Click = [&] { ++clicks; };
    List1->AddItem("100001");
    List1->AddItem("100002");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Qt's item views may make their first row current when the focus arrives by key. The list
    // must still report -1 and raise no Click.
    List1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(List1->hasFocus());
    EXPECT_EQ(List1->ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
    // An item view takes its mouse events on the viewport, and visualItemRect gives the row's
    // place in the viewport's coordinates.
    QTest::mouseClick(List1->viewport(), Qt::LeftButton, {}, List1->visualItemRect(List1->item(1)).center());
    EXPECT_EQ(List1->ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(ControlTest, DisablingAFrameDisablesWhatItHolds) {
    forms::Frame Frame1;
    auto* layout = new QVBoxLayout(&Frame1);
    forms::TextBox t;
    forms::CommandButton b("查询");
    layout->addWidget(&t);
    layout->addWidget(&b);
    // Neither control is disabled itself; both follow the frame, their parent, and come back with
    // it.
    Frame1.setEnabled(false);
    EXPECT_FALSE(t.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    Frame1.setEnabled(true);
    EXPECT_TRUE(t.isEnabled());
}

TEST(ControlTest, UpDownRaisesItsClicksAndKeepsItsRange) {
    forms::UpDown UpDown1;
    UpDown1.setMin(0);
    UpDown1.setMax(2);
    int ups = 0, downs = 0;
    UpDown1.UpClick = [&] { ++ups; };
    UpDown1.DownClick = [&] { ++downs; };
    UpDown1.clickUp();
    UpDown1.clickUp();
    // The third click meets the maximum: the value stays 2 but UpClick is still raised. One click
    // down then gives 1.
    UpDown1.clickUp();
    UpDown1.clickDown();
    EXPECT_EQ(ups, 3);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(UpDown1.Value(), 1);
}

TEST(ControlTest, ScrollBarsHaveTheirRangeStepsAndChange) {
    forms::VScrollBar VScroll1;
    VScroll1.setMin(-20);
    VScroll1.setMax(200);
    VScroll1.setLargeChange(10);
    VScroll1.setSmallChange(5);
    std::vector<int> values;
    // The handler reads the value back, so it also shows that the new value is in place before
    // Change runs.
    VScroll1.Change = [&] { values.push_back(VScroll1.Value()); };
    VScroll1.setValue(30);
    VScroll1.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    VScroll1.triggerAction(QAbstractSlider::SliderPageStepSub);
    // The steps give 30, 30 + 5 = 35 and 35 - 10 = 25; -50 is then held at the minimum, -20.
    VScroll1.setValue(-50);
    EXPECT_EQ(values, (std::vector<int>{30, 35, 25, -20}));
    EXPECT_EQ(VScroll1.Min(), -20);
    EXPECT_EQ(VScroll1.LargeChange(), 10);
}

TEST(TimerTest, TicksAtItsIntervalWhileEnabled) {
    forms::Timer Timer2(30, false);
    int ticks = 0;
    Timer2.Tick = [&] { ++ticks; };
    // More than two intervals long, so a timer that ignored its disabled state would have ticked.
    QTest::qWait(80);
    EXPECT_EQ(ticks, 0);
    Timer2.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    Timer2.setEnabled(false);
    // Taken after the timer is stopped, so a tick that still came through would show as a
    // difference.
    const int now = ticks;
    QTest::qWait(80);
    EXPECT_EQ(ticks, now);
    forms::Timer Timer3(0, true);  // no interval: never ticks
    int never = 0;
    Timer3.Tick = [&] { ++never; };
    QTest::qWait(50);
    EXPECT_EQ(never, 0);
}

TEST(TimerTest, KeepsTickingWhileARealMessageBoxIsOpen) {
    forms::Timer Timer2(20, true);
    int ticks = 0;
    Timer2.Tick = [&] { ++ticks; };
    // Starts at -1 so that the final check fails if the callback never ran.
    int ticksWhileOpen = -1;
    // MsgBox blocks, so the callback is queued beforehand and runs once the box's own event loop
    // is turning. Its wait goes on handling events, which lets the ticks arrive while the box is
    // open.
    QTimer::singleShot(0, [&] {
        // A loaded machine may run the timer late: wait for the ticks, not for a fixed time.
        (void)QTest::qWaitFor([&] { return ticks >= 3; }, 5000);
        ticksWhileOpen = ticks;
        if (QWidget* box = QApplication::activeModalWidget()) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(mb, nullptr);
            EXPECT_EQ(mb->windowTitle().toStdString(), "信息提示");
            EXPECT_EQ(mb->text().toStdString(), "确实要退出该系统吗？");
            for (QAbstractButton* b : mb->buttons())
                if (b->text() == QStringLiteral("取消")) b->click();
        }
    });
    const int answer = forms::MsgBox("确实要退出该系统吗？", forms::vbOKCancel + forms::vbQuestion, "信息提示");
    EXPECT_EQ(answer, forms::vbCancel);
    EXPECT_GE(ticksWhileOpen, 3);
}

TEST(TimerTest, KeepsTickingWhileAScriptedQuestionIsOpen) {
    forms::Timer Timer2(20, true);
    int ticks = 0;
    Timer2.Tick = [&] { ++ticks; };
    testsupport::ScriptedInteraction script;
    // The wait runs while the question is open, and only then is it answered with 3. The ticks
    // counted therefore do not depend on how fast the script answers.
    script.expectInputBox("请输入数量：", "3").during([&] { (void)QTest::qWaitFor([&] { return ticks >= 2; }, 2000); });
    EXPECT_EQ(forms::InputBox("请输入数量：", "信息提示"), "3");
    EXPECT_GE(ticks, 2);
}

TEST(UnitsTest, FifteenTwipsAPixel) {
    EXPECT_EQ(forms::px(1200), 80);
    EXPECT_EQ(forms::px(375), 25);
    EXPECT_EQ(forms::px(255), 17);
    EXPECT_EQ(forms::twips(80), 1200);
    forms::CommandButton b("<<");
    // Move takes twips: 1440 / 15 = 96, 6120 / 15 = 408, 375 / 15 = 25 and 255 / 15 = 17.
    b.Move(1440, 6120, 375, 255);
    EXPECT_EQ(b.geometry(), QRect(96, 408, 25, 17));
}

TEST(BusyCursorTest, ShowsTheHourglassForItsScope) {
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    {
        forms::BusyCursor busy;
        EXPECT_EQ(forms::mousePointer(), forms::vbHourglass);
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
    // A null override cursor shows that the scope took back exactly what it had set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

TEST(RecordNavigatorTest, ThePositionBoxShowsSevenDigitCountsWhole) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    forms::TextBox box;
    forms::ControlArray<forms::CommandButton> buttons{"<<", "<", ">", ">>"};
    layout->addWidget(new forms::RecordNavigator(box, buttons));
    layout->addStretch(1);
    window.show();
    // Two texts of full seven-digit counts, one with zeros in front, and a short one at the end.
    for (const char* text : {"1234567/1234567", "9999999/9999999", "0000000/1000000", "1/1"}) {
        box.setText(text);
        EXPECT_EQ(testsupport::cutOffControls(window), std::vector<std::string>{}) << text;
    }
    // Checked while the box holds 1/1, the text that needs the least room; the design width is
    // 1335 / 15 = 89 pixels.
    EXPECT_GE(box.width(), forms::px(1335));  // never narrower than its design
}
