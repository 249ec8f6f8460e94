// A customer page as a shop hands it out: the texts stand between the rules
// of their rows on the canvas and on paper, the bars join into the table's
// vertical lines, and a PDF written for want of a printer extracts to the
// texts drawn.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/draw/paint.h"
#include "reports/forms/print_rs1.h"
#include "tests/reports/report_fixture.h"

using namespace reporttest;

namespace {

class PageTextTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        evaluationWindow();
    }
    // n customers with Chinese names and companies (many of their characters
    // share their glyph with a radical in the CJK fonts), telephone and mobile
    // numbers and e-mail addresses with digits.
    void customers(int n) {
        static const std::array<const char*, 8> contacts{"马大龙", "王小月", "李长风", "张飞", "赵玉兰", "刘文革",
                                                        "黄立人", "周子见"};
        static const std::array<const char*, 8> companies{
            "北京户外用品有限公司", "上海门业", "广州马氏食品厂", "长沙页岩建材", "天津鱼米之乡", "重庆黄山茶行",
            "南京青龙电子", "大连白云水产"};
        static const std::array<const char*, 8> mails{"zhang123@163.com",    "li99887@sina.com.cn", "wang2008@qq.com",
                                                      "ma1122@126.com",      "zhao_7788@sohu.com",  "liu.wg66@163.net",
                                                      "huang1990@yahoo.cn", "zhou3344@263.net"};
        std::string sql = "BEGIN;";
        for (int i = 1; i <= n; ++i) {
            const std::size_t k = std::size_t(i - 1) % contacts.size();
            char no[16], phone[24], mobile[24];
            std::snprintf(no, sizeof no, "C%04d", i);
            std::snprintf(phone, sizeof phone, "010-5616%04d", 2907 + i);
            std::snprintf(mobile, sizeof mobile, "139%08d", 12345678 + i * 7);
            sql += "INSERT INTO clientTable (客户编号, 单位名称, 联系人, 电话, 手机, Email, 消费合计, 差额利润, 购买数) "
                   "VALUES (" +
                   sqlText(no) + ", " + sqlText(companies[k]) + ", " + sqlText(contacts[k]) + ", " + sqlText(phone) +
                   ", " + sqlText(mobile) + ", " + sqlText(mails[k]) + ", " + std::to_string(1000 + i * 37) + ".5, " +
                   std::to_string(i * 11) + ", " + std::to_string(i % 9 + 1) + ");";
        }
        db.exec(sql + "COMMIT;");
        reopen_rs(clientRs, "Select * From clientTable");
    }
    print_rs1& report() { return open<print_rs1>("print_rs1"); }
    // The font dialog of a menu item, answered with a font.
    void chooseFont(reports::ReportPreview& r, const std::string& item, std::string name, double size,
                    bool bold = false) {
        forms::FontChoice font;
        font.name = std::move(name);
        font.size = size;
        font.bold = bold;
        script.expectFont(font);
        trigger(r, item);
    }
};

bool isBar(const draw::Op& op) { return op.text == QStringLiteral("|"); }

// The Y of every horizontal rule among the ops, top to bottom.
std::vector<double> ruleYs(const std::vector<draw::Op>& ops) {
    std::vector<double> ys;
    for (const draw::Op& op : ops)
        if (op.kind == draw::Op::Kind::Line && std::abs(op.y1 - op.y2) < 1e-9) ys.push_back(op.y1);
    std::sort(ys.begin(), ys.end());
    return ys;
}

std::vector<draw::Op> pageOps(const draw::Recording& rec, int sheet) {
    std::vector<draw::Op> out;
    for (const draw::Op& op : rec.ops)
        if (sheet == 0 || op.page == sheet) out.push_back(op);
    return out;
}

// The ink of a recorded text, in millimetres: the bounds of its glyphs'
// outlines in its font, standing on the baseline the surfaces draw it on.
struct Ink {
    double top, bottom;
};
Ink inkOf(const draw::Op& op, const QString& text) {
    // The outlines at an em of 1000 pixels, scaled to the font's em.
    QFont font = op.font.toQFont();
    font.setPixelSize(1000);
    QPainterPath outlines;
    outlines.addText(QPointF(0, 0), font, text);
    const double mmPerPx = draw::lineHeightMm(op.font) / 1000;
    const QRectF r = outlines.boundingRect();
    const double baseline = op.y1 + draw::referenceBaseline(op.font);
    return {baseline + r.top() * mmPerPx, baseline + r.bottom() * mmPerPx};
}

bool allIdeographs(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Every text of the table (the bars aside; with `ideographsOnly` the texts of
// ideographs alone) has its ink strictly between the rule its row opens with
// and the rule that closes the row. An underscore is left out of the ink: it
// is drawn on the bottom edge of the em box, where it meets the rule, as in
// the fonts the layouts were made for. Returns how many texts were checked.
int expectTextsBetweenTheirRules(const std::vector<draw::Op>& ops, bool ideographsOnly = false) {
    const std::vector<double> rules = ruleYs(ops);
    EXPECT_GE(rules.size(), 3u);
    if (rules.size() < 3) return 0;
    int checked = 0;
    for (const draw::Op& op : ops) {
        if (op.kind != draw::Op::Kind::Text || isBar(op)) continue;
        if (op.y1 < rules.front() - 1e-9 || op.y1 >= rules.back() - 1e-9) continue;  // title, header, footer
        if (ideographsOnly && !allIdeographs(op.text)) continue;
        const auto below = std::upper_bound(rules.begin(), rules.end(), op.y1 + 1e-9);
        const double above = *std::prev(below);
        const Ink ink = inkOf(op, QString(op.text).remove(QLatin1Char('_')));
        EXPECT_GT(ink.top, above) << op.text.toStdString() << " at " << op.y1;
        EXPECT_LT(ink.bottom, *below) << op.text.toStdString() << " at " << op.y1;
        ++checked;
    }
    return checked;
}

TEST_F(PageTextTest, TheTextsOfEveryRowStandBetweenItsRulesOnTheCanvasAndOnPaper) {
    customers(45);
    print_rs1& r = report();
    // The canvas: the heading row in 黑体 10 bold and 40 rows of 8 cells in 宋体 10.
    EXPECT_EQ(expectTextsBetweenTheirRules(canvas(r).ops), 8 + 40 * 8);
    // Fonts chosen in the dialogs keep it: the cells in 宋体 16, the headings
    // in 黑体 14 bold, then the cells in a Noto face, whose ascent and descent
    // add up to far more than its em (its ideographs stand inside the rules;
    // its Latin descenders reach below the em and cross them).
    chooseFont(r, "wContent", "宋体", 16);
    chooseFont(r, "nField", "黑体", 14, true);
    EXPECT_EQ(canvas(r).findText("联系人")->font.size, 14);
    EXPECT_EQ(expectTextsBetweenTheirRules(canvas(r).ops), 8 + 40 * 8);
    chooseFont(r, "wContent", "Noto Serif CJK SC", 11);
    EXPECT_EQ(expectTextsBetweenTheirRules(canvas(r).ops, true), 7 + 40 * 2);  // all but "Email"
    chooseFont(r, "wContent", "宋体", 10);
    // On paper, both sheets (the second with its empty boxed rows).
    click(r.Command2);
    ASSERT_EQ(printer->jobs(), std::vector<int>{2});
    EXPECT_EQ(expectTextsBetweenTheirRules(pageOps(printer->recording(), 1)), 8 + 40 * 8);
    EXPECT_EQ(expectTextsBetweenTheirRules(pageOps(printer->recording(), 2)), 8 + 5 * 8);
}

// A blank image at the screen's resolution.
QImage screenImage(const draw::ScreenCanvas& canvas, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(canvas.logicalDpiX() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 192; }

// The pixel rows that one text inks when the preview paints it alone: first and last.
// Underscores are left out, as in expectTextsBetweenTheirRules.
std::pair<int, int> inkedRows(const draw::ScreenCanvas& canvas, const draw::Op& op) {
    draw::Op alone = op;
    alone.text.remove(QLatin1Char('_'));
    const int top = canvas.mmToPx(op.y1) - canvas.mmToPx(op.y2 - op.y1);  // a line above the text's own
    const int left = canvas.mmToPx(op.x1) - 2;
    QImage image = screenImage(canvas, QSize(canvas.mmToPx(op.x2 - op.x1) + 4, 3 * canvas.mmToPx(op.y2 - op.y1)));
    {
        QPainter painter(&image);
        painter.translate(-left, -top);
        draw::detail::paintOp(painter, alone, canvas.pxPerMm());
    }
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image, x, y)) {
                if (first < 0) first = y;
                last = y;
            }
    return {first < 0 ? -1 : top + first, top + last};
}

TEST_F(PageTextTest, OnTheScreenNoTextTouchesTheRulesAndTheBarsJoin) {
    customers(45);
    print_rs1& r = report();
    const draw::ScreenCanvas& c = r.Picture2;
    QImage rules = screenImage(c, c.size());
    {
        QPainter painter(&rules);
        for (const draw::Op& op : c.recording().ops)
            if (op.kind == draw::Op::Kind::Line) draw::detail::paintOp(painter, op, c.pxPerMm());
    }
    const int ruleX = c.mmToPx(r.tableX + 100);
    std::vector<int> ruleRows;
    for (int y = 0; y < rules.height(); ++y)
        if (dark(rules, ruleX, y)) ruleRows.push_back(y);
    ASSERT_EQ(ruleRows.size(), 42u);  // above the headings, under them and under each of 40 rows
    const double lastRule = ruleYs(c.recording().ops).back();
    int checked = 0;
    for (const draw::Op& op : c.recording().ops) {
        if (op.kind != draw::Op::Kind::Text || isBar(op) || op.y1 < 32 || op.y1 >= lastRule) continue;
        const auto [top, bottom] = inkedRows(c, op);
        ASSERT_GE(top, 0) << op.text.toStdString();
        const auto below = std::upper_bound(ruleRows.begin(), ruleRows.end(), top);
        ASSERT_NE(below, ruleRows.begin()) << op.text.toStdString();
        ASSERT_NE(below, ruleRows.end()) << op.text.toStdString();
        EXPECT_GT(top, *std::prev(below)) << op.text.toStdString() << " at " << op.y1;
        EXPECT_LT(bottom, *below) << op.text.toStdString() << " at " << op.y1;
        ++checked;
    }
    EXPECT_EQ(checked, 8 + 40 * 8);
    // The bars: every pixel row from the top rule to the last holds the line
    // that the bars of box 1's left edge make.
    QImage page(c.size(), QImage::Format_RGB32);
    const_cast<draw::ScreenCanvas&>(c).render(&page);
    const draw::Op* bar = canvas(r).textAt(r.tableX - 1, 32);
    ASSERT_NE(bar, nullptr);
    const int x1 = c.mmToPx(bar->x1), x2 = c.mmToPx(bar->x2);
    for (int y = ruleRows.front(); y <= ruleRows.back(); ++y) {
        bool any = false;
        for (int x = x1; x <= x2; ++x) any = any || dark(page, x, y);
        EXPECT_TRUE(any) << "gap in the bar at pixel row " << y;
    }
}

// The text of one page of a PDF as poppler's pdftotext reads it, one entry a
// line, blanks removed, empty lines left out.
QStringList pdfLines(const QString& path, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), path, QStringLiteral("-")});
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) cannot be started";
        return {};
    }
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList out;
    for (QString line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        line.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!line.isEmpty()) out << line;
    }
    return out;
}

// The texts drawn on one sheet, a line for each Y, left to right, blanks removed.
QStringList drawnLines(const draw::Recording& rec, int sheet) {
    std::map<double, std::vector<const draw::Op*>> rows;
    for (const draw::Op& op : rec.ops)
        if (op.kind == draw::Op::Kind::Text && op.page == sheet) rows[op.y1].push_back(&op);
    QStringList out;
    for (auto& [y, ops] : rows) {
        std::stable_sort(ops.begin(), ops.end(), [](const draw::Op* a, const draw::Op* b) { return a->x1 < b->x1; });
        QString line;
        for (const draw::Op* op : ops) line += op->text;
        line.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!line.isEmpty()) out << line;
    }
    return out;
}

TEST_F(PageTextTest, APdfWrittenForWantOfAPrinterExtractsToTheTextsDrawn) {
    customers(45);
    print_rs1& r = report();
    click(r.Command2);  // the same pages on the recording printer: what is drawn
    ASSERT_EQ(printer->jobs(), std::vector<int>{2});
    reports::setPrinterProvider([] { return std::shared_ptr<draw::Printer>(); });
    const QString pdf = QString::fromStdString(db.dir().string() + "/客户资料.pdf");
    script.expectMsgBox("没有可用的打印机，是否打印到PDF文件？", forms::vbOK).title("提示信息");
    script.expectSaveFile(pdf.toStdString());
    click(r.Command2);
    for (int sheet : {1, 2}) {
        const QStringList drawn = drawnLines(printer->recording(), sheet);
        const QStringList read = pdfLines(pdf, sheet);
        EXPECT_EQ(read, drawn) << "page " << sheet << "\nread:\n"
                               << read.join('\n').toStdString() << "\ndrawn:\n"
                               << drawn.join('\n').toStdString();
    }
    // The characters the radicals stood in for, and the digits of the e-mail addresses.
    const QString page1 = pdfLines(pdf, 1).join(QString());
    EXPECT_TRUE(page1.contains(QStringLiteral("客户资料")));
    EXPECT_TRUE(page1.contains(QStringLiteral("li99887@sina.com.cn")));
    EXPECT_TRUE(pdfLines(pdf, 2).join(QString()).contains(QStringLiteral("第2页")));
}

}  // namespace
