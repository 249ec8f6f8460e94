// The on-screen picture box: keeps its drawing, sizes in millimetres, and
// really paints what it recorded.
#include "platform/draw/screen_canvas.h"

#include <QImage>
#include <gtest/gtest.h>

using draw::ScreenCanvas;

namespace {

TEST(ScreenCanvas, SizeIsInMillimetres) {
    ScreenCanvas c;
    c.setSize(288.09, 203.7);
    EXPECT_DOUBLE_EQ(c.scaleWidth(), 288.09);
    EXPECT_DOUBLE_EQ(c.scaleHeight(), 203.7);
    EXPECT_EQ(c.width(), c.mmToPx(288.09));
    EXPECT_NEAR(c.pxPerMm(), c.logicalDpiX() / 25.4, 1e-12);
    c.resize(200, 100);  // a layout's size counts in pixels
    // After a resize the millimetres follow from the new pixel width; the 288.09 set before no
    // longer counts.
    EXPECT_NEAR(c.scaleWidth(), 200 / c.pxPerMm(), 1e-9);
}

TEST(ScreenCanvas, KeepsItsDrawingAndPaintsIt) {
    ScreenCanvas c;
    c.setBackColor(Qt::white);
    c.setSize(100, 30);
    c.setCurrentX(5);
    c.setCurrentY(2);
    c.setFontSize(20);
    c.print("客户", true);
    c.line(5, 20, 90, 20);
    EXPECT_EQ(c.recording().ops.size(), 2u);
    EXPECT_GT(c.currentX(), 5);

    QImage image(c.size(), QImage::Format_RGB32);
    // render paints the widget into the image without showing it on a screen.
    c.render(&image);
    // Looks for one pixel darker than mid-grey. QRect's right and bottom are inclusive, hence the
    // <= in both loops.
    auto darkIn = [&](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const int lineY = c.mmToPx(20);
    // A band three pixels high allows for rounding of the line's position.
    EXPECT_TRUE(darkIn(QRect(c.mmToPx(10), lineY - 1, c.mmToPx(70), 3)));
    // Two ideographs of 20 pt take about 14 by 7 mm from the print position (5, 2).
    EXPECT_TRUE(darkIn(QRect(c.mmToPx(5), c.mmToPx(2), c.mmToPx(14), c.mmToPx(7))));  // the text
    EXPECT_FALSE(darkIn(QRect(c.mmToPx(92), 0, c.mmToPx(7), c.height())));        // right of both

    c.cls();
    EXPECT_TRUE(c.recording().ops.empty());
    // The same image is painted again, so the background must cover the old drawing.
    c.render(&image);
    EXPECT_FALSE(darkIn(image.rect()));
}

}  // namespace
