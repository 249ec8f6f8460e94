#pragma once
// Whether a window shows its controls whole: every visible control inside the
// window and inside the control that holds it, and every text of a box, a
// label or a button within the room the control gives it, read from the
// widgets' geometry and their fonts' measure (QFontMetrics). A picture of
// the window lets a person look at it.
//
// Header only: Qt Widgets is the support library's own dependency.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/form.h"

namespace testsupport {

inline std::string describeWidget(const QWidget& w) {
    std::string name = w.objectName().toStdString();
    if (name.empty()) name = w.metaObject()->className();
    if (auto* e = qobject_cast<const QLineEdit*>(&w)) return name + " \"" + e->text().toStdString() + "\"";
    if (auto* l = qobject_cast<const QLabel*>(&w)) return name + " \"" + l->text().toStdString() + "\"";
    if (auto* b = qobject_cast<const QAbstractButton*>(&w)) return name + " \"" + b->text().toStdString() + "\"";
    return name;
}

// The width a line edit paints its text in: the style's contents rectangle
// less the text margins and the two pixels Qt keeps on either side, less the
// cursor's pixel and the font's overhang at both ends.
inline int lineEditTextRoom(const QLineEdit& e) {
    QStyleOptionFrame opt;
    opt.initFrom(&e);
    opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect r = e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e);
    r = r.marginsRemoved(e.textMargins());
    const QFontMetrics fm(e.font());
    return r.width() - 2 * 2 - 1 - std::max(0, -fm.minLeftBearing()) - std::max(0, -fm.minRightBearing());
}

// The text a control shows and the room it has for it; false for a control
// that shows no single line of text.
inline bool textAndRoom(const QWidget& w, QString& text, int& room) {
    if (auto* e = qobject_cast<const QLineEdit*>(&w)) {
        text = e->text();
        room = lineEditTextRoom(*e);
        return true;
    }
    if (auto* l = qobject_cast<const QLabel*>(&w)) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || l->text().contains('\n')) return false;
        text = l->text();
        const int margin = l->margin();
        const int indent = l->indent() > 0 ? l->indent() : 0;
        room = l->contentsRect().width() - 2 * margin - indent;
        return true;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(&w)) {
        text = b->text();
        room = b->contentsRect().width() - 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        return true;
    }
    return false;
}

// A control inside a scroll area's viewport is meant to be clipped by it.
inline bool insideScrollArea(const QWidget& w, const QWidget& window) {
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// What of the window is not shown whole: each entry names the control and
// how it is cut. Empty when everything is whole.
inline std::vector<std::string> cutOffControls(const QWidget& window) {
    std::vector<std::string> cut;
    const QRect inWindow = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || insideScrollArea(*w, window)) continue;
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!inWindow.contains(r)) {
            cut.push_back(describeWidget(*w) + " at (" + std::to_string(r.left()) + "," + std::to_string(r.top()) +
                          ")-(" + std::to_string(r.right()) + "," + std::to_string(r.bottom()) +
                          ") runs past the window's edge");
            continue;
        }
        if (QWidget* p = w->parentWidget(); p && p != &window && !p->rect().contains(w->geometry())) {
            cut.push_back(describeWidget(*w) + " runs past the edge of " + describeWidget(*p));
            continue;
        }
        QString text;
        int room = 0;
        if (textAndRoom(*w, text, room) && !text.isEmpty()) {
            const int needed = QFontMetrics(w->font()).horizontalAdvance(text);
            if (needed > room)
                cut.push_back(describeWidget(*w) + " needs " + std::to_string(needed) + " px for its text, has " +
                              std::to_string(room));
        }
    }
    return cut;
}

// Whether a widget shows nothing of its own beyond the controls it holds.
inline bool holdsOtherControls(const QWidget& w) {
    if (qobject_cast<const QAbstractScrollArea*>(&w)) return false;
    for (const QObject* o : w.children())
        if (auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow() && c->isVisibleTo(&w)) return true;
    return false;
}

// The controls of a child window shown in an MDI area that the user cannot
// reach, at the area's size: each visible control (a grid counted as one) is
// brought into the area's viewport with the area's scroll bars, as far as
// they go, and must then lie inside it; a control larger than the viewport
// (a grid as wide as its window) must let each of its two far corners be
// brought in. The scroll bars are left where the last control put them.
// Empty when every control can be reached.
inline std::vector<std::string> unreachableControls(QMdiArea& area, QWidget& child) {
    std::vector<std::string> out;
    QWidget* viewport = area.viewport();
    QScrollBar* h = area.horizontalScrollBar();
    QScrollBar* v = area.verticalScrollBar();
    // The step that brings [first, last] inside [0, room).
    const auto step = [](int first, int last, int room) { return first < 0 ? first : std::max(0, last - room + 1); };
    for (QWidget* w : child.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&child) || w->isWindow() || insideScrollArea(*w, child) || holdsOtherControls(*w)) continue;
        const QSize part = w->size().boundedTo(viewport->size());
        const QRect parts[] = {QRect(QPoint(0, 0), part),
                               QRect(QPoint(w->width() - part.width(), w->height() - part.height()), part)};
        for (const QRect& p : parts) {
            const auto rect = [&] { return p.translated(w->mapTo(viewport, QPoint(0, 0))); };
            for (int i = 0; i < 3; ++i) {  // the bars' ranges may move as a bar comes or goes
                const QRect r = rect();
                h->setValue(h->value() + step(r.left(), r.right(), viewport->width()));
                v->setValue(v->value() + step(r.top(), r.bottom(), viewport->height()));
                QCoreApplication::processEvents();
            }
            const QRect r = rect();
            if (!viewport->rect().contains(r)) {
                out.push_back(describeWidget(*w) + " at (" + std::to_string(r.left()) + "," + std::to_string(r.top()) +
                              ")-(" + std::to_string(r.right()) + "," + std::to_string(r.bottom()) + ") of a " +
                              std::to_string(viewport->width()) + " x " + std::to_string(viewport->height()) + " area");
                break;
            }
        }
    }
    return out;
}

// Gives a shown form the size `size` for its own area, as a user drags a
// child window's frame (or a window's edge) to it, and lets the layouts run.
inline void resizeFormTo(forms::Form& form, QSize size) {
    if (QMdiSubWindow* sub = form.subWindow()) {
        if (sub->isMaximized()) sub->showNormal();
        sub->resize(sub->size() + (size - form.size()));
    } else {
        form.resize(size);
    }
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// With TOLVIX_LAYOUT_PNG naming a folder, writes a picture of the window
// there as name.png, for a person to look at how it reads.
inline void pictureIfAsked(QWidget& window, const std::string& name) {
    if (const char* dir = std::getenv("TOLVIX_LAYOUT_PNG"))
        window.grab().toImage().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"), "PNG");
}

}  // namespace testsupport
