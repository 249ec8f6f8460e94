#pragma once
// What is wrong with the labels a bar chart draws under its bars, read from
// the drawing itself: a key not drawn or drawn under another bar, a label
// outside the chart or above the plot's bottom edge, one too small to read,
// one without ink where it stands, two labels that touch. Empty when all is
// well; each fault is one line naming the label.
//
// Header only: the forms library is the support library's own dependency.
#include <QBarSeries>
#include <QChart>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/forms/bar_chart.h"

namespace testsupport {

// keys: the label of every bar in order ("" for a bar without one).
inline std::vector<std::string> chartLabelFaults(forms::BarChart& chart, const std::vector<std::string>& keys) {
    std::vector<std::string> faults;
    const std::vector<forms::BarChart::DrawnLabel> drawn = chart.drawnLabels();
    const QImage image = chart.grab().toImage();
    const QRectF inside(chart.viewport()->rect());
    QChart* c = chart.chart();
    auto inView = [&](QPointF chartPoint) { return chart.mapFromScene(c->mapToScene(chartPoint)); };
    const double slot = c->plotArea().width() / double(std::max<size_t>(keys.size(), 1));
    const double plotBottom = inView(c->plotArea().bottomLeft()).y();
    std::vector<bool> seen(keys.size(), false);
    for (const auto& d : drawn) {
        const std::string text = d.text.toStdString();
        if (d.row < 1 || d.row > int(keys.size()) || keys[size_t(d.row - 1)] != text) {
            faults.push_back("bar " + std::to_string(d.row) + " shows " + text);
            continue;
        }
        seen[size_t(d.row - 1)] = true;
        if (!inside.contains(d.rect)) faults.push_back(text + " lies outside the chart");
        if (d.rect.top() < plotBottom) faults.push_back(text + " stands in the plot");
        const QPointF bar = inView(c->mapToPosition(QPointF(d.row - 1, 0), chart.series()));
        if (std::abs(d.rect.center().x() - bar.x()) > slot / 2) faults.push_back(text + " is not under its bar");
        // The height of its line, across the text: the rectangle's width when upright.
        if ((chart.labelsUpright() ? d.rect.width() : d.rect.height()) < 10)
            faults.push_back(text + " is too small to read");
        int ink = 0;
        const QRect r = d.rect.toAlignedRect() & image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ink += qGray(image.pixel(x, y)) < 160;
        if (ink < 4) faults.push_back(text + " has no ink");
    }
    for (size_t i = 0; i < keys.size(); ++i)
        if (!seen[i] && !keys[i].empty()) faults.push_back(keys[i] + " is not drawn");
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (drawn[i].rect.intersects(drawn[j].rect))
                faults.push_back(drawn[i].text.toStdString() + " touches " + drawn[j].text.toStdString());
    return faults;
}

}  // namespace testsupport
