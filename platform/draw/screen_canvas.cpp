/*
 * Keeps a list of drawing operations in millimetres and replays the whole list at each paint
 * event. drawText, drawLine and clearSurface change only the recording and ask for a repaint
 * through scheduleUpdate; paintEvent scales the operations to pixels. The resolution behind every
 * conversion is cached in dpiX_, where 0 means it must be asked for again.
 */
#include "platform/draw/screen_canvas.h"

#include "platform/draw/paint.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace draw {

ScreenCanvas::ScreenCanvas(QWidget* parent) : QWidget(parent), backColor_(palette().color(QPalette::Base)) {
    // Qt then no longer erases the background, so paintEvent must fill the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    widthMm_ = pxToMm(width());
    heightMm_ = pxToMm(height());
}

int ScreenCanvas::dpiX() const {
    if (dpiX_ <= 0) dpiX_ = logicalDpiX();
    return dpiX_;
}

double ScreenCanvas::pxPerMm() const { return dpiX() / 25.4; }

void ScreenCanvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    dpiX_ = 0;
}

void ScreenCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    dpiX_ = 0;
}

void ScreenCanvas::scheduleUpdate() {
    // A run of drawing calls asks for one repaint; paintEvent clears the flag, so later drawing
    // can ask again.
    if (updatePending_) return;
    updatePending_ = true;
    update();
}

int ScreenCanvas::mmToPx(double mm) const { return int(std::lround(mm * pxPerMm())); }

double ScreenCanvas::pxToMm(int px) const { return px / pxPerMm(); }

// A size that setSize gave keeps its millimetres; any other (a layout's) is
// taken from the pixels.
double ScreenCanvas::scaleWidth() const { return width() == mmToPx(widthMm_) ? widthMm_ : pxToMm(width()); }

// Whole pixels lose decimals: at 96 dpi, 100 mm becomes 378 pixels, which would read back as about
// 100.01 mm.
double ScreenCanvas::scaleHeight() const { return height() == mmToPx(heightMm_) ? heightMm_ : pxToMm(height()); }

void ScreenCanvas::setSize(double widthMm, double heightMm) {
    widthMm_ = widthMm;
    heightMm_ = heightMm;
    resize(mmToPx(widthMm), mmToPx(heightMm));
    updateGeometry();
}

void ScreenCanvas::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

QSize ScreenCanvas::sizeHint() const { return QSize(mmToPx(widthMm_), mmToPx(heightMm_)); }

void ScreenCanvas::paintEvent(QPaintEvent* event) {
    updatePending_ = false;
    QPainter painter(this);
    painter.fillRect(event->rect(), backColor_);
    const double scale = pxPerMm();
    for (const Op& op : rec_.ops)
        detail::paintOp(painter, op, scale);
}

void ScreenCanvas::clearSurface() {
    rec_.clear();
    scheduleUpdate();
}

void ScreenCanvas::drawText(double x, double y, const QString& text, double widthMm) {
    rec_.ops.push_back(textOp(x, y, text, widthMm));
    scheduleUpdate();
}

void ScreenCanvas::drawLine(double x1, double y1, double x2, double y2) {
    rec_.ops.push_back(lineOp(x1, y1, x2, y2));
    scheduleUpdate();
}

double ScreenCanvas::measureText(const QString& text) const { return detail::textWidthOn(*this, dpiX(), font(), text); }

}  // namespace draw
