#pragma once
// The on-screen backend: a picture box that keeps its drawing (VB's
// AutoRedraw). It records every operation and repaints them, scaled from
// millimetres to pixels by the screen's resolution; its recording can be read
// back like the recording backend's.
#include "platform/draw/canvas.h"

#include <QWidget>

namespace draw {

class ScreenCanvas : public QWidget, public Canvas {
    Q_OBJECT
public:
    explicit ScreenCanvas(QWidget* parent = nullptr);

    // The picture box's font is the canvas font (QWidget's own is hidden).
    using Canvas::font;
    using Canvas::setFont;

    // The widget's size in millimetres. setSize resizes the widget (a picture
    // box's Width and Height in millimetres); a size given by a layout counts too.
    double scaleWidth() const override;
    double scaleHeight() const override;
    void setSize(double widthMm, double heightMm) override;

    // Background (the system window colour unless set).
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color);

    // Pixels in a millimetre on this widget's screen, and conversions.
    double pxPerMm() const;
    int mmToPx(double mm) const;
    double pxToMm(int px) const;

    const Recording& recording() const { return rec_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    void clearSurface() override;
    void drawText(double x, double y, const QString& text, double widthMm) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    double measureText(const QString& text) const override;

private:
    // The screen's resolution, asked once and again when the widget is shown
    // or its screen changes (asking costs more than drawing a text).
    int dpiX() const;
    void scheduleUpdate();
    mutable int dpiX_ = 0;
    bool updatePending_ = false;
    Recording rec_;
    QColor backColor_;
    double widthMm_ = 0, heightMm_ = 0;  // as set, so ScaleWidth keeps its decimals
};

}  // namespace draw
