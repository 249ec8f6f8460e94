#pragma once
// The drawing surface in millimetres that the picture boxes, the report
// previews and the printer offer the forms (VB's ScaleMode 6): a current
// position, a font and a fore colour, Print that keeps or ends the line,
// TextWidth / TextHeight, DrawWidth and Line. Coordinates are millimetres from
// the top-left corner of the surface (of the printable area on paper).
//
// Backends: RecordingCanvas (tests read back what was drawn where),
// ScreenCanvas (a widget that keeps its drawing), and the printers of
// printer.h (QPrinter or a PDF file, and a recording printer).
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace draw {

// A font setting as the report forms keep it: name, size in points and the effects.
struct FontSpec {
    QString name = QStringLiteral("宋体");
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    // The Qt font, drawn by the families of fonts.h.
    QFont toQFont() const;
    bool operator==(const FontSpec&) const = default;
};

// A VB colour value (&H00BBGGRR) as a QColor, and back.
QColor fromVbColor(std::uint32_t bgr);
std::uint32_t toVbColor(const QColor& color);

// Millimetres in a point (1/72 inch).
inline constexpr double kMmPerPoint = 25.4 / 72.0;

// The line height of a font in millimetres: its em size, so that a page holds
// as many rows in the CJK fonts as the report layouts count on.
inline double lineHeightMm(const FontSpec& font) { return font.size * kMmPerPoint; }

// One drawn item, in millimetres.
struct Op {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    double x1 = 0, y1 = 0;  // text: top-left corner; line: start
    double x2 = 0, y2 = 0;  // text: x1 + its width, y1 + its line height; line: end
    QString text;           // text only
    FontSpec font;          // text only
    QColor color;           // fore colour in effect
    int width = 1;          // line only: DrawWidth in device pixels
    int page = 1;           // printers: the sheet, from 1 across all jobs
};

// The list of what a surface has drawn, in order, with the queries tests use.
class Recording {
public:
    std::vector<Op> ops;

    void clear() { ops.clear(); }
    std::vector<Op> texts() const;
    std::vector<Op> lines() const;
    // The first text (from `nth` on, counting from 0) equal to `text`, or null.
    const Op* findText(const QString& text, int nth = 0) const;
    // The first text whose top-left corner lies within `tol` mm of (x, y).
    const Op* textAt(double x, double y, double tol = 0.01) const;
    // The texts whose top lies within `tol` mm of y, ordered left to right.
    QStringList textsOnRow(double y, double tol = 0.01) const;
    // The first line between the two points (either direction) within `tol`.
    const Op* findLine(double x1, double y1, double x2, double y2, double tol = 0.01) const;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // ScaleWidth / ScaleHeight: the size of the drawing area in millimetres.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    // Gives the surface a size in millimetres where it has one of its own
    // (a picture box's Width and Height); printers keep their page size.
    virtual void setSize(double widthMm, double heightMm) = 0;

    // Cls: clears what is drawn and puts the position back at (0, 0).
    void cls();

    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double mm) { x_ = mm; }
    void setCurrentY(double mm) { y_ = mm; }

    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font);
    // An empty name and a size of 0 or less leave the setting as it is.
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on) { font_.bold = on; }
    void setFontItalic(bool on) { font_.italic = on; }
    void setFontUnderline(bool on) { font_.underline = on; }
    void setFontStrikethru(bool on) { font_.strikethrough = on; }
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color) { foreColor_ = color; }

    // DrawWidth: the line width in device pixels (values below 1 count as 1).
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }

    // VB's Print: draws `text` with its top-left corner at the current
    // position in the current font and colour. keepLine (VB's trailing ";")
    // moves CurrentX past the text; otherwise the line ends: CurrentX goes
    // back to 0 and CurrentY down by one line height. Print() with no text
    // only ends the line. Line breaks inside the text end lines as well.
    // Texts are never wrapped or clipped.
    void print(const QString& text = {}, bool keepLine = false);

    // TextWidth: the width of the text in the current font, in millimetres,
    // measured with the actual font on this surface's device.
    double textWidth(const QString& text) const;
    // TextHeight: one line height (the font's em size) per line of the text.
    double textHeight(const QString& text = {}) const;

    // VB's Line (x1, y1)-(x2, y2): a straight line in the current DrawWidth
    // and fore colour; the position then stands at (x2, y2).
    void line(double x1, double y1, double x2, double y2);

protected:
    // Called before anything is drawn (printers open their page here).
    virtual void aboutToDraw() {}
    virtual void clearSurface() = 0;
    // Draws text at (x, y) mm (top-left) in font() and foreColor().
    virtual void drawText(double x, double y, const QString& text, double widthMm) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // The width of `text` in font() on the backend's device, in millimetres.
    virtual double measureText(const QString& text) const = 0;

    // Resets the position (NewPage and EndDoc on printers).
    void home() { x_ = 0; y_ = 0; }
    // Builds a text or line Op from the current state.
    Op textOp(double x, double y, const QString& text, double widthMm) const;
    Op lineOp(double x1, double y1, double x2, double y2) const;

private:
    double x_ = 0, y_ = 0;
    FontSpec font_;
    QColor foreColor_ = Qt::black;
    int drawWidth_ = 1;
};

// The recording backend: keeps every operation for tests to read back.
// Text widths are measured on a fixed 1200 dpi reference device.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(double widthMm = 288.09, double heightMm = 203.7)
        : width_(widthMm), height_(heightMm) {}

    double scaleWidth() const override { return width_; }
    double scaleHeight() const override { return height_; }
    void setSize(double widthMm, double heightMm) override;

    const Recording& recording() const { return rec_; }
    int clearCount() const { return clears_; }

protected:
    void clearSurface() override;
    void drawText(double x, double y, const QString& text, double widthMm) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    double measureText(const QString& text) const override;

private:
    double width_, height_;
    Recording rec_;
    int clears_ = 0;
};

// Width of a text in a font in millimetres, on the fixed reference device
// (1200 dpi) that the recording backends use.
double referenceTextWidth(const FontSpec& font, const QString& text);
// How far below a text's top (its Y) its baseline is drawn in a font, in
// millimetres, on the same reference device: the ideographs stand in the
// middle of the line box, one em high, that the text's top opens.
double referenceBaseline(const FontSpec& font);

}  // namespace draw
