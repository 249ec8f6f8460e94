#pragma once
// platform/forms: the Qt stand-in for the VB forms runtime. Include this one
// header in a form.
//
// ============================================================================
// Writing a form: a short guide
// ============================================================================
//
// One class per form, named as the form, with the controls under their design
// names as members, the handlers in VB's shape, and the public procedures the
// other windows call:
//
//     // stock/stockFm1.h
//     #include "platform/forms/forms.h"
//     class stockFm1 : public forms::Form {
//     public:
//         stockFm1();
//         void Fm_Activate_stockFm1();                       // public procedures
//         forms::TextBox Text1, Text2, Text3;
//         forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
//         forms::DataGrid DataGrid1;
//         forms::Label Label5, Label7;
//         forms::Frame Frame1;
//     protected:
//         void Form_Load() override;                         // load handling
//         void Form_Unload(int& cancel) override;            // set cancel = 1 to stay
//         void Form_Activate() override;                     // became the active window
//     private:
//         void Command1_Click(int index);
//         void DataGrid1_Click();
//         void DataGrid1_RowColChange();
//     };
//
//     // stock/stockFm1.cpp
//     stockFm1::stockFm1() : Form("stockFm1", forms::FormKind::Child) {   // the designer
//         setCaption("销售库存显示");
//         setDesignSize(11880, 8070);                        // twips; 15 twips a pixel
//         auto* grid = new QVBoxLayout(this);                 // Qt layouts place the controls
//         grid->addWidget(new forms::RecordNavigator(Text1, Command1));
//         grid->addWidget(&DataGrid1);
//         Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
//         DataGrid1.Click = [this] { DataGrid1_Click(); };
//         DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
//     }
//     void stockFm1::Command1_Click(int index) {
//         if (!productRs || productRs->State() != ado::adStateOpen) return;
//         if (productRs->RecordCount() == 0) { Text1.setText("0/0"); return; }
//         forms::moveRecord(*productRs, index);              // with the BOF/EOF fallback
//         Text1.setText(forms::positionText(*productRs));
//     }
//
// Registering and opening forms
//   - Each subsystem registers its forms once at start-up, so the main window
//     can open them by name without including them:
//         forms::registerForm<stockFm1>("stockFm1");
//   - forms::load<T>() / forms::load("name") give the loaded form, loading it
//     first (Form_Load runs); forms::find<T>() / forms::find("name") give it
//     only when it is loaded (never load a window as a side effect). Names are
//     compared exactly and case-sensitively.
//   - Show() loads when needed and shows; ShowModal() waits until the form is
//     hidden or unloaded; Hide() keeps it loaded; Unload() runs Form_Unload and
//     destroys the instance (later, so the handler that called it may finish):
//     form-level state starts afresh at the next load. Never delete a form.
//   - The main window is a forms::MdiFrame (forms::mainFrame()). A child form
//     (FormKind::Child) shows maximised in its MDI area: activeChildName(),
//     showChild(name), hideChild(name), maximizeChild(name), unloadChild(name).
//     The active child stays active while a dialog or another window has the
//     focus. BringToTop() puts a child above the others.
//   - Stand-alone windows: setHidesMainWindow(true) (purchase form, report
//     forms: the main window is hidden while they are shown and comes back when
//     they unload); setStayOnTop(true) (the order chooser); setFixedBorder(true).
//   - Top-level forms centre themselves on the screen after Form_Load.
//
// Controls (controls.h): each is the Qt widget it stands on, with VB's names.
//   TextBox (Text/setText, SelStart/SelLength, Locked, MaxLength; events Change
//     for typed and programmatic changes, KeyDown(keyCode, shift),
//     KeyPress(keyAscii), GotFocus, LostFocus, Click; setSelectAllOnFocus(true)
//     and setEnterMovesNext(true) where a window asks for them), TextArea (several
//     lines), Label (Caption), CommandButton (Click), OptionButton and CheckBox
//     (Value, Click), ComboBox (AddItem, List, ListIndex, Text; Click, Change),
//     ListBox (AddItem, List, ListIndex, Selected; ListBox(true) has tick boxes
//     and ItemCheck), Frame (disabling it disables what it holds), Panel (a
//     coloured container), UpDown (UpClick, DownClick), HScrollBar/VScrollBar
//     (Min, Max, SmallChange, LargeChange, Value; Change), Timer (Interval ms,
//     Enabled; Tick), RichTextBox (LoadFile, read-only), DataGrid (below).
//   - Every control: BackColor/ForeColor (forms::RGB(r, g, b), vbButtonFace,
//     vbWindowBackground), ToolTipText, SetFocus() (raises error 5 when it
//     cannot take the focus, as VB did), Index() inside a control array.
//   - Keys: in KeyPress set keyAscii = 0 to swallow the key (Enter is 13); in
//     KeyDown keyCode is VB's (vbKeyLeft 37 ...) and shift is vbShiftMask |
//     vbCtrlMask | vbAltMask. An Enter ring:
//         void f::Text3_KeyPress(int index, int& keyAscii) {
//             if (keyAscii == 13) { Text3[next(index)].SetFocus(); keyAscii = 0; }
//         }
//   - Control arrays: forms::ControlArray<forms::TextBox> Text3{17}; Text3[16];
//     Text3.on(&forms::TextBox::Change, [this](int i) { Text3_Change(i); });
//
// The data grid (data_grid.h)
//     DataGrid1.setDataSource(clientRs);          // Set DataGrid1.DataSource = clientRs
//     DataGrid1.hideColumn("流水号");              // after every binding
//     DataGrid1.Col();                            // current column, hidden ones counted
//     DataGrid1.setAllowUpdate(true);             // cell edits become pending batch edits
//   It follows the recordset's current row and moves it when the user picks a
//   row. Events: Click (before the row change of the same pick), RowColChange
//   (also when the program moves, filters, sorts, deletes or binds again),
//   AfterColEdit(column). The model reads only the cells on screen.
//
// Errors: every event handler runs through forms::guard(): a vb::VbError or
//   std::exception that reaches it is shown with its description in a message
//   box titled "信息提示" and ends that action, not the program. Use
//   forms::guard([&] { ... }) for any Qt connection you make yourself, and
//   vb::resumeNext for the original "errors ignored step by step".
//
// Dialogs (interaction.h): never a Qt dialog directly.
//     if (forms::MsgBox("确实要退出该系统吗？", forms::vbOKCancel + forms::vbQuestion, "信息提示") == forms::vbOK) ...
//     std::string no = forms::InputBox("请输入订单号：", "信息提示");   // "" on Cancel
//     forms::CommonDialog CommonDialog1;  ... CommonDialog1.ShowSave();   // Filter, FilterIndex,
//         // DefaultExt, Flags (cdlOFNOverwritePrompt ...), CancelError, FileName; ShowOpen,
//         // ShowFont (FontName, FontSize, FontBold ..., Color; Flags 259 for effects), ShowPrinter
//   Tests install testsupport::ScriptedInteraction (tests/support), which
//   answers from a script and fails the test on an unexpected question.
//
// Long work (long_work.h): control clicks run with the busy pointer;
//   forms::queueCommand(this, [..] { .. }) runs a menu's or toolbar's command
//   once the menu has closed; forms::WorkProgress says what a long wait does.
//
// Odds and ends (core.h, fonts.h): forms::px(twips), forms::place(w, l, t, w, h)
//   for exact geometry, forms::DoEvents(), forms::BusyCursor / setMousePointer
//   (vbHourglass), forms::appPath(), screenWidth()/screenHeight() in twips,
//   forms::End(), forms::font("黑体", 12, true) (黑体 and 宋体 map to the Noto CJK
//   fonts), forms::qs / forms::ss between std::string and QString.
// ============================================================================

#include "platform/forms/controls.h"
#include "platform/forms/core.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "platform/forms/long_work.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/forms/rich_text_box.h"
#if __has_include("platform/forms/bar_chart.h")
#include "platform/forms/bar_chart.h"
#endif

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>
