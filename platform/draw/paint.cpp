#include "platform/draw/paint.h"

#include <QFontMetricsF>
#include <QPen>

namespace draw::detail {

double pxPerMm(const QPaintDevice& device) { return device.logicalDpiX() / 25.4; }

double textWidthOn(const QPaintDevice& device, const FontSpec& font, const QString& text) {
    if (text.isEmpty())
        return 0;
    const QFontMetricsF metrics(font.toQFont(), &device);
    return metrics.horizontalAdvance(text) / pxPerMm(device);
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
    const QFont qfont = op.font.toQFont();
    painter.setFont(qfont);
    painter.setPen(op.color);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The line box is one em high; the baseline sits in it where the font's
    // ascent puts it, so that consecutive lines share the box edges.
    const QFontMetricsF metrics(qfont, painter.device());
    const double ascent = metrics.ascent(), descent = metrics.descent();
    const double em = lineHeightMm(op.font) * scale;
    const double baseline = ascent + descent > 0 ? em * ascent / (ascent + descent) : em;
    painter.drawText(QPointF(op.x1 * scale, op.y1 * scale + baseline), op.text);
}

}  // namespace draw::detail
