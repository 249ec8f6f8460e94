#include "platform/draw/paint.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <array>
#include <memory>
#include <unordered_map>

namespace draw::detail {

namespace {

// A report page draws the same few fonts over and over, and mostly the same
// short texts ("|", the headings, the page footer). Building a QFont and
// shaping a text anew for each of them costs far more than reading the rows,
// so fonts, their metrics per device resolution and the widths of the texts
// measured in them are kept. Everything runs on the window thread.
struct MetricsEntry {
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, double> widths;  // in device pixels
    std::array<double, 128> ascii;  // one-character texts ("|" above all); negative: not measured
    double baseline = -1;           // device pixels below the top of the line box; negative: not placed
    QRectF bar;                     // the ink of "|" about its origin; empty: not measured
    MetricsEntry(const QFont& f, QPaintDevice* device) : font(f), metrics(f, device) { ascii.fill(-1); }
};

struct FontKey {
    FontSpec font;
    int dpiX = 0;
    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    size_t operator()(const FontKey& k) const noexcept {
        size_t h = qHash(k.font.name);
        h = h * 31 + std::hash<double>()(k.font.size);
        h = h * 31 + (size_t(k.font.bold) | size_t(k.font.italic) << 1 | size_t(k.font.underline) << 2 |
                      size_t(k.font.strikethrough) << 3);
        return h * 31 + size_t(k.dpiX);
    }
};

// Texts kept per font before its width table starts afresh (cell values of
// a long report would otherwise grow it without end).
constexpr qsizetype kMaxWidthsPerFont = 4096;

MetricsEntry& entryFor(const FontSpec& font, const QPaintDevice& device, int dpiX) {
    static std::unordered_map<FontKey, std::unique_ptr<MetricsEntry>, FontKeyHash> cache;
    // A page applies one font to many texts in a row: the last entry first.
    static FontKey lastKey;
    static MetricsEntry* last = nullptr;
    if (last && lastKey.dpiX == dpiX && lastKey.font == font) return *last;
    FontKey key{font, dpiX};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256) {
            cache.clear();
            last = nullptr;
        }
        it = cache.emplace(key, std::make_unique<MetricsEntry>(cachedFont(font), const_cast<QPaintDevice*>(&device)))
                 .first;
    }
    lastKey = key;
    last = it->second.get();
    return *last;
}

// Ideographs that fill the font's ideographic face (the box its ideographs
// are designed in, a little inside the em square): their ink gives where the
// face sits about the baseline.
const QString& faceIdeographs() {
    static const QString text = QStringLiteral("国圆回宽");
    return text;
}

// The ink of a text about its baseline, from the outlines of its glyphs (the
// glyph boxes FreeType reports for CFF fonts such as Noto are their control
// boxes, which reach further than the ink).
QRectF outlineInk(const QFont& font, QPaintDevice* device, const QString& text) {
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            ink |= raw.pathForGlyph(glyphs[i]).boundingRect().translated(positions[i]);
    }
    return ink.translated(0, -line.ascent());
}

// Where the baseline goes in a line box one em high: so that the ideographic
// face stands in the middle of the box. The CJK fonts reach further above and
// below the em than it is high (Noto's ascent and descent add up to 1.45 em),
// so placing by ascent and descent puts the ideographs across the box's top
// edge; the face itself is under an em high and fits with room on both sides.
double placeBaseline(MetricsEntry& e, QPaintDevice* device, double emPx) {
    if (e.baseline >= 0) return e.baseline;
    const QRectF face = outlineInk(e.font, device, faceIdeographs());
    if (face.height() > 0 && face.height() <= emPx) {
        e.baseline = emPx / 2 - (face.top() + face.bottom()) / 2;
    } else {
        // No ideographs to go by (or a face taller than the em): by ascent and descent.
        const double ascent = e.metrics.ascent(), descent = e.metrics.descent();
        e.baseline = ascent + descent > 0 ? emPx * ascent / (ascent + descent) : emPx;
    }
    return e.baseline;
}

const QRectF& barInk(MetricsEntry& e) {
    if (e.bar.isEmpty()) e.bar = e.metrics.tightBoundingRect(QStringLiteral("|"));
    return e.bar;
}

}  // namespace

double baselineOn(const QPaintDevice& device, int dpiX, const FontSpec& font) {
    MetricsEntry& e = entryFor(font, device, dpiX);
    const double emPx = lineHeightMm(font) * dpiX / 25.4;
    return placeBaseline(e, const_cast<QPaintDevice*>(&device), emPx) * 25.4 / dpiX;
}

const QFont& cachedFont(const FontSpec& font) {
    static std::unordered_map<FontKey, QFont, FontKeyHash> fonts;
    FontKey key{font, 0};
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() > 256) fonts.clear();
        it = fonts.emplace(key, font.toQFont()).first;
    }
    return it->second;
}

double pxPerMm(const QPaintDevice& device) { return device.logicalDpiX() / 25.4; }

double textWidthOn(const QPaintDevice& device, const FontSpec& font, const QString& text) {
    return textWidthOn(device, device.logicalDpiX(), font, text);
}

double textWidthOn(const QPaintDevice& device, int dpiX, const FontSpec& font, const QString& text) {
    if (text.isEmpty())
        return 0;
    MetricsEntry& e = entryFor(font, device, dpiX);
    if (text.size() == 1 && text.front().unicode() < 128) {
        double& w = e.ascii[text.front().unicode()];
        if (w < 0) w = e.metrics.horizontalAdvance(text);
        return w * 25.4 / dpiX;
    }
    auto it = e.widths.constFind(text);
    if (it == e.widths.constEnd()) {
        if (e.widths.size() >= kMaxWidthsPerFont) e.widths.clear();
        it = e.widths.insert(text, e.metrics.horizontalAdvance(text));
    }
    return *it * 25.4 / dpiX;
}

void paintOp(QPainter& painter, const Op& op, double scale) {
    if (op.kind == Op::Kind::Line) {
        QPen pen(op.color);
        // DrawWidth counts device pixels; width 1 is the thinnest line the
        // device draws (one pixel on screen, one dot on paper, a hairline in PDF).
        pen.setWidth(op.width <= 1 ? 0 : op.width);
        pen.setCapStyle(Qt::FlatCap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(pen);
        painter.drawLine(QPointF(op.x1 * scale, op.y1 * scale), QPointF(op.x2 * scale, op.y2 * scale));
        return;
    }
    const double dpiX = painter.device()->logicalDpiX();
    MetricsEntry& e = entryFor(op.font, *painter.device(), int(dpiX));
    if (painter.font() != e.font) painter.setFont(e.font);
    painter.setPen(op.color);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The line box is one em high, its top at the text's Y (see placeBaseline).
    // Metrics are in the device's pixels; `scale` may differ from them when a
    // widget paints into another device.
    const double devicePxPerMm = dpiX / 25.4;
    const double em = lineHeightMm(op.font) * devicePxPerMm;
    const double toPainter = scale / devicePxPerMm;
    const double top = op.y1 * scale;
    const double baseline = top + placeBaseline(e, painter.device(), em) * toPainter;
    painter.drawText(QPointF(op.x1 * scale, baseline), op.text);
    if (op.text.size() == 1 && op.text.front() == QLatin1Char('|')) {
        // The bars of consecutive lines make the table's vertical lines, as
        // they do in the fonts the layouts were made for, whose "|" fills the
        // line: the stem is carried on over the whole line box. The glyph
        // stays drawn as text so that the page's text holds its bars.
        const QRectF& ink = barInk(e);
        if (!ink.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.fillRect(QRectF(op.x1 * scale + ink.left() * toPainter, top, ink.width() * toPainter, em * toPainter),
                             op.color);
        }
    }
}

}  // namespace draw::detail
