#pragma once
// Whether the user sees where the keys go: the control has the keyboard focus
// of the active window, is visible, and the style draws its focus mark (the
// state a control and a grid's current cell are painted with).
#include <QApplication>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <string>

namespace testsupport {

inline bool focusShown(const QWidget* w) {
    if (!w || QApplication::focusWidget() != w || !w->isVisible() || !w->isActiveWindow()) return false;
    QStyleOption option;
    option.initFrom(w);
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

// What has the focus, for a failure's message.
inline std::string focusName() {
    const QWidget* w = QApplication::focusWidget();
    if (!w) return "(none)";
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += " " + w->objectName().toStdString();
    const QString text = w->property("text").toString();
    if (!text.isEmpty()) name += " \"" + text.toStdString() + "\"";
    return name;
}

}  // namespace testsupport
