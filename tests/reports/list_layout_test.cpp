// The list layout on the sold-products statistics print_rs2 and the
// order-detail report showprint_rs22; printing without a printer; a load over
// a closed source; the main window while a report is open.
#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include "app/app.h"
#include "app/menu_commands.h"
#include "reports/forms/print_rs1.h"
#include "reports/forms/print_rs2.h"
#include "reports/forms/showprint_rs22.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/screen.h"

using namespace reporttest;

namespace {

// Drives two list previews over buyRs and checks their pages, their printed or PDF output and
// their effect on the main window. A test inserts purchase lines, reopens buyRs, opens the form
// and compares the recording with numbers that follow from the row count. A page of 40 rows has 41
// boxed lines with its heading, and a short last page is filled up with empty boxes, so its bar
// count is the same. The order report sets itself up when its window becomes active, so its
// fixture also activates windows. The last fixture starts the whole program to watch the main
// window.
class ListReportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // The statistics report takes its header from the controls of this form, so they must
        // exist before it opens. Text2 and Text3 become the period, and the four labels become
        // turnover, profit, quantity and number of customers.
        controlSource("statisticFm2", {{"Text2", "2004-1-5"},
                                       {"Text3", "2004-9-8"},
                                       {"Label5", "5230.5"},
                                       {"Label7", "812"},
                                       {"Label9", "77"},
                                       {"Label11", "12"}});
    }
    // n purchase lines of order O1 (product P1..Pn, 规格 with blanks around, 产地 Null).
    void lines(int n, const std::string& order = "O1") {
        // n must be at least 1, because the query yields its first row before testing the limit.
        // Values follow from i: row 2 has product P2, date 2004-03-03, quantity 2, total 5 and
        // paid amount 4.5.
        db.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) +
                ") INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 单价, 数量, 合计, 折扣, "
                "实付) SELECT " +
                sqlText(order) +
                ", 'C1', 'P' || i, '2004-03-0' || (i % 9 + 1), '品' || i, ' 大 ', NULL, '厂', 2.5, i, 2.5 * i, '90', "
                "2.25 * i FROM k");
        reopen_rs(buyRs, "Select * From buyList ");
    }
    print_rs2& report() { return open<print_rs2>("print_rs2"); }
};

// Counts the page objects in the raw file and returns -1 if it cannot be opened, so a missing file
// differs from one without pages. Latin-1 turns each byte into one character, which keeps binary
// parts from upsetting the search. The lookahead skips the /Pages tree node, which would otherwise
// add to the count.
int pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
}

TEST_F(ListReportTest, ThePageWithItsHeaderItemsAndTenColumns) {
    lines(45);
    print_rs2& r = report();
    EXPECT_EQ(r.Caption(), "打印已销售产品统计");
    EXPECT_EQ(r.Text5.Text(), "40");
    EXPECT_EQ(r.Combo1.List(6), "数量合方框");
    EXPECT_EQ(r.Combo1.List(8), "折价方框");
    const draw::Recording& rec = canvas(r);
    EXPECT_EQ(rec.textAt(20, 20)->text, "时间：2004-1-5/2004-9-8");
    EXPECT_EQ(rec.textAt(90, 20)->text, "营业额：5230.5");
    EXPECT_EQ(rec.textAt(140, 20)->text, "差额利润：812");
    EXPECT_EQ(rec.textAt(190, 20)->text, "销售量：77");
    EXPECT_EQ(rec.textAt(230, 20)->text, "客户数：12");
    EXPECT_EQ(rec.textAt(20, 20)->font, (draw::FontSpec{"黑体", 12, true}));
    const double tx = 18;
    EXPECT_NE(rec.findLine(tx, 25, tx + 250, 25), nullptr);
    EXPECT_EQ(rec.textAt(tx + 1, 25)->text, "产品编号");
    EXPECT_EQ(rec.textAt(tx + 218, 25)->text, "实付");
    // The first row lies one line height of the 10 point font below the heading, so its position
    // is computed from the font and not written as a number.
    const double row1 = 25 + draw::lineHeightMm({"黑体", 10});
    EXPECT_EQ(rec.textAt(tx + 1, row1)->text, "P1");
    EXPECT_EQ(rec.textAt(tx + 64, row1)->text, "大");  // trimmed
    EXPECT_EQ(rec.textAt(tx + 96, row1), nullptr);   // Null 产地: an empty box
    EXPECT_EQ(rec.textAt(tx + 184, row1)->text, "2.5");
    // Page 2: 5 rows, the bottom rule and 35 empty boxed rows, each with its rule.
    click(r.Command4[2]);
    const draw::Recording& p2 = canvas(r);
    EXPECT_EQ(countText(p2, "|"), 41 * 11);
    // The rules are the top one, one for each of the 5 rows, the bottom one and 35 for the empty
    // boxes, 42 in all.
    EXPECT_EQ(int(p2.lines().size()), 1 + 5 + 1 + 35);
    EXPECT_NE(p2.findText(" 第 2 页"), nullptr);
    // Drawing the short page leaves the cursor on the last record, 45, and not behind it.
    EXPECT_EQ(buyRs->AbsolutePosition(), 45);
}

// Command4 goes to the first, next and last page with indexes 0, 2 and 3, and stepping on from the
// last page changes nothing. Command10 adds a row per page with index 0 and takes one away with
// index 1.
TEST_F(ListReportTest, ThePageButtonsAndRowsPerPage) {
    lines(41);
    print_rs2& r = report();
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    click(r.Command4[0]);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    click(r.Command4[3]);
    click(r.Command10[0]);  // back to page 1 with 41 rows
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：1");
    EXPECT_EQ(r.Text5.Text(), "41");
    EXPECT_EQ(countText(canvas(r), "|"), 42 * 11);
    // From 41 rows, 40 clicks reach one row per page. The other 5 must have no effect, since a
    // page size of 0 could not be paged.
    for (int i = 0; i < 45; ++i) click(r.Command10[1]);
    EXPECT_EQ(buyRs->PageSize(), 1);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：41");
    // 左移 with no option redraws unchanged; with 表头位移 the five items move together.
    const int before = int(canvas(r).ops.size());
    // The marker is drawn on the canvas from outside the report, so a redraw wipes it out. Its
    // absence proves that the page was drawn again, and the equal number of operations that the
    // page came out the same.
    r.Picture2.print(QStringLiteral("marker"));
    click(r.Command5);
    EXPECT_EQ(canvas(r).findText("marker"), nullptr);
    EXPECT_EQ(int(canvas(r).ops.size()), before);
    r.Option3.setValue(true);
    click(r.Command7);
    click(r.Command6);
    EXPECT_EQ(canvas(r).textAt(21, 19)->text, "时间：2004-1-5/2004-9-8");
    EXPECT_EQ(canvas(r).textAt(231, 19)->text, "客户数：12");
    // A cancelled font dialog leaves the page alone in this layout.
    r.Picture2.print(QStringLiteral("marker"));
    script.expectFontCancel();
    trigger(r, "wContent");
    EXPECT_NE(canvas(r).findText("marker"), nullptr);
}

// Printing walks through all the pages, yet the preview must still show the page it started from.
// Sheet numbers run on across jobs, so sheet 4 is the first of the second job and carries page 2.
TEST_F(ListReportTest, PrintingARangeFromTheShownPage) {
    lines(95);
    print_rs2& r = report();
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{3});
    EXPECT_EQ(footerOf(1), " 第 1 页");
    EXPECT_EQ(footerOf(2), " 第 2 页");
    EXPECT_EQ(footerOf(3), " 第 3 页");
    EXPECT_EQ(countOnSheet(3, "|"), 41 * 11);  // 15 rows and 25 empty boxed rows
    EXPECT_DOUBLE_EQ(footerOpOf(2)->x1, 145);
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    click(r.Command2);  // pages 2 and 3 only
    EXPECT_EQ(printer->jobs(), (std::vector<int>{3, 2}));
    EXPECT_EQ(footerOf(4), " 第 2 页");
}

// 80 rows fill two pages exactly; rounding the page count up once too often would add an empty
// sheet.
TEST_F(ListReportTest, EightyRowsMakeTwoSheetsAndNoEmptyThird) {
    lines(80);
    print_rs2& r = report();
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{2});
    EXPECT_EQ(printer->sheetCount(), 2);
    EXPECT_EQ(countOnSheet(2, "|"), 41 * 11);
}

// One row past the full pages: 81 rows split into 40, 40 and 1. The view returns to page 1 before
// printing, because Command2 starts at the shown page.
TEST_F(ListReportTest, EightyOneRowsEndOnAThirdPageOfOneRow) {
    lines(81);
    print_rs2& r = report();
    click(r.Command4[3]);
    EXPECT_EQ(r.Text1[2].Text(), "第 3 页");
    EXPECT_NE(canvas(r).findText("P81"), nullptr);
    EXPECT_EQ(countText(canvas(r), "|"), 41 * 11);  // one row and 39 empty boxed rows
    EXPECT_EQ(int(canvas(r).lines().size()), 1 + 1 + 1 + 39);
    click(r.Command4[0]);
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{3});
    EXPECT_EQ(countOnSheet(3, "|"), 41 * 11);
    EXPECT_EQ(countOnSheet(3, "P81"), 1);
    EXPECT_EQ(footerOf(3), " 第 3 页");
}

// 40020 rows at 40 a page make 1000 full pages and one of 20 rows. A print job holds at most 1000
// sheets here, so page 1001 goes out as a second job with its numbering continued.
TEST_F(ListReportTest, AThousandAndOnePagesGoAsTwoJobs) {
    lines(40020);
    print_rs2& r = report();
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), (std::vector<int>{1000, 1}));
    EXPECT_EQ(footerOf(1001), " 第 1001 页");
    EXPECT_EQ(countOnSheet(1001, "|"), 41 * 11);  // 20 rows, 20 empty boxed rows
    EXPECT_EQ(countOnSheet(1001, "P40020"), 1);
}

// The test print fails on page 2 of 3. If lastPage did not come back as 3, the range printed
// afterwards would end on the wrong page.
TEST_F(ListReportTest, TestPrintFailureIsReportedNowAndLastPageComesBack) {
    lines(120);
    print_rs2& r = report();
    click(r.Command4[2]);
    printer->failOnSheet(1, "没有默认打印机");
    script.expectMsgBox("没有默认打印机").title("信息提示");
    click(r.Command3);
    EXPECT_EQ(vb::CLng(lastPage), 3);
    EXPECT_FALSE(r.noDropPointer());
    // Sheets count from 1, so 0 matches none and printing works again. The failed job is not in
    // the list, and the next sheet is sheet 1 again.
    printer->failOnSheet(0);
    click(r.Command2);  // from the shown page to the same last page
    EXPECT_EQ(printer->jobs(), std::vector<int>{2});
    EXPECT_EQ(footerOf(1), " 第 2 页");
}

// Buttons clicked on an empty report must neither raise an error nor change the page number, and
// nothing may reach the printer.
TEST_F(ListReportTest, AnEmptySourceShowsPageZeroAndNothingActs) {
    reopen_rs(buyRs, "Select * From buyList ");
    print_rs2& r = report();
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：0");
    EXPECT_EQ(r.Text5.Text(), "0");
    EXPECT_TRUE(canvas(r).ops.empty());
    click(r.Command4[2]);
    click(r.Command10[0]);
    click(r.Command2);
    click(r.Command3);
    click(r.Command9);
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_EQ(printer->sheetCount(), 0);
}

TEST_F(ListReportTest, WithoutAPrinterThePagesGoToAPdfFile) {
    lines(50);
    reports::setPrinterProvider([] { return std::shared_ptr<draw::Printer>(); });
    print_rs2& r = report();
    const std::string pdf = db.dir().string() + "/report.pdf";
    script.expectMsgBox("没有可用的打印机，是否打印到PDF文件？", forms::vbOK).title("提示信息");
    script.expectSaveFile(pdf);
    click(r.Command2);
    EXPECT_EQ(pdfPages(QString::fromStdString(pdf)), 2);
    // Entry 0 of the shown dialogs is the question and entry 1 the file dialog, so the filter is
    // read from the second.
    EXPECT_EQ(script.shown()[1].file.filter, "PDF文件|*.pdf");
    EXPECT_FALSE(r.noDropPointer());
    // Cancel prints nothing.
    script.expectMsgBox("没有可用的打印机，是否打印到PDF文件？", forms::vbCancel);
    click(r.Command3);
    // Cancelling the test print must also restore lastPage, which is 2 for 50 rows.
    EXPECT_EQ(vb::CLng(lastPage), 2);
}

// A printer gets such a run in jobs of 1000 sheets, but a PDF must stay one file. The neighbouring
// x-2.pdf is made beforehand to prove that no second part is written over it.
TEST_F(ListReportTest, ARunOfMoreThanAThousandPagesGoesWholeToTheOneFileChosen) {
    lines(1001);
    reports::setPrinterProvider([] { return std::shared_ptr<draw::Printer>(); });
    print_rs2& r = report();
    for (int i = 0; i < 39; ++i) click(r.Command10[1]);  // one row a page: 1001 pages
    ASSERT_EQ(r.Text1[0].Text(), "终止页：1001");
    const QString dir = QString::fromStdString(db.dir().string());
    const QString pdf = dir + "/x.pdf", beside = dir + "/x-2.pdf";
    {
        // The block closes the file when other goes out of scope, so its text is on disk before
        // the report prints and the file is read back.
        QFile other(beside);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("an earlier file");
    }
    script.expectMsgBox("没有可用的打印机，是否打印到PDF文件？", forms::vbOK).title("提示信息");
    script.expectSaveFile(pdf.toStdString());
    click(r.Command2);
    EXPECT_EQ(pdfPages(pdf), 1001);
    QFile other(beside);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("an earlier file"));
    EXPECT_FALSE(QFile::exists(dir + "/x-3.pdf"));
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
}

// On a screen of 800 x 600 and on one of 1024 x 768 the preview opens at its
// design's 800 x 600, centred, and every button, box and the page's scroll
// bars lie inside the screen and inside the window, their texts whole.
TEST_F(ListReportTest, ThePreviewOpensWholeAtItsDesignSizeCentred) {
    const std::optional<QSize> screenSize = testsupport::onEachScreen({{800, 600}, {1024, 768}});
    // Without a size there is nothing to compare, so the body ends here. With one, the assertion
    // below first confirms that the test really runs on a screen of that size.
    if (!screenSize) return;
    lines(45);
    print_rs2& r = report();
    const QRect screen = r.screen()->availableGeometry();
    ASSERT_EQ(screen.size(), *screenSize);
    const QRect frame = r.frameGeometry();
    EXPECT_EQ(frame.width(), 800);
    EXPECT_EQ(frame.height(), 600);
    // QRect::center() rounds to whole pixels, so two rectangles that are properly centred may
    // differ by 1.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.x();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.y();
    std::vector<QWidget*> controls{&r.VScroll1, &r.HScroll1, &r.Combo1, &r.Text5};
    for (QAbstractButton* b : r.findChildren<QAbstractButton*>()) controls.push_back(b);
    for (forms::TextBox& t : r.Text1) controls.push_back(&t);
    for (QWidget* c : controls) {
        // isVisibleTo asks whether the control would show once its window does, so only controls
        // hidden inside the report are skipped.
        if (!c->isVisibleTo(&r)) continue;
        // The position is turned into screen coordinates, because the available geometry it is
        // compared with uses them.
        const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
        EXPECT_TRUE(screen.contains(global)) << testsupport::describeWidget(*c) << " at " << global.x() << ","
                                             << global.y() << " " << global.width() << " x " << global.height();
    }
    EXPECT_TRUE(r.VScroll1.isVisible());
    EXPECT_TRUE(r.HScroll1.isVisible());
    // The page canvas is larger than its viewport, which shows the part the
    // scroll bars bring in.
    std::vector<std::string> cut = testsupport::cutOffControls(r);
    std::erase_if(cut, [](const std::string& c) { return c.rfind("draw::ScreenCanvas", 0) == 0; });
    EXPECT_EQ(cut, std::vector<std::string>{});
    testsupport::pictureIfAsked(r, "print_rs2-" + std::to_string(screenSize->width()));
}

// Text that fits with two digits may be cut off with six. The long numbers are written straight
// into the boxes, which checks their width without a table of that size.
TEST_F(ListReportTest, ThePageBoxesShowSixDigitPagesWhole) {
    lines(45);
    print_rs2& r = report();
    for (int i = 0; i < 39; ++i) click(r.Command10[1]);  // one row a page
    click(r.Command4[3]);
    ASSERT_EQ(r.Text1[0].Text(), "终止页：45");
    ASSERT_EQ(r.Text1[2].Text(), "第 45 页");
    EXPECT_EQ(testsupport::cutOffControls(r.Frame1), std::vector<std::string>{});
    // A run of a million lines at ten rows a page.
    r.Text1[0].setText("终止页：975610");
    r.Text1[1].setText("起始页：975610");
    r.Text1[2].setText("第 975610 页");
    EXPECT_EQ(testsupport::cutOffControls(r.Frame1), std::vector<std::string>{});
    testsupport::pictureIfAsked(r, "print_rs2");
}

TEST_F(ListReportTest, ALoadOverAClosedSourceOpensNoReport) {
    // A recordset just created is closed, so the first use while loading raises the error. The
    // caller gets the exception, and no half-loaded form may remain registered.
    buyRs = ado::Recordset::create();
    script.expectMsgBox("对象关闭时，不允许操作。").title("信息提示");
    EXPECT_THROW(forms::show("print_rs2"), vb::VbError);
    settle();
    EXPECT_EQ(forms::find("print_rs2"), nullptr);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

// ---- The order-detail report ----

class OrderReportTest : public ListReportTest {
protected:
    void SetUp() override {
        ListReportTest::SetUp();
        currentOrderNo = "O7";
        currentCompany = "华北公司";
        shownStart = vb::Variant(std::string("2004-3-1"));
        printQuantity = 12.5;
        printTurnover = vb::Variant(880.0);
        // The report is expected to change this to Close when it unloads, so it must start with
        // another value.
        openState = "Open";
    }
    // Opening alone is not enough for this report: it sets up its page and title on activation, so
    // the window is activated before a test looks at the canvas.
    showprint_rs22& report22() {
        auto& r = open<showprint_rs22>("showprint_rs22");
        activate(r);
        return r;
    }
    // The window becomes the active window of the program.
    void activate(QWidget& w) {
        // The wait lasts up to a second, and its result is dropped on purpose, so the test goes on
        // even where the window is not reported active. The checks that follow then decide.
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w, 1000);
        settle();
    }
};

// 85 rows make 3 pages. Coming back to the window resets the page, the rows per page and the
// title, but keeps the table position and the box widths.
TEST_F(OrderReportTest, EachActivationSetsUpPageOneAndTheTitle) {
    lines(85, "O7");
    showprint_rs22& r = report22();
    EXPECT_EQ(r.Caption(), "打印订单明细");
    EXPECT_EQ(r.titleText, "订单号：O7");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：3");
    EXPECT_EQ(r.Text5.Text(), "40");
    const draw::Recording& rec = canvas(r);
    EXPECT_EQ(rec.textAt(20, 25)->text, "时间：2004-3-1");
    EXPECT_EQ(rec.textAt(80, 25)->text, "单位名称：华北公司");
    EXPECT_EQ(rec.textAt(170, 25)->text, "合计件数：12.5");
    EXPECT_EQ(rec.textAt(220, 25)->text, "合计金额：880");
    const double tx = 18;
    EXPECT_NE(rec.findLine(tx, 31, tx + 250, 31), nullptr);
    EXPECT_EQ(rec.textAt(tx + 1, 31)->text, "日期");
    const double row1 = 31 + draw::lineHeightMm({"黑体", 10});
    EXPECT_EQ(rec.textAt(tx, row1)->text, "2004-3-2");  // the date 1 mm left of its heading
    EXPECT_EQ(r.Combo1.ListCount(), 10);
    EXPECT_NE(r.menuItem("sTitle2"), nullptr);
    // Adjust everything, go to another window and come back.
    click(r.Command10[1]);
    click(r.Command4[2]);
    script.expectInputBox("请输入标题：", "我的标题");
    trigger(r, "tName2");
    r.Option1.setValue(true);
    click(r.Command6);
    r.Combo1.setListIndex(9);
    click(r.Command9);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    auto& other = controlSource("manualFm1", {});
    other.show();
    activate(other);
    activate(r);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(r.Text5.Text(), "40");
    EXPECT_EQ(r.titleText, "订单号：O7");
    EXPECT_DOUBLE_EQ(r.tableX, tx + 1);
    // The slot is the list index plus one, so entry 9 of Combo1 adjusts slot 10.
    EXPECT_EQ(r.boxAdjust[10], 1);
    ASSERT_NE(canvas(r).textAt(tx + 1 + 223, 31), nullptr);  // the bar before 实付 moved
    EXPECT_EQ(canvas(r).textAt(tx + 1 + 223, 31)->text, "|");
}

TEST_F(OrderReportTest, MovesNeedRowsAndAnOptionAndUnloadClosesTheOpenState) {
    lines(5, "O7");
    showprint_rs22& r = report22();
    r.Option3.setValue(true);
    click(r.Command7);
    EXPECT_EQ(canvas(r).textAt(20, 24)->text, "时间：2004-3-1");
    EXPECT_EQ(canvas(r).textAt(220, 24)->text, "合计金额：880");
    // Qt does not let the checked button of an auto-exclusive group be unchecked. Exclusivity has
    // to go first, or Option3 would stay on and Command5 would move the header.
    r.Option3.setAutoExclusive(false);
    r.Option3.setValue(false);
    r.Picture2.print(QStringLiteral("marker"));
    click(r.Command5);  // no option: nothing, no redraw
    EXPECT_NE(canvas(r).findText("marker"), nullptr);
    // Five lines print as one page with 35 empty boxed rows.
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    // This report has 11 columns and therefore 12 bars to a line; heading, 5 rows and 35 empty
    // boxes make 41 lines.
    EXPECT_EQ(countOnSheet(1, "|"), 41 * 12);
    EXPECT_EQ(footerOf(1), " 第 1 页");
    trigger(r, "return");
    settle();
    EXPECT_EQ(openState, "Close");
    EXPECT_EQ(forms::find("showprint_rs22"), nullptr);
}

TEST_F(OrderReportTest, RowsPerPageWithTheLinesGoneStillChange) {
    lines(5, "O7");
    showprint_rs22& r = report22();
    // The filter hides all the rows after the report has been set up. Moving and printing then do
    // nothing, but the rows per page still go from 40 to 41 and the last page becomes 0 while page
    // 1 stays shown.
    buyRs->setFilter("订单号 = 'none'");
    click(r.Command5);
    click(r.Command3);
    EXPECT_EQ(printer->sheetCount(), 0);
    click(r.Command10[0]);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：1");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：0");
    EXPECT_EQ(r.Text5.Text(), "41");
}

// ---- With the program running ----

class ReportWithProgramTest : public testsupport::ProgramTest {
protected:
    // The forms must be registered before a test calls startProgram(), because start-up already
    // shows one of them by name.
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        app::registerAppForms();
        // The customer card the start-up shows (its subsystem's own tests drive it).
        forms::registerForm("dataInputFm1", [] { return new forms::Form("dataInputFm1", forms::FormKind::Child); });
        reports::registerForms();
    }
};

TEST_F(ReportWithProgramTest, TheReportHidesTheMainWindowAndShowsItAgainWhenItCloses) {
    startProgram();
    auto rec = std::make_shared<draw::RecordingPrinter>();
    // The lambda holds its own shared pointer, so the printer lives as long as the provider is
    // set.
    reports::setPrinterProvider([rec] { return rec; });
    ASSERT_TRUE(clientRs->RecordCount() >= 0);
    forms::Form* f = forms::show("print_rs1");
    ASSERT_NE(f, nullptr);
    settle();
    EXPECT_TRUE(mainWindow->isHidden());
    // Closing goes through the window itself and not the menu, so the main window must come back
    // by this way too.
    f->close();  // the window's close box
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
    EXPECT_EQ(forms::find("print_rs1"), nullptr);
    // A closed source: the error is shown, no report, the main window stays.
    clientRs = ado::Recordset::create();
    RecordingAnswers answers;
    forms::Form* none = nullptr;
    try {
        none = forms::show("print_rs1");
    } catch (const vb::VbError&) {
    }
    settle();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"对象关闭时，不允许操作。"});
    EXPECT_FALSE(mainWindow->isHidden());
    // The provider is global and outlives the test, so it is cleared to keep this printer out of
    // later ones.
    reports::setPrinterProvider(nullptr);
}

}  // namespace
