#pragma once
// How a canvas operation turns into QPainter calls on a device: shared by the
// screen backend (which replays its recording) and the printer backend.
#include "platform/draw/canvas.h"

#include <QPaintDevice>
#include <QPainter>

namespace draw::detail {

// The Qt font of a font setting, made once and kept.
const QFont& cachedFont(const FontSpec& font);
// Device pixels in a millimetre of `device` (its logical resolution).
double pxPerMm(const QPaintDevice& device);
// Width of `text` in `font` measured on `device`, in millimetres (fonts,
// their metrics and the widths of texts already measured are kept).
double textWidthOn(const QPaintDevice& device, const FontSpec& font, const QString& text);
// The same for a device whose logical resolution the caller already knows
// (a widget asks its screen for it, which costs more than the measuring).
double textWidthOn(const QPaintDevice& device, int logicalDpiX, const FontSpec& font, const QString& text);
// How far below the top of its line box (one em high) a text's baseline
// lies in `font` on `device`, in millimetres: where its ideographs stand in
// the middle of the box.
double baselineOn(const QPaintDevice& device, int logicalDpiX, const FontSpec& font);
// Paints one text or line Op; `pxPerMm` converts millimetres to the
// painter's device pixels. Width 1 is a hairline (one device dot).
void paintOp(QPainter& painter, const Op& op, double pxPerMm);

}  // namespace draw::detail
