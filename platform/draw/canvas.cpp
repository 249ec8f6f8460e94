/*
 * Turns Print, Line and Cls calls into drawing steps at a current position in millimetres, and
 * keeps a list of those steps that can be searched afterwards. The base class holds position,
 * font, colour and line width. It splits text into lines, measures each one, calls aboutToDraw and
 * then hands the piece to the backend's drawText or drawLine. The recording backend packs that
 * state into an Op through textOp or lineOp and appends it, so each Op keeps the settings in force
 * when it was drawn. Its widths come from one fixed high-resolution device rather than from a
 * screen or printer.
 */
#include "platform/draw/canvas.h"

#include "platform/draw/fonts.h"
#include "platform/draw/paint.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace draw {

QFont FontSpec::toQFont() const {
    QFont f;
    f.setFamilies(fontFamilies(name));
    // A size of 0 or less falls back to 9 points, because Qt accepts only point sizes above 0.
    f.setPointSizeF(size > 0 ? size : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikethrough);
    // Each character is drawn with the glyph the font's cmap gives it, as the
    // Windows text output the layouts were made for does: no ligatures, no
    // contextual forms, no kerning. It keeps widths at the fonts' own advances,
    // and a PDF's text layer can map every glyph back to its character (a
    // substituted glyph, such as Noto's digits after Latin letters, has no
    // character in the cmap and drops out of the extracted text).
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setKerning(false);
    return f;
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
// ignored.
QColor fromVbColor(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Alpha is dropped and the top byte is 0, so only values up to 0x00FFFFFF come back unchanged from
// a round trip through fromVbColor.
std::uint32_t toVbColor(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// ---- Recording ----

std::vector<Op> Recording::texts() const {
    // The result holds copies, so it stays usable after the recording is cleared.
    std::vector<Op> out;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                 [](const Op& op) { return op.kind == Op::Kind::Text; });
    return out;
}

std::vector<Op> Recording::lines() const {
    std::vector<Op> out;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                 [](const Op& op) { return op.kind == Op::Kind::Line; });
    return out;
}

// nth is decremented only when kind and text both match, since && stops earlier otherwise; nth = 1
// therefore skips one match and returns the second. The pointer leads into ops and is invalid once
// ops is cleared or grows.
const Op* Recording::findText(const QString& text, int nth) const {
    for (const Op& op : ops)
        if (op.kind == Op::Kind::Text && op.text == text && nth-- == 0)
            return &op;
    return nullptr;
}

// The tolerance applies to x and y separately, so the accepted area is a square around the point,
// edges included.
const Op* Recording::textAt(double x, double y, double tol) const {
    for (const Op& op : ops)
        if (op.kind == Op::Kind::Text && std::abs(op.x1 - x) <= tol && std::abs(op.y1 - y) <= tol)
            return &op;
    return nullptr;
}

QStringList Recording::textsOnRow(double y, double tol) const {
    std::vector<const Op*> row;
    for (const Op& op : ops)
        if (op.kind == Op::Kind::Text && std::abs(op.y1 - y) <= tol)
            row.push_back(&op);
    // Stable, so texts that start at the same x keep the order they were drawn in.
    std::stable_sort(row.begin(), row.end(), [](const Op* a, const Op* b) { return a->x1 < b->x1; });
    QStringList out;
    for (const Op* op : row)
        out << op->text;
    return out;
}

const Op* Recording::findLine(double x1, double y1, double x2, double y2, double tol) const {
    auto near = [tol](double a, double b) { return std::abs(a - b) <= tol; };
    for (const Op& op : ops) {
        if (op.kind != Op::Kind::Line)
            continue;
        if ((near(op.x1, x1) && near(op.y1, y1) && near(op.x2, x2) && near(op.y2, y2)) ||
            (near(op.x1, x2) && near(op.y1, y2) && near(op.x2, x1) && near(op.y2, y1)))
            return &op;
    }
    return nullptr;
}

// ---- Canvas ----

void Canvas::cls() {
    // Font, colour and line width survive a clear; only the drawing and the position are reset.
    clearSurface();
    home();
}

// Name and size go through their setters, so an empty name or a size of 0 keeps the current one,
// while the four effects are always overwritten.
void Canvas::setFont(const FontSpec& font) {
    setFontName(font.name);
    setFontSize(font.size);
    font_.bold = font.bold;
    font_.italic = font.italic;
    font_.underline = font.underline;
    font_.strikethrough = font.strikethrough;
}

void Canvas::setFontName(const QString& name) {
    if (!name.isEmpty())
        font_.name = name;
}

void Canvas::setFontSize(double points) {
    if (points > 0)
        font_.size = points;
}

// At 9 points a line is 9 * 25.4 / 72 = 3.175 mm high. Printing "A\nB" from (10, 20) puts A there
// and B at (0, 23.175): only the first line starts at the old x. The position ends at (0, 26.35),
// or just after B on its own line with keepLine. Empty pieces move the position but skip
// aboutToDraw and drawText.
void Canvas::print(const QString& text, bool keepLine) {
    // Nearly every text is one line.
    if (!text.contains(QChar('\n')) && !text.contains(QChar('\r'))) {
        double width = 0;
        if (!text.isEmpty()) {
            width = measureText(text);
            aboutToDraw();
            drawText(x_, y_, text, width);
        }
        if (keepLine) {
            x_ += width;
        } else {
            x_ = 0;
            y_ += lineHeightMm(font_);
        }
        return;
    }
    QString rest = text;
    // The pair must be replaced before the lone carriage return, or each "\r\n" would end two
    // lines.
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    const QStringList parts = rest.split(QChar('\n'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i + 1 == parts.size();
        double width = 0;
        if (!part.isEmpty()) {
            width = measureText(part);
            aboutToDraw();
            drawText(x_, y_, part, width);
        }
        if (last && keepLine) {
            x_ += width;
        } else {
            x_ = 0;
            y_ += lineHeightMm(font_);
        }
    }
}

double Canvas::textWidth(const QString& text) const {
    double widest = 0;
    // Works on a copy because replace changes the string in place.
    for (const QString& part : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QChar('\n')))
        widest = std::max(widest, measureText(part));
    return widest;
}

double Canvas::textHeight(const QString& text) const {
    // Breaks plus one, so an empty text still counts as one line and a trailing break adds
    // another: "a\n" is two lines high.
    const qsizetype lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(QChar('\n')) + 1;
    return double(lines) * lineHeightMm(font_);
}

void Canvas::line(double x1, double y1, double x2, double y2) {
    aboutToDraw();
    drawLine(x1, y1, x2, y2);
    x_ = x2;
    y_ = y2;
}

// The box comes from the width passed in and the font's line height, not from the glyphs' own
// extent. page keeps its default of 1 here.
Op Canvas::textOp(double x, double y, const QString& text, double widthMm) const {
    Op op;
    op.kind = Op::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.x2 = x + widthMm;
    op.y2 = y + lineHeightMm(font_);
    op.text = text;
    op.font = font_;
    op.color = foreColor_;
    return op;
}

Op Canvas::lineOp(double x1, double y1, double x2, double y2) const {
    Op op;
    op.kind = Op::Kind::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = foreColor_;
    op.width = drawWidth_;
    return op;
}

// ---- RecordingCanvas ----

namespace {

// Built once, on first use, and shared by later measurements. Qt takes the resolution in whole
// dots per metre: 1200 / 0.0254 is about 47244.09, stored as 47244.
const QImage& referenceDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(1200 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

}  // namespace

double referenceTextWidth(const FontSpec& font, const QString& text) {
    return detail::textWidthOn(referenceDevice(), font, text);
}

double referenceBaseline(const FontSpec& font) {
    const QImage& device = referenceDevice();
    return detail::baselineOn(device, device.logicalDpiX(), font);
}

void RecordingCanvas::setSize(double widthMm, double heightMm) {
    width_ = widthMm;
    height_ = heightMm;
}

// Pointers obtained earlier from the recording's find methods dangle after this. The counter lets
// a caller tell a cleared surface from one never drawn on.
void RecordingCanvas::clearSurface() {
    rec_.clear();
    ++clears_;
}

void RecordingCanvas::drawText(double x, double y, const QString& text, double widthMm) {
    rec_.ops.push_back(textOp(x, y, text, widthMm));
}

void RecordingCanvas::drawLine(double x1, double y1, double x2, double y2) {
    rec_.ops.push_back(lineOp(x1, y1, x2, y2));
}

// Uses the same measurement as the free function, so a width computed there matches x2 - x1 of a
// recorded text, up to floating-point rounding.
double RecordingCanvas::measureText(const QString& text) const { return referenceTextWidth(font(), text); }

}  // namespace draw
