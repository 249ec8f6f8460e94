#pragma once
// The report preview engine: one window design (ReportPreview) that pages a
// shared recordset, draws one page in millimetres on its canvas Picture2
// (printA) and prints a range of pages (printB), in three layouts
// (CustomerLayout, PortraitLayout, ListLayout). Every report form of the
// system is a small class on it that states its values.
//
// ============================================================================
// Writing a report form: a short guide
// ============================================================================
//
// A report form is a class named as the form, derived from the layout it
// uses. Its constructor hands the layout a ReportSpec: the layout's defaults
// (CustomerLayout::defaults(), PortraitLayout::defaults(),
// ListLayout::defaults() or ListLayout::portraitDefaults()) with the form's
// own values filled in. Nothing else is written: no printA, no printB, no
// handler, unless the form really differs (then it overrides one of the
// hooks at the end of ReportPreview).
//
//     // reports/forms/print_rs2.h
//     class print_rs2 : public reports::ListLayout {
//     public:
//         print_rs2();
//     };
//
//     // reports/forms/print_rs2.cpp
//     using namespace reports;
//     static ReportSpec values() {
//         ReportSpec s = ListLayout::defaults();
//         s.caption = "打印已销售产品统计";
//         s.source = &buyRs;                              // the shared variable, read at each use
//         s.title = literal("已 销 售 产 品 统 计");       // or fromGlobal(reportTitle), join({...})
//         s.titleOffset = 115;                            // titleOffsetPrinted follows unless set
//         s.tableY = 25;                                  // with s.tableTop = TableTop::Fixed, base 0
//         s.header.items = {                              // label + value, X offset, font slot
//             {"时间：", join({fromControl("statisticFm2", "Text2"), literal("/"),
//                              fromControl("statisticFm2", "Text3")}), 0},
//             {"营业额：", fromControl("statisticFm2", "Label5"), 70},
//         };
//         s.columns = {{"产品编号", "产品编号"}, {"品名", "品名", 20}, {"规格", "规格", 62}, ...};
//         s.firstCellX = 1;                               // box 1's cells (its heading is at +1)
//         s.comboEntries = {"产品编号方框", "品名方框", ...};  // one per box whose right bar moves
//         s.moveNeedsRows = false;                        // the form's own guards
//         return s;
//     }
//     print_rs2::print_rs2() : ListLayout("print_rs2", values()) {}
//
//     // reports/forms/engine_reports.cpp
//     forms::registerForm<print_rs2>("print_rs2");
//
// A column's field "" is a box that is always empty; a column's edge is
// boxEdge[k] (the X of the bar in front of box k, from tableX); the bar moves
// with boxAdjust[k - 1] and the box's text stands 2 mm right of it.
//
// Header values are read at every drawing and every printed page:
//   fromControl(form, control)  a control of another window through
//                               app::controlText (a window not loaded gives "")
//   fromGlobal(g)               a global text, variant (its text) or number
//   literal(text), join({...})  fixed texts and concatenations
//   [] { return ...; }          anything else (a Text is a std::function)
//
// What stays the same in every form (the engine's rules): rows per page
// within 1..32767, a change of rows per page shows page 1; the page box at
// load shows the page drawn; after printing the preview is back on the page
// it showed; a print error aborts the job, restores the pointer and is
// reported; rows that run out leave the current row on the last row drawn;
// charWidth is the whole millimetres of "宽" in the canvas's default font.
// Where forms differ, their values say so (by default: every load sets each
// font slot whole, "减" at one row per page does nothing, the canvas footer is
// centred on the text it prints, a load over a closed source reports the
// error and opens no report): the fonts at a later opening
// (loadKeepsFontEffects), the refusal of "减" at one row per page
// (rowsRefusalReported), the measure of the canvas footer
// (footerMeasuredWithoutLastBlank), a closed source opening at page 0
// (closedSourceLoadsEmpty).
//
// Tests install a recording printer with setPrinterProvider and drive the
// controls (Command4[2].click(), menuItem("tName2")->trigger(), ...).
// ============================================================================
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/draw/printer.h"
#include "platform/draw/screen_canvas.h"
#include "platform/forms/forms.h"

class QAction;
class QMenu;
class QMenuBar;

namespace reports {

// ---- Values read at drawing time ----
using Text = std::function<std::string()>;
Text literal(std::string text);
// A control of another window, read through app::controlText; "" while that
// window is not loaded (it is never loaded by the read).
Text fromControl(std::string formName, std::string controlName);
Text fromGlobal(const std::string& global);
Text fromGlobal(const vb::Variant& global);  // its text: Null and Empty give ""
Text fromGlobal(const double& global);       // plain number text
Text join(std::vector<Text> parts);

// ---- One font setting of a report form ----
// Fields in the order the forms keep them; a field never set reads as no,
// or 0 (black) for the colour.
struct FontSlot {
    bool FontBold = false;
    bool FontItalic = false;
    std::string FontName;
    double FontSize = 0;
    bool FontStrikethru = false;
    bool FontUnderline = false;
    forms::Color Color = 0;
    bool operator==(const FontSlot&) const = default;
};
// Slot numbers (1-based, as the forms count them).
enum : int { kTitleFont = 1, kFieldNameFont = 2, kContentFont = 3, kHeaderFont = 4, kSpareFont = 5 };

// ---- What a form states ----
struct HeaderItem {
    std::string label;        // printed before the value ("时间：")
    Text value;               // read at every drawing; none prints the label alone
    double offset = 0;        // mm added to the item's own X
    int fontSlot = kHeaderFont;
    int printedFontSlot = 0;  // the slot on paper (0: as on the canvas)
};

struct HeaderLine {
    enum class Placement {
        Fixed,      // item k at (X[k] + offset, Y[k] + yBase): one line, or items of their own
        BelowTitle  // Y = the line after the title + Y[k] (no fixed base)
    };
    std::vector<HeaderItem> items;  // none: no header line, no option and no font item for it
    Placement placement = Placement::Fixed;
    double yBase = 0;                       // CustomerLayout: 17 (the line at headerY + 17)
    double xAtLoad = 20, yAtLoad = 10;      // every item's X and Y when the form loads
};

struct SubTitle {
    Text text;                     // none: no sub-title
    double offset = 0;             // mm added to subTitleX
    double xAtLoad = 0, yAtLoad = 0;
    int fontSlot = kHeaderFont;
};

struct Column {
    std::string heading;
    std::string field;  // "" = a box that always stays empty
    double edge = 0;    // boxEdge: X of the bar in front of the box, from tableX (boxes 2 on)
    std::string printedHeading = {};  // the heading on paper ("": as on the canvas)
};

enum class TableTop {
    Fixed,        // tableTopBase + tableY
    BelowTitle,   // the line after the title + tableY
    BelowHeader   // the line after the header line + tableY
};

// What the move buttons move; the form's option buttons in order (Option1...).
enum class MoveTarget { Table, Title, SubTitle, Header };
struct MoveOption {
    MoveTarget target;
    std::string caption;
};

// A font menu item of "字体选择": its name, caption and slot (dialog k = slot k).
struct FontMenuItem {
    std::string name;
    std::string caption;
    int slot;
};

enum class Orientation { Landscape, Portrait };
enum class PagingStyle {
    Load,       // paging set up once, when the window loads
    Activation  // set up (with the default title) each time the window is activated
};

struct ReportSpec {
    // window
    std::string caption;
    ado::RecordsetPtr* source = nullptr;  // the shared variable, read at each use
    Orientation orientation = Orientation::Landscape;
    PagingStyle paging = PagingStyle::Load;
    bool hidesMainWindow = true;  // hides the main window once loaded; shown again at unload
    bool canvasPageSizeAtLoad = false;  // the load sizes the canvas to its page (else 297 × 200 mm)
    bool scrollBarsAlwaysShown = false; // both scroll bars shown whatever the canvas's size
    int canvasLeftTwips = 600;          // the canvas's left edge inside its viewport until scrolled
    // A source that is not open loads as one without rows (page 0, a blank
    // canvas) instead of refusing to open the report.
    bool closedSourceLoadsEmpty = false;

    // title
    Text title;                   // titleText at load (and at each activation, Activation style)
    bool titleAtActivation = true;  // Activation style: the title is set again at each activation
    double titleOffset = 115;     // X = titleX + titleOffset on the canvas
    double titleOffsetPrinted = -1;  // on paper (negative: as on the canvas)
    bool titleStepIsCharWidth = false;  // 左移/右移 move the title by charWidth mm, else 1 mm
    int titleXCharWidths = 1;     // titleX at load = charWidth × this
    double titleYAtLoad = 10;

    // header line and sub-title
    HeaderLine header;
    SubTitle subTitle;

    // table
    std::vector<Column> columns;
    double firstHeadingX = 1;     // box 1's heading, from tableX
    double firstCellX = 0;        // box 1's cells, from tableX
    double textGap = 2;           // a box's heading and cells stand this far right of its bar (boxes 2 on)
    double tableWidth = 250;
    TableTop tableTop = TableTop::Fixed;
    double tableTopBase = 32;
    double tableYAtLoad = 0;
    double tableXExtra = 15;      // tableX at load = charWidth + this

    // paging
    long defaultPageSize = 40;
    std::string rowsBoxName = "Text5";
    double footerX = 145;         // printed footers
    // The canvas footer " 第 n 页" is centred on " 第 n页", the text without
    // its blank before 页, so it stands half a blank right of the centre
    // (else centred on the text it prints).
    bool footerMeasuredWithoutLastBlank = false;
    // "减" at one row per page: the recordset's refusal of a page size of 0
    // reaches the command and is reported (else the press does nothing).
    bool rowsRefusalReported = false;

    // fonts
    // Each load sets a slot's name, size and bold only (not the bold of the
    // cells' slot): italic, strikethrough, underline, colour and the cells'
    // bold keep what a font dialog stored in them at an earlier opening in
    // the same run. Else every load sets every slot whole.
    bool loadKeepsFontEffects = false;

    // controls and menus
    std::vector<std::string> comboEntries;  // one per box whose right bar moves, in box order
    std::vector<MoveOption> moveOptions;    // empty: the layout's
    std::vector<FontMenuItem> fontMenu;     // empty: the layout's
    int fontSlots = 5;                      // 5 or 9
    std::string returnMenuName = "return";  // or "exit"; caption "返回"
    bool printerSetupMenu = false;          // pSetup "打印机设置" / pSetup2 "设置"
    int printerSetupDialog = 1;             // the CommonDialog (1..9) that pSetup2 shows

    // the form's own guards
    bool moveNeedsRows = true;             // the move buttons do nothing without rows
    bool moveRedrawsWithoutOption = false; // a move with no option chosen still redraws
    bool moveDownNeedsRows = false;        // "下移" alone does nothing without rows
    bool boxNeedsRows = true;              // 增宽/变窄 do nothing without rows
    bool rowsNeedRows = false;             // 记录数/页加 and 减 do nothing without rows
    bool testPrintNeedsSource = true;      // 打印测试 acts only on an open source with rows
    bool pagingErrorsSilent = false;       // an error while paging ends it without a message
    bool contentRedrawsOnCancel = true;    // 内容字符 redraws after a cancelled dialog
    std::string printErrorTitle = "提示信息";
    // The variable may be given a new recordset while the report is open (a
    // window beside it rebuilds its table): the first action on the new one
    // sets the paging up as the load does, then acts.
    bool repageReplacedSource = false;

    // Extra steps of "返回" (before the form unloads) and of the unload; a
    // form may instead override onReturn / onUnload.
    std::function<void()> atReturn;
    std::function<void()> atUnload;
};

// ---- The run ----
// Forgets what the report forms keep from one opening to the next within a
// run (the font effects of loadKeepsFontEffects): a new run starts with every
// slot plain and black. registerForms() calls it.
void startRun();

// ---- The printer the report forms print on ----
// The provider gives the printer of one print run, or nullptr where the
// machine has none (the forms then offer a PDF file). The default gives a
// draw::QtPrinter over the program's QPrinter (forms::printer()) when a
// printer is installed. Tests install a RecordingPrinter.
using PrinterProvider = std::function<std::shared_ptr<draw::Printer>()>;
void setPrinterProvider(PrinterProvider provider);  // nullptr restores the default
std::shared_ptr<draw::Printer> defaultPrinter();

// ---- The window ----
class ReportPreview : public forms::Form {
public:
    ReportPreview(std::string name, ReportSpec values);
    ~ReportPreview() override;

    // Draws page pageIndex on Picture2 (the callers clear it first).
    void printA();
    // Prints pages currentPage to lastPage on the printer.
    void printB();

    const ReportSpec& reportSpec() const { return spec_; }

    // ---- controls ----
    QWidget Toolbar1;
    std::array<forms::OptionButton, 4> options;  // Option1 ... Option4, as the form's move options
    forms::OptionButton& Option1 = options[0];
    forms::OptionButton& Option2 = options[1];
    forms::OptionButton& Option3 = options[2];
    forms::OptionButton& Option4 = options[3];
    forms::CommandButton Command5, Command6, Command7, Command11;  // 左移 右移 上移 下移
    forms::ComboBox Combo1;
    forms::CommandButton Command9, Command8;  // 增宽 变窄
    QWidget Picture1;                         // the viewport
    draw::ScreenCanvas Picture2;              // the page canvas
    forms::VScrollBar VScroll1;
    forms::HScrollBar HScroll1;
    QWidget Frame1;
    forms::ControlArray<forms::TextBox> Text1{3};  // end page, start page, page shown
    forms::ControlArray<forms::CommandButton> Command4{"<<", "<", ">", ">>"};
    forms::TextBox Text5;                           // rows per page (named by the form's values)
    forms::ControlArray<forms::CommandButton> Command10{"记录数/页加", "减"};
    forms::CommandButton Command3, Command2;        // 打印测试 打印
    std::array<forms::CommonDialog, 9> CommonDialog;  // CommonDialog1 = CommonDialog[0]

    forms::TextBox& rowsBox() { return Text5; }
    // A menu item by its name ("sTitle", "tName2", "return", "pSetup2", ...), or nullptr.
    QAction* menuItem(const std::string& name) const;

    // ---- form state (millimetres) ----
    std::string titleText;
    std::int16_t charWidth = 0;
    double tableX = 0, tableY = 0, tableWidth = 0;
    double titleX = 0, titleY = 0;
    std::array<double, 8> headerItemX{}, headerItemY{};  // the header items' own positions
    double subTitleX = 0, subTitleY = 0;
    std::array<double, 11> boxAdjust{};  // 1..10 used
    std::int16_t selectedBox = 1;
    std::array<FontSlot, 10> fonts{};    // 1..fontSlots used
    FontSlot& titleFont() { return fonts[kTitleFont]; }
    FontSlot& fieldNameFont() { return fonts[kFieldNameFont]; }
    FontSlot& contentFont() { return fonts[kContentFont]; }
    FontSlot& headerFont() { return fonts[kHeaderFont]; }
    FontSlot& spareFont() { return fonts[kSpareFont]; }
    // The CustomerLayout's one position of the whole header line.
    double headerX() const { return headerItemX[0]; }
    double headerY() const { return headerItemY[0]; }

    // Whether the no-drop pointer is on the form (during a print run).
    bool noDropPointer() const;

    // ---- the handlers (the controls and menus call them) ----
    void Command4_Click(int index);
    void Command10_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void move_Click(int direction);  // 0 左移, 1 右移, 2 上移, 3 下移
    void Combo1_Click();
    void Command9_Click();
    void Command8_Click();
    void font_Click(int slot);
    void tName2_Click();
    void pSetup2_Click();
    void return_Click();
    void HScroll1_Change();
    void VScroll1_Change();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    // At its first showing after a load the window with its frame takes the
    // design size, centred, once the frame is known.
    void showEvent(QShowEvent* e) override;

    // ---- overridable points ----
    // Before the page image is drawn on the canvas or a printed page (a form
    // that computes or hands over values at every drawing).
    virtual void beforePageImage(bool printed) { (void)printed; }
    // The text of box `column` (0-based) of the current row; the default is
    // the field's trimmed text, "" for a box without a field.
    virtual std::string cellText(ado::Recordset& rs, int column, int fieldIndex);
    // Extra steps of "返回" before the form unloads, and of the unload.
    virtual void onReturn() {
        if (spec_.atReturn) spec_.atReturn();
    }
    virtual void onUnload() {
        if (spec_.atUnload) spec_.atUnload();
    }

    // The source recordset (may be closed); nullptr when the variable holds none.
    ado::Recordset* source() const;
    bool sourceOpen() const;
    bool sourceHasRows() const;  // open and RecordCount > 0
    // The source to act on: raises the closed-object error when the
    // variable holds no recordset (a closed one raises at its first use).
    ado::Recordset& sourceRs() const;

private:
    bool placeAtShowing_ = false;
    struct PageImage {
        long drawn = 0;
        long pageSize = 0;
    };
    PageImage drawPageImage(draw::Canvas& canvas, bool printed);
    void applyFont(draw::Canvas& canvas, int slot) const;
    void setFontsAtLoad();
    void redraw();
    void setUpPaging();
    void repageIfReplaced();
    void showPageBoxes(long shownPage, long startPage);
    std::shared_ptr<draw::Printer> acquirePrinter();
    void buildWindow();
    void buildMenus(QMenuBar* bar);
    double pageWidthMm() const;
    double pageHeightMm() const;

    // The caller's row when the report opened. The preview pages the
    // caller's own recordset; as it closes that row is current again, so the
    // caller's grid, position box and next command go on from the row the
    // user chose, not from the last row drawn.
    struct CallerRow {
        enum class At { None, Row, BeforeFirst, AfterLast };
        std::weak_ptr<ado::Recordset> rs;
        At at = At::None;
        ado::Recordset::Bookmark mark = 0;
    };
    void keepCallerRow();
    void restoreCallerRow();

    ReportSpec spec_;
    CallerRow callerRow_;
    std::vector<MoveOption> moveOptions_;
    std::vector<FontMenuItem> fontMenu_;
    std::vector<std::pair<std::string, QAction*>> actions_;
    bool printing_ = false;
    std::weak_ptr<ado::Recordset> pagedSource_;  // the recordset the paging was set up on
};

// ---- The three layouts: what each fixes ----
// CustomerLayout: landscape customer rows, 40 a page, one position for the
// whole header line (Y = headerY + 17), five font slots, the title moving by
// 1 mm, printing errors in "提示信息".
class CustomerLayout : public ReportPreview {
public:
    static ReportSpec defaults();
    // The layout's font menu: 标题字符, 表头字符 (named per form), 字段名字符, 内容字符.
    static std::vector<FontMenuItem> fontMenu(std::string headerItemName);

protected:
    CustomerLayout(std::string name, ReportSpec values) : ReportPreview(std::move(name), std::move(values)) {}
};

// PortraitLayout: the portrait table 160 mm wide, 65 rows a page, printed
// footers at 98 mm, five font slots, the title moving by charWidth, "返回"
// named exit. A header line, where a form has one, lies as the customer
// layout's (items at headerX + offset, Y = headerY + 17) unless the form sets
// its placement, yBase and load positions.
class PortraitLayout : public ReportPreview {
public:
    static ReportSpec defaults();

protected:
    PortraitLayout(std::string name, ReportSpec values) : ReportPreview(std::move(name), std::move(values)) {}
};

// ListLayout: the landscape list of nine to eleven columns, 40 rows a page,
// header items each at its own place (moved together), nine font slots, the
// table top at tableY, silent paging errors.
class ListLayout : public ReportPreview {
public:
    static ReportSpec defaults();
    // The portrait list (a table 160 mm wide, 65 rows, footers at 98 mm).
    static ReportSpec portraitDefaults();

protected:
    ListLayout(std::string name, ReportSpec values) : ReportPreview(std::move(name), std::move(values)) {}
};

}  // namespace reports
