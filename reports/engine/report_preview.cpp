/*
 * Shows a table report from a recordset page by page on a canvas and prints the same pages to a
 * printer or a PDF file. Loading sets the positions and fonts, setUpPaging cuts the recordset into
 * pages, and one routine, drawPageImage, draws a page on whichever canvas it is given: printA
 * calls it for the preview, printB for paper. The handlers change a piece of state (page, rows per
 * page, offsets, fonts, title) and then redraw the whole page. The recordset's current row is part
 * of that state, because stepping between pages starts from it, so whatever moves the row has to
 * leave it on the page shown.
 */
#include "reports/engine/report_preview.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "app/data_window.h"
#include "app/errors.h"
#include "platform/forms/mdi_frame.h"
#include "platform/vb/variant.h"

namespace reports {

// ---- Values ----

Text literal(std::string text) {
    return [t = std::move(text)] { return t; };
}

// The control is looked up by name each time the text is asked for, so a report drawn again shows
// what the control holds at that moment.
Text fromControl(std::string formName, std::string controlName) {
    return [f = std::move(formName), c = std::move(controlName)] { return app::controlText(f, c); };
}

// The closure keeps a reference, not a copy: later changes of the variable show at the next
// drawing, and the variable must outlive the report. The same holds for the two overloads below; a
// temporary passed here would be gone before the first drawing.
Text fromGlobal(const std::string& global) {
    return [&global] { return global; };
}

Text fromGlobal(const vb::Variant& global) {
    return [&global] { return vb::textOf(global); };
}

Text fromGlobal(const double& global) {
    return [&global] { return vb::numText(global); };
}

// The parts are evaluated in order at each call, and an empty function among them adds nothing
// instead of being called.
Text join(std::vector<Text> parts) {
    return [p = std::move(parts)] {
        std::string out;
        for (const Text& t : p)
            if (t) out += t();
        return out;
    };
}

// ---- The printer ----

namespace {

// Holds no function until setPrinterProvider sets one; acquirePrinter then falls back on
// defaultPrinter.
PrinterProvider& provider() {
    static PrinterProvider p;
    return p;
}

// The font slots of each form as its font dialogs last left them in this run,
// by form name: the form's instance goes with each closing, its kept effects
// do not.
std::map<std::string, std::array<FontSlot, 10>, std::less<>>& keptFonts() {
    static std::map<std::string, std::array<FontSlot, 10>, std::less<>> kept;
    return kept;
}

constexpr long kMaxPageSize = 32767;
constexpr int kPagesPerJob = 1000;
// Sets how wide the page boxes are made, not how many pages a report may have.
constexpr int kPageDigits = 6;

// Page numbers are held as Variants. Empty and Null count as page 0 here, since CLng would raise
// an error on Null.
long pageNumber(const vb::Variant& v) {
    if (v.isEmpty() || v.isNull()) return 0;
    return long(vb::CLng(v));
}

std::string pageText(long page) { return "第 " + std::to_string(page) + " 页"; }
std::string footerText(long page) { return " 第 " + std::to_string(page) + " 页"; }
// Serves for measuring in printA; the text printed there is footerText, which is one blank longer.
std::string footerWithoutLastBlank(long page) { return " 第 " + std::to_string(page) + "页"; }

// A row of controls at their design places: each control at its design X, or
// right after the one before where that one is wider than designed. The
// controls have fixed widths, except the one with a minimum width (the box
// list), which takes that.
class DesignRow {
public:
    // The row's layout must have no margins and no spacing of its own, or end_ would no longer
    // match the real right edge of the last control.
    explicit DesignRow(QHBoxLayout& row) : row_(row) {}
    void place(QWidget& w, int xTwips) {
        // The gap is what is missing between the end of the last control and the design place.
        // With an option 1095 twips wide at 0 and the next designed at 1080, the gap is not
        // positive, so the second one simply follows the first.
        const int gap = forms::px(xTwips) - end_;
        if (gap > 0) {
            row_.addSpacing(gap);
            end_ += gap;
        }
        row_.addWidget(&w);
        // A fixed width is also the minimum width, so this counts both kinds of control. It also
        // means that a control needs its width before it is placed.
        end_ += w.minimumWidth();
    }

private:
    QHBoxLayout& row_;
    int end_ = 0;
};

vb::VbError objectClosed() { return vb::VbError(vb::err::ObjectClosed, "对象关闭时，不允许操作。"); }

// The form's own pointer while it prints: the no-drop shape, back to the
// normal one however the run ends.
class NoDropPointer {
public:
    // The widget is held by a QPointer, which turns null when the widget is destroyed, so a form
    // that goes away during the run is not touched by the destructor.
    explicit NoDropPointer(QWidget& w) : w_(&w) { w_->setCursor(Qt::ForbiddenCursor); }
    ~NoDropPointer() {
        if (w_) w_->unsetCursor();
    }
    // A copy would reset the pointer shape at its own end, while the run is still going on.
    NoDropPointer(const NoDropPointer&) = delete;
    NoDropPointer& operator=(const NoDropPointer&) = delete;

private:
    QPointer<QWidget> w_;
};

}  // namespace

// An empty function brings back the default printer.
void setPrinterProvider(PrinterProvider p) { provider() = std::move(p); }

// Forgets the font effects kept by form name, so the next opening of each report starts from its
// load fonts alone.
void startRun() { keptFonts().clear(); }

// A null result means that there is no printer, on which acquirePrinter offers a PDF file instead.
std::shared_ptr<draw::Printer> defaultPrinter() {
    if (!draw::QtPrinter::printerAvailable()) return nullptr;
    return std::make_shared<draw::QtPrinter>(forms::printer());
}

// ---- The window ----

ReportPreview::ReportPreview(std::string name, ReportSpec values)
    : Form(std::move(name), forms::FormKind::TopLevel), spec_(std::move(values)) {
    // A negative printed offset stands for "same as on the screen"; 0 is a real offset and is
    // kept.
    if (spec_.titleOffsetPrinted < 0) spec_.titleOffsetPrinted = spec_.titleOffset;
    // The order of this list is the order of the option buttons: move_Click takes entry i for
    // options[i]. Without a list from the spec, the sub-title and the header get an option only
    // where the report has them.
    moveOptions_ = spec_.moveOptions;
    if (moveOptions_.empty()) {
        moveOptions_ = {{MoveTarget::Table, "表位移"}, {MoveTarget::Title, "标题位移"}};
        if (spec_.subTitle.text) moveOptions_.push_back({MoveTarget::SubTitle, "副标题位移"});
        if (!spec_.header.items.empty()) moveOptions_.push_back({MoveTarget::Header, "表头位移"});
    }
    fontMenu_ = spec_.fontMenu;
    if (fontMenu_.empty()) {
        fontMenu_.push_back({"sTitle", "标题字符", kTitleFont});
        if (!spec_.header.items.empty()) fontMenu_.push_back({"time_font", "表头字符", kHeaderFont});
        fontMenu_.push_back({"nField", "字段名字符", kFieldNameFont});
        fontMenu_.push_back({"wContent", "内容字符", kContentFont});
    }
    setCaption(spec_.caption);
    setDesignSize(12000, 9000);
    setHidesMainWindow(spec_.hidesMainWindow);
    // Comes last because the option buttons and the font menu are built from moveOptions_ and
    // fontMenu_, which must be settled by then.
    buildWindow();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildWindow() {
    using namespace forms;
    auto* bar = new QMenuBar(this);
    buildMenus(bar);

    // The strip of move and box controls.
    auto* top = new QHBoxLayout(&Toolbar1);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    DesignRow topRow(*top);
    const int optionX[] = {0, 1080, 2280};
    const int optionWidth[] = {1095, 1095, 1215};
    // Each move gets an option button; buttons left over are hidden. A fourth move has no design
    // place of its own: it takes the last width (1215) and X 0, which leaves no gap and puts it
    // right after the third.
    for (size_t i = 0; i < options.size(); ++i) {
        if (i < moveOptions_.size()) {
            options[i].setCaption(moveOptions_[i].caption);
            const size_t d = std::min(i, std::size(optionX) - 1);
            options[i].setFixedWidth(std::max(px(optionWidth[d]), options[i].sizeHint().width()));
            topRow.place(options[i], i < std::size(optionX) ? optionX[i] : 0);
        } else {
            options[i].setParent(&Toolbar1);
            options[i].hide();
        }
    }
    const char* moves[] = {"左移", "右移", "上移", "下移"};
    CommandButton* moveButtons[] = {&Command5, &Command6, &Command7, &Command11};
    // The index passed on is the direction move_Click decodes: 0 left, 1 right, 2 up, 3 down.
    for (int i = 0; i < 4; ++i) {
        moveButtons[i]->setCaption(moves[i]);
        moveButtons[i]->setWidthForCaption(px(735));
        topRow.place(*moveButtons[i], 3720 + 720 * i);
        moveButtons[i]->Click = [this, i] { move_Click(i); };
    }
    Combo1.setText("方框宽窄调整");
    Combo1.setMinimumWidth(px(1815));
    topRow.place(Combo1, 7920);
    Command9.setCaption("增宽");
    Command8.setCaption("变窄");
    Command9.setWidthForCaption(px(735));
    Command8.setWidthForCaption(px(615));
    topRow.place(Command9, 9720);
    topRow.place(Command8, 10440);
    top->addStretch(1);
    Combo1.Click = [this] { Combo1_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    Command8.Click = [this] { Command8_Click(); };

    // The viewport with the page canvas and its scroll bars; the canvas keeps
    // the exact place it is scrolled to.
    Picture1.setMinimumSize(px(11655), px(6495));
    Picture2.setParent(&Picture1);
    Picture2.move(px(spec_.canvasLeftTwips), 0);
    auto* view = new QGridLayout;
    view->setSpacing(0);
    view->addWidget(&Picture1, 0, 0);
    view->addWidget(&VScroll1, 0, 1);
    view->addWidget(&HScroll1, 1, 0);
    VScroll1.Change = [this] { VScroll1_Change(); };
    HScroll1.Change = [this] { HScroll1_Change(); };

    // The strip of page and print controls.
    auto* bottom = new QHBoxLayout(&Frame1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    DesignRow bottomRow(*bottom);
    // The page boxes show their texts whole up to kPageDigits digits.
    const QString pages = forms::widestDigits(Text1[0].font(), kPageDigits);
    // In the order of Text1: 0 the end page, 1 the start page, 2 the page shown. In the third text
    // the 0 of "第 0 页" is replaced by six of the widest digits, so the box is measured for the
    // longest number it has to show.
    const QString widest[] = {forms::qs("终止页：") + pages, forms::qs("起始页：") + pages,
                              forms::qs(pageText(0)).replace(u'0', pages)};
    for (int i = 0; i < 3; ++i) {
        Text1[i].setFixedWidth(std::max(px(1335), Text1[i].widthToShow(widest[i])));
        bottomRow.place(Text1[i], 1320 * i);
    }
    for (int i = 0; i < 4; ++i) {
        Command4[i].setWidthForCaption(px(375));
        bottomRow.place(Command4[i], 3960 + 360 * i);
    }
    Text5.setObjectName(qs(spec_.rowsBoxName));
    // Rows per page go up to 32767.
    Text5.setFixedWidth(std::max(px(615), Text5.widthToShow(QStringLiteral("32767"))));
    bottomRow.place(Text5, 5520);
    Command10[0].setWidthForCaption(px(1335));
    Command10[1].setWidthForCaption(px(495));
    bottomRow.place(Command10[0], 6120);
    bottomRow.place(Command10[1], 7440);
    Command3.setCaption("打印测试");
    Command2.setCaption("打印");
    Command3.setWidthForCaption(px(1095));
    Command2.setWidthForCaption(px(975));
    bottomRow.place(Command3, 8880);
    bottomRow.place(Command2, 9960);
    bottom->addStretch(1);
    // The index of the button tells the step: 0 first page, 1 previous, 2 next, 3 last.
    Command4.on(&CommandButton::Click, [this](int i) { Command4_Click(i); });
    // Button 0 adds a row to each page, button 1 takes one away.
    Command10.on(&CommandButton::Click, [this](int i) { Command10_Click(i); });
    Command3.Click = [this] { Command3_Click(); };
    Command2.Click = [this] { Command2_Click(); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->setMenuBar(bar);
    root->addWidget(&Toolbar1);
    root->addLayout(view, 1);
    root->addWidget(&Frame1);
}

void ReportPreview::buildMenus(QMenuBar* bar) {
    // Gives the action its name, files it for menuItem and runs the handler through forms::guard.
    // With the form as the connection's context, the handler is cut off when the form is
    // destroyed.
    auto wire = [this](QAction* a, const std::string& name, std::function<void()> f) {
        a->setObjectName(forms::qs(name));
        actions_.emplace_back(name, a);
        QObject::connect(a, &QAction::triggered, this, [f = std::move(f)] { forms::guard(f); });
    };
    QMenu* wSelect = bar->addMenu(forms::qs("字体选择"));
    wSelect->menuAction()->setObjectName("wSelect");
    actions_.emplace_back("wSelect", wSelect->menuAction());
    for (const FontMenuItem& item : fontMenu_) {
        const int slot = item.slot;
        wire(wSelect->addAction(forms::qs(item.caption)), item.name, [this, slot] { font_Click(slot); });
    }
    QMenu* tName = bar->addMenu(forms::qs("输入标题"));
    actions_.emplace_back("tName", tName->menuAction());
    wire(tName->addAction(forms::qs("标题")), "tName2", [this] { tName2_Click(); });
    if (spec_.printerSetupMenu) {
        QMenu* pSetup = bar->addMenu(forms::qs("打印机设置"));
        actions_.emplace_back("pSetup", pSetup->menuAction());
        wire(pSetup->addAction(forms::qs("设置")), "pSetup2", [this] { pSetup2_Click(); });
    }
    wire(bar->addAction(forms::qs("返回")), spec_.returnMenuName, [this] { return_Click(); });
}

// Gives the first action filed under the name, or null when there is none, for example "pSetup" in
// a report without the printer set-up menu.
QAction* ReportPreview::menuItem(const std::string& name) const {
    for (const auto& [n, a] : actions_)
        if (n == name) return a;
    return nullptr;
}

bool ReportPreview::noDropPointer() const {
    // cursor() of a widget without its own pointer gives the one inherited from its parent, so the
    // attribute is tested first to make sure that the shape was set on this form.
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::ForbiddenCursor;
}

// ---- The source ----

ado::Recordset* ReportPreview::source() const {
    // The spec points to the owner's recordset pointer, not to a recordset. Reading through it at
    // each call means that a recordset put in its place is seen at once; repageIfReplaced relies
    // on this.
    if (!spec_.source || !*spec_.source) return nullptr;
    return spec_.source->get();
}

bool ReportPreview::sourceOpen() const {
    ado::Recordset* rs = source();
    return rs && rs->State() == ado::adStateOpen;
}

// False for a missing or closed source too, so callers can test it without risking an error from
// RecordCount.
bool ReportPreview::sourceHasRows() const { return sourceOpen() && source()->RecordCount() > 0; }

// For code that must report a missing source instead of passing over it. A closed recordset is
// still returned; the State is not looked at here.
ado::Recordset& ReportPreview::sourceRs() const {
    ado::Recordset* rs = source();
    if (!rs) throw objectClosed();
    return *rs;
}

// In millimetres. The two orientations are the same sheet turned, so width and height change
// places.
double ReportPreview::pageWidthMm() const { return spec_.orientation == Orientation::Landscape ? 288.09 : 203.7; }
double ReportPreview::pageHeightMm() const { return spec_.orientation == Orientation::Landscape ? 203.7 : 288.09; }

// ---- Loading ----

void ReportPreview::Form_Load() {
    forms::BusyCursor busy;
    // A source that is not open cannot be paged: the report does not open,
    // the error is shown here (the openers pass load errors over) and the
    // main window stays as it is.
    // Forms that load a closed source as an empty one open at page 0.
    if (!sourceOpen() && !spec_.closedSourceLoadsEmpty) {
        const vb::VbError closed = objectClosed();
        forms::MsgBox(closed.description(), forms::vbOKOnly, "信息提示");
        throw closed;
    }
    // Must come before the paging below: drawing a page moves the current row, and the caller's
    // place would be lost.
    keepCallerRow();
    // Leaves the final size to showEvent, as the window's frame can be measured only once it is
    // shown.
    placeAtShowing_ = true;
    // The canvas at its load size (the page size of its orientation from the
    // first drawing on), the box list and the scroll bars.
    if (spec_.canvasPageSizeAtLoad) Picture2.setSize(pageWidthMm(), pageHeightMm());
    else Picture2.setSize(297, 200);
    Combo1.Clear();
    for (const std::string& e : spec_.comboEntries) Combo1.AddItem(e);
    if (!spec_.comboEntries.empty()) Combo1.setText(spec_.comboEntries.front());
    // Boxes are counted from 1, as Combo1_Click sets them and boxAdjust is indexed.
    selectedBox = 1;
    // The viewport's smallest size in the canvas's millimetres, to be compared with the canvas: a
    // scroll bar is shown where the canvas is larger, or where the form shows its bars regardless.
    const double viewW = Picture1.minimumWidth() / Picture2.pxPerMm();
    const double viewH = Picture1.minimumHeight() / Picture2.pxPerMm();
    VScroll1.setVisible(spec_.scrollBarsAlwaysShown || viewH < Picture2.scaleHeight());
    HScroll1.setVisible(spec_.scrollBarsAlwaysShown || viewW < Picture2.scaleWidth());
    // Scroll values are millimetres and the canvas moves against them, so -20 shows 20 mm of room
    // before the page's edge. The upper end is the canvas size rounded: a landscape page of 288.09
    // by 203.7 gives 288 across and 204 down.
    VScroll1.setMin(-20);
    VScroll1.setMax(int(std::lround(Picture2.scaleHeight())));
    HScroll1.setMin(-20);
    HScroll1.setMax(int(std::lround(Picture2.scaleWidth())));
    VScroll1.setLargeChange(10);
    HScroll1.setLargeChange(10);
    VScroll1.setSmallChange(5);
    HScroll1.setSmallChange(5);

    // charWidth: the whole millimetres of "宽" in the canvas's own font,
    // before any report font is applied.
    Picture2.setFont(draw::FontSpec{});
    // The fraction is cut off, not rounded: 3.9 mm gives 3. The table's and the title's starting X
    // are both derived from this number, so it must be measured before they are set.
    charWidth = std::int16_t(std::floor(Picture2.textWidth(QStringLiteral("宽"))));

    // The form state at its load values.
    titleText = spec_.title ? spec_.title() : std::string();
    tableX = charWidth + spec_.tableXExtra;
    tableY = spec_.tableYAtLoad;
    tableWidth = spec_.tableWidth;
    titleX = double(charWidth) * spec_.titleXCharWidths;
    titleY = spec_.titleYAtLoad;
    // The header items share one starting place; what sets them apart on the line is the offset
    // each item adds when it is drawn.
    headerItemX.fill(spec_.header.xAtLoad);
    headerItemY.fill(spec_.header.yAtLoad);
    subTitleX = spec_.subTitle.xAtLoad;
    subTitleY = spec_.subTitle.yAtLoad;
    boxAdjust.fill(0);

    // Has to precede the first drawing, which takes its fonts from these slots.
    setFontsAtLoad();

    // Reports with the other paging style are paged and drawn by Form_Activate instead, at each
    // activation.
    if (spec_.paging == PagingStyle::Load) {
        setUpPaging();
        printA();
    }
}

void ReportPreview::showEvent(QShowEvent* e) {
    Form::showEvent(e);
    // A window shown maximized or minimized keeps the flag, so the placing waits for a later
    // showing at normal size.
    if (!placeAtShowing_ || isMaximized() || isMinimized()) return;
    placeAtShowing_ = false;
    // The design's size is the window's whole, its frame and title included,
    // so that the window lies whole on a screen of that size.
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    resize(QSize(forms::px(12000), forms::px(9000)) - frame);
    centreOnScreen();
}

void ReportPreview::setFontsAtLoad() {
    // Every slot afresh, or (in the forms whose loads set name, size and bold
    // only) from what the font dialogs left in it at an earlier opening.
    fonts.fill(FontSlot{});
    if (spec_.loadKeepsFontEffects) {
        auto kept = keptFonts().find(name());
        if (kept != keptFonts().end()) fonts = kept->second;
    }
    // Slots count from 1 and index fonts directly, while the dialogs count from 0: slot k belongs
    // to CommonDialog[k - 1]. Slots above fontSlots are left as they were filled before the loop.
    for (int k = 1; k <= spec_.fontSlots; ++k) {
        FontSlot& f = fonts[size_t(k)];
        FontSlot load;
        switch (k) {
        case kTitleFont: load = {true, false, "黑体", 20, false, false, 0}; break;
        case kFieldNameFont: load = {true, false, "黑体", 10, false, false, 0}; break;
        case kContentFont: load = {false, false, "宋体", 10, false, false, 0}; break;
        default: load = {true, false, "黑体", 12, false, false, 0}; break;
        }
        // Name and size go back to the load values, and bold too except for the content font.
        // Italic, underline, strikeout and colour stay: a content font left bold and red opens
        // again as 宋体 10, bold and red.
        if (spec_.loadKeepsFontEffects) {
            f.FontName = load.FontName;
            f.FontSize = load.FontSize;
            if (k != kContentFont) f.FontBold = load.FontBold;
        } else {
            f = load;
        }
        // The dialogs are new with every opening: the slot's name and size, no effects.
        CommonDialog[size_t(k - 1)] = forms::CommonDialog{};
        CommonDialog[size_t(k - 1)].FontName = f.FontName;
        CommonDialog[size_t(k - 1)].FontSize = f.FontSize;
    }
}

void ReportPreview::Form_Activate() {
    // An activation during a print run must not page again: setUpPaging sets pageIndex to 0, and
    // printB's loop is working with it.
    if (spec_.paging != PagingStyle::Activation || printing_) return;
    setUpPaging();
    if (spec_.titleAtActivation) titleText = spec_.title ? spec_.title() : std::string();
    redraw();
}

void ReportPreview::setUpPaging() {
    pageIndex = 0;
    // Remembers which recordset was paged, so that repageIfReplaced can tell when the owner has
    // put another one in its place.
    pagedSource_ = *spec_.source;
    // A source that is not open takes the branch for no rows only where the
    // form says so; elsewhere its first use raises.
    const bool rows = spec_.closedSourceLoadsEmpty ? sourceHasRows() : sourceRs().RecordCount() > 0;
    if (rows) {
        ado::Recordset& rs = *source();
        // The page size goes first because PageCount depends on it: 100 rows at 40 a page make 3
        // pages.
        rs.setPageSize(spec_.defaultPageSize);
        Text5.setText(std::to_string(spec_.defaultPageSize));
        currentPage = vb::Variant(std::int32_t(1));
        lastPage = vb::Variant(std::int32_t(rs.PageCount()));
        firstPage = 1;
        Text1[2].setText(pageText(1));
    } else {
        Text1[2].setText("第 0 页");
        currentPage = vb::Variant(std::int32_t(0));
        lastPage = vb::Variant(std::int32_t(0));
        firstPage = 0;
        Text5.setText("0");
    }
    Text1[0].setText("终止页：" + std::to_string(pageNumber(lastPage)));
    Text1[1].setText("起始页：" + std::to_string(pageNumber(currentPage)));
}

// The handlers that depend on the paging call this first, so a press never works with page numbers
// of a recordset that is gone. A new recordset starts again at its first page.
void ReportPreview::repageIfReplaced() {
    if (!spec_.repageReplacedSource || printing_ || !sourceOpen()) return;
    // Where the old recordset no longer exists, lock() gives null, which differs from the open
    // source as well.
    if (pagedSource_.lock() == *spec_.source) return;
    setUpPaging();
    redraw();
}

// Notes where the caller's recordset stands so that restoreCallerRow can put it back at unload. An
// open recordset without rows has no place to keep, and the restoring then does nothing.
void ReportPreview::keepCallerRow() {
    callerRow_ = CallerRow{};
    ado::RecordsetPtr rs = spec_.source ? *spec_.source : nullptr;
    if (!rs || rs->State() != ado::adStateOpen) return;
    callerRow_.rs = rs;
    if (rs->RecordCount() == 0) return;
    // Without a current row there is no bookmark to take, so the side on which the recordset has
    // run out is noted instead.
    if (rs->currentViewRow() >= 0) {
        callerRow_.at = CallerRow::At::Row;
        callerRow_.mark = rs->getBookmark();
    } else {
        callerRow_.at = rs->BOF() ? CallerRow::At::BeforeFirst : CallerRow::At::AfterLast;
    }
}

void ReportPreview::restoreCallerRow() {
    // The kept place is taken out as it is read, so a second call finds nothing and does not move
    // the recordset again.
    const CallerRow kept = std::exchange(callerRow_, CallerRow{});
    const ado::RecordsetPtr rs = kept.rs.lock();
    if (!rs || kept.at == CallerRow::At::None) return;
    try {
        if (rs->State() != ado::adStateOpen || rs->RecordCount() == 0) return;
        switch (kept.at) {
        case CallerRow::At::Row: rs->setBookmark(kept.mark); break;
        case CallerRow::At::BeforeFirst:
            // There is no direct way here to the place before the first row: it is reached by
            // stepping back from the first. The place after the last is reached in the same
            // manner.
            rs->MoveFirst();
            rs->MovePrevious();
            break;
        case CallerRow::At::AfterLast:
            rs->MoveLast();
            rs->MoveNext();
            break;
        case CallerRow::At::None: break;
        }
    } catch (const vb::VbError&) {
        // The row is gone (a window beside the report deleted it or filtered
        // it out): the recordset stays where the report left it.
    }
}

void ReportPreview::Form_Unload(int& cancel) {
    (void)cancel;
    onUnload();
    // The report shows the main window again however it closes (also a form
    // that did not hide it itself).
    forms::MdiFrame* frame = forms::mainFrame();
    // The comparison keeps a report that is itself the main frame from being shown again while it
    // closes.
    if (frame && static_cast<forms::Form*>(frame) != this && frame->isLoaded() && frame->isHidden()) frame->Show();
    restoreCallerRow();
}

// ---- Drawing ----

void ReportPreview::applyFont(draw::Canvas& canvas, int slot) const {
    // Slots run from 1 to 9 and entry 0 is not used; a number outside is drawn with the nearest
    // slot.
    const FontSlot& f = fonts[size_t(std::clamp(slot, 1, 9))];
    canvas.setFontName(forms::qs(f.FontName));
    canvas.setFontSize(f.FontSize);
    canvas.setFontBold(f.FontBold);
    canvas.setFontItalic(f.FontItalic);
    canvas.setFontStrikethru(f.FontStrikethru);
    canvas.setFontUnderline(f.FontUnderline);
    canvas.setForeColor(draw::fromVbColor(f.Color));
}

// A column without a field comes with index -1 and gives an empty text. Otherwise the value is
// read as trimmed text, so Null shows as an empty box.
std::string ReportPreview::cellText(ado::Recordset& rs, int column, int fieldIndex) {
    (void)column;
    if (fieldIndex < 0) return {};
    return vb::trimmedText(rs.Fields(fieldIndex).Value());
}

// Draws title, sub-title, header line, heading row and the rows of page pageIndex from top to
// bottom, each part leaving currentY where the next may start. The caller makes sure that the
// source is there, as it is used without a test. The result tells how many rows were drawn out of
// how many fit, from which printB sees the end of the data.
ReportPreview::PageImage ReportPreview::drawPageImage(draw::Canvas& c, bool printed) {
    ado::Recordset& rs = *source();
    beforePageImage(printed);
    // Title.
    c.setCurrentY(titleY);
    c.setCurrentX(titleX + (printed ? spec_.titleOffsetPrinted : spec_.titleOffset));
    applyFont(c, kTitleFont);
    c.print(forms::qs(titleText));
    const double belowTitle = c.currentY();
    // Sub-title.
    if (spec_.subTitle.text) {
        applyFont(c, spec_.subTitle.fontSlot);
        c.setCurrentX(subTitleX + spec_.subTitle.offset);
        c.setCurrentY(subTitleY);
        c.print(forms::qs(spec_.subTitle.text()));
    }
    // Header line.
    const auto& items = spec_.header.items;
    int appliedSlot = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const HeaderItem& item = items[k];
        // A printed slot of 0 means that paper uses the same font as the screen.
        const int slot = printed && item.printedFontSlot ? item.printedFontSlot : item.fontSlot;
        if (slot != appliedSlot) {
            applyFont(c, slot);
            appliedSlot = slot;
        }
        // Items beyond the stored places share the last one.
        const size_t pos = std::min(k, headerItemX.size() - 1);
        c.setCurrentX(headerItemX[pos] + item.offset);
        c.setCurrentY(spec_.header.placement == HeaderLine::Placement::BelowTitle
                          ? belowTitle + headerItemY[pos]
                          : headerItemY[pos] + spec_.header.yBase);
        // The second argument keeps the position on the same line. The last item leaves it out, so
        // currentY then lies below the header.
        c.print(forms::qs(item.label + (item.value ? item.value() : std::string())), k + 1 < items.size());
    }
    const double belowHeader = c.currentY();
    // Table top.
    double top = 0;
    // With a fixed top, the base and the movable tableY are added: the portrait layout starts with
    // 32 + 5 = 37 mm. The other two choices follow the title or the header, and move down when its
    // font grows.
    switch (spec_.tableTop) {
    case TableTop::Fixed: top = spec_.tableTopBase + tableY; break;
    case TableTop::BelowTitle: top = belowTitle + tableY; break;
    case TableTop::BelowHeader: top = belowHeader + tableY; break;
    }
    const double left = tableX, right = tableX + tableWidth;
    const QString bar = QStringLiteral("|");
    c.setCurrentY(top);
    c.setDrawWidth(1);
    c.line(left, top, right, top);
    // The bars of a line, and the X of each box's text.
    const int boxes = int(spec_.columns.size());
    // barX[k] is the bar between boxes k - 1 and k. An adjustment moves that one bar: adding 1 to
    // entry 1 makes the first box 1 mm wider and the second 1 mm narrower, while the other bars
    // stay. Boxes beyond the tenth bar share entry 10.
    std::vector<double> barX(size_t(std::max(boxes, 1)), left - 1);
    for (int k = 1; k < boxes; ++k)
        barX[size_t(k)] = left + spec_.columns[size_t(k)].edge + boxAdjust[size_t(std::min(k, 10))];
    // Prints one table line in the font applied last, so the bars and the line height follow that
    // font. Without texts just the bars are drawn. Every print but the last stays on the line; the
    // closing bar moves currentY to the next one.
    auto boxLine = [&](const std::vector<QString>* texts, double firstX) {
        c.setCurrentX(left - 1);
        c.print(bar, true);
        for (int k = 0; k < boxes; ++k) {
            if (k > 0) {
                c.setCurrentX(barX[size_t(k)]);
                c.print(bar, true);
            }
            if (texts) {
                const QString& t = (*texts)[size_t(k)];
                if (!t.isEmpty()) {
                    c.setCurrentX(k == 0 ? left + firstX : barX[size_t(k)] + spec_.textGap);
                    c.print(t, true);
                }
            }
        }
        c.setCurrentX(right - 1);
        c.print(bar);
    };
    // Heading row.
    applyFont(c, kFieldNameFont);
    std::vector<QString> texts;
    texts.resize(size_t(boxes));
    for (int k = 0; k < boxes; ++k) {
        const Column& col = spec_.columns[size_t(k)];
        texts[size_t(k)] = forms::qs(printed && !col.printedHeading.empty() ? col.printedHeading : col.heading);
    }
    boxLine(&texts, spec_.firstHeadingX);
    // Rows.
    PageImage img;
    const long n = rs.PageSize();
    const long count = rs.RecordCount();
    img.pageSize = n;
    // The field positions are looked up once per page rather than for each cell; -1 marks a column
    // without a field.
    std::vector<int> fieldIdx(size_t(boxes), -1);
    for (int k = 0; k < boxes; ++k) {
        const std::string& f = spec_.columns[size_t(k)].field;
        if (!f.empty()) fieldIdx[size_t(k)] = rs.Fields(f).index();  // a missing field raises
    }
    // Rows on the pages before this one. With 100 rows at 40 a page, pageIndex 2 gives 80: rows 81
    // to 100 are drawn, position 101 ends the loop, and drawn is 20.
    const long first = n * long(pageIndex);
    for (long i = 1; i <= n; ++i) {
        const long pos = first + i;
        if (pos > count) break;
        rs.setAbsolutePosition(pos);
        if (rs.EOF_()) break;
        for (int k = 0; k < boxes; ++k) texts[size_t(k)] = forms::qs(cellText(rs, k, fieldIdx[size_t(k)]));
        c.setDrawWidth(1);
        c.line(left, c.currentY(), right, c.currentY());
        applyFont(c, kContentFont);
        boxLine(&texts, spec_.firstCellX);
        ++img.drawn;
    }
    // Rows that run out leave the current row on the last row drawn (the
    // last row of the data on a page past its end).
    if (img.drawn == 0 && count > 0 && first >= count) rs.setAbsolutePosition(count);
    c.line(left, c.currentY(), right, c.currentY());
    // Fills the page with empty boxes up to its full number of rows, so the table keeps its
    // height; in the example above these are 20 lines.
    for (long j = img.drawn; j < n; ++j) {
        boxLine(nullptr, 0);
        c.line(left, c.currentY(), right, c.currentY());
    }
    return img;
}

void ReportPreview::printA() {
    // Sized even when there is nothing to draw, so a report without rows shows an empty page in
    // its orientation.
    Picture2.setSize(pageWidthMm(), pageHeightMm());
    if (!sourceHasRows()) return;
    drawPageImage(Picture2, false);
    Picture2.print();
    // Centred on the text it prints, or on that text without its blank before 页.
    const long page = pageNumber(currentPage);
    const QString footer = forms::qs(footerText(page));
    const QString measured =
        spec_.footerMeasuredWithoutLastBlank ? forms::qs(footerWithoutLastBlank(page)) : footer;
    // Half the canvas less half the text: on a page 203.7 wide, a text of 14 starts at 101.85 - 7
    // = 94.85.
    Picture2.setCurrentX(Picture2.scaleWidth() / 2 - Picture2.textWidth(measured) / 2);
    Picture2.print(footer);
}

// The canvas is cleared first because printA draws over whatever is there.
void ReportPreview::redraw() {
    Picture2.cls();
    printA();
}

std::shared_ptr<draw::Printer> ReportPreview::acquirePrinter() {
    // A provider that returns null leads to the PDF question below, just as a missing default
    // printer does. If that is declined or cancelled too, the result is null and printB prints
    // nothing.
    std::shared_ptr<draw::Printer> p = provider() ? provider()() : defaultPrinter();
    if (p) return p;
    // No printer: the same pages can go to a PDF file.
    if (forms::MsgBox("没有可用的打印机，是否打印到PDF文件？", forms::vbOKCancel + forms::vbQuestion, "提示信息") !=
        forms::vbOK)
        return nullptr;
    forms::CommonDialog save;
    save.Filter = "PDF文件|*.pdf";
    save.FilterIndex = 1;
    save.DefaultExt = "pdf";
    save.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly | forms::cdlOFNPathMustExist;
    save.ShowSave();
    if (save.cancelled() || save.FileName.empty()) return nullptr;
    return std::make_shared<draw::QtPrinter>(forms::qs(save.FileName));
}

// Prints from the page shown to lastPage through drawPageImage. It borrows pageIndex and the
// current row for the run and puts both back on the shown page afterwards, also after an error.
void ReportPreview::printB() {
    if (!sourceHasRows()) return;
    ado::Recordset& rs = *source();
    // An optional, so that the error branch can give the normal pointer back before its message
    // box opens.
    std::optional<NoDropPointer> pointer(std::in_place, *this);
    // Clears printing_ however the function is left; while it is set, activations and replaced
    // sources do not page again.
    struct Flag {
        bool& b;
        explicit Flag(bool& f) : b(f) { b = true; }
        ~Flag() { b = false; }
    } running(printing_);
    const long shown = pageNumber(currentPage);
    const long from = shown, to = pageNumber(lastPage);
    std::shared_ptr<draw::Printer> printer;
    try {
        printer = acquirePrinter();
        if (printer) {
            printer->setOrientation(spec_.orientation == Orientation::Landscape ? draw::Printer::Landscape
                                                                                : draw::Printer::Portrait);
            int sent = 0;
            bool ended = false;
            for (long page = from; page <= to; ++page) {
                printer->setCurrentX(0);
                printer->setCurrentY(0);
                // drawPageImage takes its page from here, counted from 0, while the page texts
                // count from 1.
                pageIndex = std::int32_t(page - 1);
                const PageImage img = drawPageImage(*printer, true);
                printer->print();
                printer->setCurrentX(spec_.footerX);
                // A full page may have more after it; a short one is the end of the data and
                // closes the job. With 100 rows at 40 a page, pages 1 and 2 are full and page 3,
                // with 20 rows, ends the run. If the last page is full, or just one full page is
                // asked for, the loop runs out and the job is closed after it.
                if (img.drawn == img.pageSize) {
                    printer->print(forms::qs(footerText(page)));
                    printer->newPage();
                    // A printer takes a long run in jobs of kPagesPerJob
                    // sheets; a file takes it whole.
                    if (printer->takesRunInJobs() && ++sent == kPagesPerJob) {
                        printer->endDoc();
                        sent = 0;
                    }
                    Text1[2].setText(pageText(rs.AbsolutePage()));
                } else {
                    printer->print(forms::qs(footerText(rs.PageCount())));
                    printer->endDoc();
                    ended = true;
                    break;
                }
            }
            if (!ended) printer->endDoc();
        }
    } catch (const std::exception& e) {
        // The job is abandoned, the pointer restored and the failure reported.
        if (printer) printer->abortDoc();
        pointer.reset();
        forms::MsgBox(app::describe(e), forms::vbOKOnly, spec_.printErrorTitle);
    }
    // The preview is back on the page it showed, so the next step goes on from there.
    pageIndex = std::int32_t(std::max<long>(shown - 1, 0));
    // The last row of the shown page, limited to the rows there are: page 3 at 40 a page gives
    // min(120, 100) = 100. Command4_Click reads the page from this row, so without it the next
    // step would start from the last page printed.
    if (shown > 0 && rs.State() == ado::adStateOpen && rs.RecordCount() > 0)
        rs.setAbsolutePosition(std::min(shown * rs.PageSize(), rs.RecordCount()));
    Text1[2].setText(pageText(shown));
}

// ---- Handlers ----

void ReportPreview::showPageBoxes(long shownPage, long startPage) {
    Text1[2].setText(pageText(shownPage));
    Text1[0].setText("终止页：" + std::to_string(pageNumber(lastPage)));
    Text1[1].setText("起始页：" + std::to_string(startPage));
}

// Steps from the page on which the recordset's current row lies, not from currentPage. This works
// because drawing leaves the current row on the last row of the page shown.
void ReportPreview::Command4_Click(int index) {
    repageIfReplaced();
    auto step = [&] {
        ado::Recordset& rs = sourceRs();
        if (rs.PageCount() == 0) return;
        const long ap = rs.AbsolutePage();
        // A recordset standing before its first row counts as on the first page, one after its
        // last row as on the last page. Other values below 1 count as the first page too.
        long cur = ap == ado::adPosBOF ? firstPage : ap == ado::adPosEOF ? pageNumber(lastPage) : ap;
        if (ap < 1 && ap != ado::adPosBOF && ap != ado::adPosEOF) cur = firstPage;
        const long last = pageNumber(lastPage);
        Text1[0].setText("终止页：" + std::to_string(last));
        Text1[1].setText("起始页：" + std::to_string(firstPage));
        // Steps stop at the ends: with pages 1 to 3, next on page 3 stays at 3 and previous on
        // page 1 stays at 1.
        switch (index) {
        case 0: cur = firstPage; break;
        case 1: cur = cur - 1 < firstPage ? firstPage : cur - 1; break;
        case 2: cur = cur + 1 >= last ? last : cur + 1; break;
        default: cur = last; break;
        }
        // Both are set before the drawing: redraw takes the rows from pageIndex and the footer
        // from currentPage, so they must name the same page.
        currentPage = vb::Variant(std::int32_t(cur));
        pageIndex = std::int32_t(cur - 1);
        redraw();
        Text1[2].setText(pageText(cur));
    };
    if (spec_.pagingErrorsSilent) {
        try {
            step();
        } catch (const std::exception&) {
            // The forms whose paging clears an error without a message: the
            // page state keeps what was set before the error.
        }
    } else {
        step();
    }
}

void ReportPreview::Command10_Click(int index) {
    repageIfReplaced();
    if (spec_.rowsNeedRows && !sourceHasRows()) return;
    ado::Recordset& rs = sourceRs();
    const long size = rs.PageSize() + (index == 0 ? 1 : -1);
    if (size > kMaxPageSize) return;
    // Below one row the recordset refuses the size; the forms that report
    // the refusal let it reach the command, the others ignore the press.
    if (size < 1 && !spec_.rowsRefusalReported) return;
    // A new size moves rows between pages, so the view returns to page 1 and the page count is
    // read afresh: 81 rows make 3 pages at 40 a page but 2 at 41.
    rs.setPageSize(size);
    currentPage = vb::Variant(std::int32_t(1));
    pageIndex = 0;
    lastPage = vb::Variant(std::int32_t(rs.PageCount()));
    showPageBoxes(1, 1);
    Text5.setText(std::to_string(size));
    redraw();
}

void ReportPreview::Command2_Click() {
    repageIfReplaced();
    if (!sourceHasRows()) return;
    printB();
}

// A test print is the normal run cut to one page: with lastPage set to the current page, printB's
// loop starts and ends on the same number.
void ReportPreview::Command3_Click() {
    repageIfReplaced();
    if (spec_.testPrintNeedsSource && !sourceHasRows()) return;
    savedLastPage = std::int32_t(pageNumber(lastPage));
    lastPage = currentPage;
    // Puts the real last page back even when printB is left by an error. A local struct can name
    // lastPage and savedLastPage without an object only because they are not ordinary members of
    // this window, so a wrong value would not end with it.
    struct Restore {
        ~Restore() { lastPage = vb::Variant(savedLastPage); }
    } restore;
    printB();
}

// Shifts the chosen part by one step and redraws. The offsets live in the form, so the preview and
// later prints both follow them until the form is loaded again.
void ReportPreview::move_Click(int direction) {
    repageIfReplaced();
    if ((spec_.moveNeedsRows || (direction == 3 && spec_.moveDownNeedsRows)) && !sourceHasRows()) return;
    const int dx = direction == 0 ? -1 : direction == 1 ? 1 : 0;
    const int dy = direction == 2 ? -1 : direction == 3 ? 1 : 0;
    bool chosen = false;
    // The first option set decides; any after it are not looked at.
    for (size_t i = 0; i < moveOptions_.size() && !chosen; ++i) {
        if (!options[i].Value()) continue;
        chosen = true;
        switch (moveOptions_[i].target) {
        case MoveTarget::Table:
            tableX += dx;
            tableY += dy;
            break;
        case MoveTarget::Title:
            // Across, a title may move by a whole character width instead of 1 mm; up and down the
            // step is 1.
            titleX += dx * (spec_.titleStepIsCharWidth ? double(charWidth) : 1.0);
            titleY += dy;
            break;
        case MoveTarget::SubTitle:
            subTitleX += dx;
            subTitleY += dy;
            break;
        case MoveTarget::Header:
            // The whole header line moves together, so the distances between its items stay.
            for (size_t k = 0; k < headerItemX.size(); ++k) {
                headerItemX[k] += dx;
                headerItemY[k] += dy;
            }
            break;
        }
    }
    if (!chosen && !spec_.moveRedrawsWithoutOption) return;
    redraw();
}

// The list counts from 0 and the boxes from 1. An index of -1 gives 0, which the two width buttons
// pass over.
void ReportPreview::Combo1_Click() { selectedBox = std::int16_t(Combo1.ListIndex() + 1); }

void ReportPreview::Command9_Click() {
    repageIfReplaced();
    if (spec_.boxNeedsRows && !sourceHasRows()) return;
    // Moves the bar to the right of the selected box by 1 mm; Command8_Click moves it back by the
    // same step. A number outside the box list changes nothing, but the page is still redrawn.
    if (selectedBox >= 1 && selectedBox <= int(spec_.comboEntries.size())) boxAdjust[size_t(selectedBox)] += 1;
    redraw();
}

void ReportPreview::Command8_Click() {
    repageIfReplaced();
    if (spec_.boxNeedsRows && !sourceHasRows()) return;
    if (selectedBox >= 1 && selectedBox <= int(spec_.comboEntries.size())) boxAdjust[size_t(selectedBox)] -= 1;
    redraw();
}

void ReportPreview::font_Click(int slot) {
    repageIfReplaced();
    forms::CommonDialog& dlg = CommonDialog[size_t(std::clamp(slot, 1, 9) - 1)];
    dlg.CancelError = true;
    dlg.Flags = forms::cdlCFBoth | forms::cdlCFEffects;  // 259
    try {
        dlg.ShowFont();
    } catch (const vb::VbError& e) {
        // A cancel leaves the slot as it was; any other error goes on to the caller.
        if (e.number() != forms::cdlCancel) throw;
        if (slot == kContentFont && spec_.contentRedrawsOnCancel) redraw();
        return;
    }
    FontSlot& f = fonts[size_t(slot)];
    f.FontName = dlg.FontName;
    f.FontSize = dlg.FontSize;
    f.FontBold = dlg.FontBold;
    f.FontItalic = dlg.FontItalic;
    f.FontStrikethru = dlg.FontStrikethru;
    f.FontUnderline = dlg.FontUnderline;
    f.Color = dlg.Color;
    // All slots are kept under the form's name, as the form's own fonts are filled afresh at its
    // next load.
    if (spec_.loadKeepsFontEffects) keptFonts()[name()] = fonts;
    redraw();
}

void ReportPreview::tName2_Click() {
    repageIfReplaced();
    // Whatever comes back replaces the title, so an empty answer leaves the report without one.
    // Forms that set the title at activation take it from the spec again the next time they are
    // activated.
    titleText = forms::InputBox("请输入标题：", "标题输入", "");
    redraw();
}

void ReportPreview::pSetup2_Click() {
    // The set-up edits the program's printer, on which printB prints.
    try {
        // The spec names the dialog by its number from 1, as the font slots do.
        forms::CommonDialog& dlg = CommonDialog[size_t(std::clamp(spec_.printerSetupDialog, 1, 9) - 1)];
        dlg.CancelError = true;
        dlg.Flags = forms::cdlPDPrintSetup;
        dlg.ShowPrinter();
    } catch (const std::exception&) {
        // A cancel or a failing dialog ends the set-up without a message:
        // nothing is read back from the dialog, so nothing has changed.
    }
}

void ReportPreview::return_Click() {
    // Runs while the form is still loaded, ahead of everything Form_Unload does.
    onReturn();
    Unload();
}

// The canvas moves against the scroll value, and its place on the other axis is kept: a value of
// 30 puts its left edge 30 mm outside the viewport.
void ReportPreview::HScroll1_Change() { Picture2.move(-Picture2.mmToPx(HScroll1.Value()), Picture2.y()); }

void ReportPreview::VScroll1_Change() { Picture2.move(Picture2.x(), -Picture2.mmToPx(VScroll1.Value())); }

// ---- Layouts ----

ReportSpec CustomerLayout::defaults() {
    // Base values for a landscape report. PortraitLayout starts from them as well, so a change
    // here reaches it wherever it does not set its own value.
    ReportSpec s;
    s.orientation = Orientation::Landscape;
    s.tableWidth = 250;
    s.defaultPageSize = 40;
    s.tableTop = TableTop::Fixed;
    s.tableTopBase = 32;
    s.header.placement = HeaderLine::Placement::Fixed;
    // Added to yAtLoad when the header is drawn: the line starts at 17 + 10 = 27 mm, above the
    // table's base of 32. Moving the header changes the second part alone.
    s.header.yBase = 17;
    s.header.xAtLoad = 20;
    s.header.yAtLoad = 10;
    // Only slots 1 to 5 get load fonts, so the font menu and the header items should stay within
    // them.
    s.fontSlots = 5;
    s.footerX = 145;
    s.titleOffset = 115;
    s.firstHeadingX = 1;
    s.firstCellX = 0;
    s.moveNeedsRows = true;
    s.boxNeedsRows = true;
    s.rowsNeedRows = false;
    s.printErrorTitle = "提示信息";
    return s;
}

std::vector<FontMenuItem> CustomerLayout::fontMenu(std::string headerItemName) {
    // The reports differ in the name of the header entry alone; captions and slots are the same
    // for each.
    return {{"sTitle", "标题字符", kTitleFont},
            {std::move(headerItemName), "表头字符", kHeaderFont},
            {"nField", "字段名字符", kFieldNameFont},
            {"wContent", "内容字符", kContentFont}};
}

ReportSpec PortraitLayout::defaults() {
    // Takes over the header places, the font slots and the tests for rows, and changes what the
    // narrower page needs: a table of 160 mm on a width of 203.7, with title and footer further
    // left and 65 rows instead of 40.
    ReportSpec s = CustomerLayout::defaults();
    s.orientation = Orientation::Portrait;
    s.tableWidth = 160;
    s.defaultPageSize = 65;
    s.footerX = 98;
    s.titleOffset = 55;
    s.titleStepIsCharWidth = true;
    s.tableYAtLoad = 5;
    s.firstHeadingX = 0;
    s.firstCellX = 0;
    s.returnMenuName = "exit";
    return s;
}

ReportSpec ListLayout::defaults() {
    ReportSpec s;
    s.orientation = Orientation::Landscape;
    s.tableWidth = 250;
    s.defaultPageSize = 40;
    s.tableTop = TableTop::Fixed;
    // With both bases at 0, the load values are the places themselves: the header at 20 mm and the
    // table at 25 mm from the top.
    s.tableTopBase = 0;
    s.tableYAtLoad = 25;
    s.header.placement = HeaderLine::Placement::Fixed;
    s.header.yBase = 0;
    s.header.xAtLoad = 20;
    s.header.yAtLoad = 20;
    s.fontSlots = 9;
    s.footerX = 145;
    s.titleOffset = 115;
    s.firstHeadingX = 1;
    s.firstCellX = 1;
    s.moveNeedsRows = false;
    // A press on a move button without a chosen option still redraws the page, though nothing has
    // moved.
    s.moveRedrawsWithoutOption = true;
    s.boxNeedsRows = true;
    s.rowsNeedRows = true;
    s.pagingErrorsSilent = true;
    s.contentRedrawsOnCancel = false;
    s.printErrorTitle = "信息提示";
    // Form_Load takes the scroll ranges from the canvas size, so here they fit the real page from
    // the start instead of the general 297 by 200.
    s.canvasPageSizeAtLoad = true;
    return s;
}

ReportSpec ListLayout::portraitDefaults() {
    // Changes only the sheet, the table width, the rows per page and the footer; the title offset
    // of 115 stays as in the landscape form unless the report sets its own.
    ReportSpec s = defaults();
    s.orientation = Orientation::Portrait;
    s.tableWidth = 160;
    s.defaultPageSize = 65;
    s.footerX = 98;
    return s;
}

}  // namespace reports
