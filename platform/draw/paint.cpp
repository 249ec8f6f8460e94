#include "platform/draw/paint.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPen>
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

}  // namespace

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
    const MetricsEntry& e = entryFor(op.font, *painter.device(), painter.device()->logicalDpiX());
    if (painter.font() != e.font) painter.setFont(e.font);
    painter.setPen(op.color);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The line box is one em high; the baseline sits in it where the font's
    // ascent puts it, so that consecutive lines share the box edges.
    const double ascent = e.metrics.ascent(), descent = e.metrics.descent();
    const double em = lineHeightMm(op.font) * scale;
    const double baseline = ascent + descent > 0 ? em * ascent / (ascent + descent) : em;
    painter.drawText(QPointF(op.x1 * scale, op.y1 * scale + baseline), op.text);
}

}  // namespace draw::detail
