// The canvas operations as the forms and reports use them, on the recording backend.
#include "platform/draw/canvas.h"
#include "platform/draw/fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <cmath>
#include <gtest/gtest.h>

using draw::FontSpec;
using draw::RecordingCanvas;

namespace {

constexpr double kEm9 = 9 * 25.4 / 72;  // line height of a 9 pt font in mm

TEST(Canvas, StartsAtTheOriginInTheDefaultFont) {
    RecordingCanvas c;
    EXPECT_EQ(c.currentX(), 0);
    EXPECT_EQ(c.currentY(), 0);
    EXPECT_EQ(c.font().name, "宋体");
    EXPECT_EQ(c.font().size, 9);
    EXPECT_EQ(c.foreColor(), QColor(Qt::black));
    EXPECT_EQ(c.drawWidth(), 1);
}

TEST(Canvas, PrintDrawsAtThePositionAndEndsTheLine) {
    RecordingCanvas c;
    c.setCurrentX(12.5);
    c.setCurrentY(30);
    c.print("客户表");
    ASSERT_EQ(c.recording().ops.size(), 1u);
    const draw::Op& op = c.recording().ops[0];
    EXPECT_EQ(op.kind, draw::Op::Kind::Text);
    EXPECT_EQ(op.text, "客户表");
    EXPECT_DOUBLE_EQ(op.x1, 12.5);
    EXPECT_DOUBLE_EQ(op.y1, 30);
    EXPECT_EQ(c.currentX(), 0);
    EXPECT_DOUBLE_EQ(c.currentY(), 30 + kEm9);
}

TEST(Canvas, PrintKeepingTheLineMovesXPastTheText) {
    RecordingCanvas c;
    c.setCurrentX(5);
    c.setCurrentY(2);
    const double w = c.textWidth("购买金额：");
    c.print("购买金额：", true);
    EXPECT_DOUBLE_EQ(c.currentX(), 5 + w);
    EXPECT_DOUBLE_EQ(c.currentY(), 2);
    c.print("12");
    EXPECT_EQ(c.recording().textsOnRow(2), (QStringList{"购买金额：", "12"}));
    EXPECT_DOUBLE_EQ(c.recording().findText("12")->x1, 5 + w);
    EXPECT_EQ(c.currentX(), 0);
    EXPECT_DOUBLE_EQ(c.currentY(), 2 + kEm9);
}

TEST(Canvas, AnEmptyPrintOnlyEndsTheLine) {
    RecordingCanvas c;
    c.setCurrentX(40);
    c.setCurrentY(10);
    c.print();
    EXPECT_TRUE(c.recording().ops.empty());
    EXPECT_EQ(c.currentX(), 0);
    EXPECT_DOUBLE_EQ(c.currentY(), 10 + kEm9);
}

TEST(Canvas, LineHeightIsTheEmSizeOfTheCurrentFont) {
    RecordingCanvas c;
    c.setFont(FontSpec{"黑体", 20, true});
    EXPECT_DOUBLE_EQ(c.textHeight("标题"), 20 * 25.4 / 72);
    EXPECT_DOUBLE_EQ(c.textHeight("a\nb"), 2 * 20 * 25.4 / 72);
    c.print("标题");
    EXPECT_DOUBLE_EQ(c.currentY(), 20 * 25.4 / 72);
}

TEST(Canvas, TextWidthIsPositiveAndProportional) {
    RecordingCanvas c;
    EXPECT_EQ(c.textWidth(""), 0);
    const double one = c.textWidth("客户");
    EXPECT_GT(one, 0);
    EXPECT_NEAR(c.textWidth("客户客户"), 2 * one, 0.02 * one);
    c.setFontSize(18);
    EXPECT_NEAR(c.textWidth("客户"), 2 * one, 0.05 * one);
    // CJK characters are one em wide in the CJK fonts.
    EXPECT_NEAR(one, 2 * kEm9, 0.1 * kEm9);
}

TEST(Canvas, DigitsAndLettersAreHalfAnIdeographWideIn宋体And黑体) {
    // The layouts' column widths count on it: a telephone number in 宋体 9 pt
    // is as wide as six ideographs, whichever letters and digits it holds.
    RecordingCanvas c;
    const double half = c.textWidth("宽") / 2;
    EXPECT_NEAR(c.textWidth("010-56162907"), 12 * half, 0.05 * 12 * half);
    EXPECT_NEAR(c.textWidth("WWWW"), c.textWidth("iiii"), 1e-9);
    EXPECT_NEAR(c.textWidth("zhang123@163.com"), 16 * half, 0.05 * 16 * half);
    for (const char* name : {"新宋体", "SimSun", "黑体"}) {
        c.setFontName(name);
        for (bool bold : {false, true}) {
            c.setFontBold(bold);
            const double h = c.textWidth("宽") / 2;
            EXPECT_NEAR(c.textWidth("010-56162907"), 12 * h, 0.05 * 12 * h) << name << (bold ? " bold" : "");
            EXPECT_NEAR(c.textWidth("Email"), 5 * h, 0.05 * 5 * h) << name << (bold ? " bold" : "");
        }
    }
}

TEST(Canvas, TextIsRecordedWithItsFontAndColour) {
    RecordingCanvas c;
    c.setFontName("黑体");
    c.setFontSize(12);
    c.setFontBold(true);
    c.setFontItalic(true);
    c.setFontUnderline(true);
    c.setFontStrikethru(true);
    c.setForeColor(draw::fromVbColor(0x0000FF));  // &H000000FF& is red
    c.print("x", true);
    const draw::Op& op = c.recording().ops.at(0);
    EXPECT_EQ(op.font, (FontSpec{"黑体", 12, true, true, true, true}));
    EXPECT_EQ(op.color, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(op.y2 - op.y1, 12 * 25.4 / 72);
    EXPECT_DOUBLE_EQ(op.x2 - op.x1, c.textWidth("x"));
}

TEST(Canvas, EmptyNameAndNoSizeLeaveTheFont) {
    RecordingCanvas c;
    c.setFontName("");
    c.setFontSize(0);
    EXPECT_EQ(c.font().name, "宋体");
    EXPECT_EQ(c.font().size, 9);
}

TEST(Canvas, LineIsRecordedWithItsWidthAndMovesThePosition) {
    RecordingCanvas c;
    c.setDrawWidth(1);
    c.setForeColor(QColor(0, 0, 255));
    c.line(70, 6, 140, 6);
    c.setDrawWidth(3);
    c.line(0, 0, 10, 20);
    const auto lines = c.recording().lines();
    ASSERT_EQ(lines.size(), 2u);
    const draw::Op* first = c.recording().findLine(70, 6, 140, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 1);
    EXPECT_EQ(first->color, QColor(0, 0, 255));
    EXPECT_EQ(lines[1].width, 3);
    EXPECT_DOUBLE_EQ(c.currentX(), 10);
    EXPECT_DOUBLE_EQ(c.currentY(), 20);
}

TEST(Canvas, ClsClearsTheDrawingAndThePosition) {
    RecordingCanvas c;
    c.setCurrentX(3);
    c.print("a", true);
    c.line(1, 1, 2, 2);
    c.cls();
    EXPECT_TRUE(c.recording().ops.empty());
    EXPECT_EQ(c.currentX(), 0);
    EXPECT_EQ(c.currentY(), 0);
    EXPECT_EQ(c.clearCount(), 1);
}

TEST(Canvas, ACentredFooterUsesScaleWidthAndTextWidth) {
    RecordingCanvas c;
    c.setSize(288.09, 203.7);
    EXPECT_DOUBLE_EQ(c.scaleWidth(), 288.09);
    EXPECT_DOUBLE_EQ(c.scaleHeight(), 203.7);
    const QString footer = " 第 1 页";
    c.setCurrentX((c.scaleWidth() - c.textWidth(footer)) / 2);
    c.print(footer);
    const draw::Op* op = c.recording().findText(footer);
    ASSERT_NE(op, nullptr);
    EXPECT_NEAR((op->x1 + op->x2) / 2, 288.09 / 2, 1e-9);
}

TEST(Canvas, VbColoursAreBlueGreenRed) {
    EXPECT_EQ(draw::fromVbColor(0xC0C0C0), QColor(192, 192, 192));
    EXPECT_EQ(draw::fromVbColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(draw::toVbColor(QColor(0, 0, 255)), 0xFF0000u);
}

TEST(Fonts, ChineseNamesMapToTheirSubstitutes) {
    EXPECT_EQ(draw::resolveFontFamily("宋体"), "AR PL UMing CN");
    EXPECT_EQ(draw::resolveFontFamily("SimSun"), "AR PL UMing CN");
    EXPECT_EQ(draw::resolveFontFamily("黑体"), "Droid Sans Fallback");
    // Other names stand for themselves.
    EXPECT_EQ(draw::fontFamilies("Noto Serif CJK SC"), QStringList{"Noto Serif CJK SC"});
    // The ideographs come from the first family, the Latin letters of 黑体
    // from its half-width companion.
    const QFont hei = FontSpec{"黑体", 10}.toQFont();
    EXPECT_TRUE(QFontMetricsF(hei).inFontUcs4(0x5BBD));
    EXPECT_EQ(draw::fontFamilies("黑体").value(1), "Noto Sans Mono CJK SC");
}

TEST(Fonts, NoGlyphOfTheSubstitutesStandsForARadicalAndItsIdeograph) {
    // A PDF writer maps each glyph back to a character through the cmap: a
    // glyph shared by an ideograph and a radical (as in Noto's CJK faces)
    // comes back as the radical ("客⼾资料"). In the substitutes a radical
    // has no glyph or one of its own.
    std::vector<std::pair<char32_t, char32_t>> pairs;  // radical, ideograph
    for (char32_t radical = 0x2F00; radical <= 0x2FD5; ++radical) {
        const QString d = QChar::decomposition(radical);
        if (!d.isEmpty()) pairs.emplace_back(radical, d.toUcs4().front());
    }
    ASSERT_EQ(pairs.size(), 214u);
    // CJK radicals supplement forms of simplified characters: 页 门 马 长 见.
    for (auto p : {std::pair<char32_t, char32_t>{0x2EDA, 0x9875}, {0x2ED4, 0x95E8}, {0x2EE2, 0x9A6C}, {0x2ED3, 0x957F},
                   {0x2EC5, 0x89C1}})
        pairs.push_back(p);
    auto glyph = [](const QRawFont& raw, char32_t c) {
        const QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        return g.isEmpty() ? 0u : g.front();
    };
    for (const char* name : {"宋体", "黑体"}) {
        const QRawFont raw = QRawFont::fromFont(FontSpec{name, 10}.toQFont());
        ASSERT_TRUE(raw.isValid()) << name;
        int ideographs = 0;
        for (auto [radical, ideograph] : pairs) {
            const quint32 i = glyph(raw, ideograph);
            if (i == 0) continue;
            ++ideographs;
            EXPECT_NE(glyph(raw, radical), i) << name << " U+" << std::hex << unsigned(radical);
        }
        EXPECT_GT(ideographs, 200) << name;
    }
}

}  // namespace

namespace {

// The width of a text measured directly with Qt on the recording device (1200 dpi).
double measuredAfresh(const draw::FontSpec& font, const QString& text) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
    return QFontMetricsF(font.toQFont(), &device).horizontalAdvance(text) / (device.logicalDpiX() / 25.4);
}

TEST(Canvas, KeptWidthsAreTheWidthsMeasuredAfresh) {
    // Widths are kept per font and device; a text measured again, in another
    // font between, or a one-character text, gives what a fresh measure gives.
    draw::RecordingCanvas c;
    const draw::FontSpec song{QStringLiteral("宋体"), 10};
    const draw::FontSpec hei{QStringLiteral("黑体"), 12, true};
    c.setFont(song);
    const double first = c.textWidth(QStringLiteral("产品编号"));
    const double bar = c.textWidth(QStringLiteral("|"));
    c.setFont(hei);
    const double bold = c.textWidth(QStringLiteral("产品编号"));
    EXPECT_GT(bold, first);
    EXPECT_NE(c.textWidth(QStringLiteral("|")), 0);
    c.setFont(song);
    EXPECT_DOUBLE_EQ(c.textWidth(QStringLiteral("产品编号")), first);
    EXPECT_DOUBLE_EQ(c.textWidth(QStringLiteral("|")), bar);
    EXPECT_NEAR(first, measuredAfresh(song, QStringLiteral("产品编号")), 1e-9);
    EXPECT_NEAR(bar, measuredAfresh(song, QStringLiteral("|")), 1e-9);
    EXPECT_NEAR(bold, measuredAfresh(hei, QStringLiteral("产品编号")), 1e-9);
    // Many distinct texts (more than are kept) still measure right.
    for (int i = 0; i < 5000; ++i) c.textWidth(QString::number(i));
    EXPECT_DOUBLE_EQ(c.textWidth(QStringLiteral("产品编号")), first);
    EXPECT_NEAR(c.textWidth(QStringLiteral("12")), measuredAfresh(song, QStringLiteral("12")), 1e-9);
}

}  // namespace
