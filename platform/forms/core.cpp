/*
 * Gives forms and controls their shared services: placing by twips, colour conversion, the error
 * box, event pumping, the screen pointer and the program's end. The count of running event passes,
 * the current pointer and the end handler are state of the whole process, held without locks, so
 * use them from the GUI thread. Scope objects change the first two and undo the change on
 * destruction, so nested scopes must end in reverse order.
 */
#include "platform/forms/core.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "platform/forms/interaction.h"

namespace forms {

void place(QWidget& w, int left, int top, int width, int height) {
    w.setGeometry(px(left), px(top), px(width), px(height));
}

void place(QWidget& w, int left, int top) { w.move(px(left), px(top)); }

namespace detail {
void showError(const std::string& description) noexcept {
    try {
        MsgBox(description, vbOKOnly | vbCritical, "信息提示");
    } catch (...) {
        // Nothing more can be done: the action has ended either way.
    }
}
}  // namespace detail

void raise(int number, const std::string& description) { throw vb::VbError(number, description); }

QColor toQColor(Color c) {
    // The top bit marks a system colour, looked up in the palette at each call; one without a case
    // gets the window colour.
    if (c & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (c) {
        case vbApplicationWorkspace: return pal.color(QPalette::Dark);
        case vbButtonFace: return pal.color(QPalette::Button);
        case vbButtonText: return pal.color(QPalette::ButtonText);
        case vbWindowBackground: return pal.color(QPalette::Base);
        case vbWindowText: return pal.color(QPalette::Text);
        case vbHighlight: return pal.color(QPalette::Highlight);
        default: return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte: 0x0000FF gives (255, 0, 0).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Color fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace detail {
// A count, not a flag: an inner pass that ends must leave the outer one marked.
static int runningEvents = 0;
bool eventsRunning() { return runningEvents > 0; }
RunningEvents::RunningEvents() { ++runningEvents; }
RunningEvents::~RunningEvents() { --runningEvents; }
}  // namespace detail

void DoEvents() {
    const detail::RunningEvents running;
    // User input is included, so handlers can run again before this returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string appPath() { return ss(QCoreApplication::applicationDirPath()); }

static QRect screenRect() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 1024, 768);
}
int screenWidth() { return twips(screenRect().width()); }
int screenHeight() { return twips(screenRect().height()); }

static int currentPointer = vbDefault;

void setMousePointer(int pointer) {
    if (pointer == currentPointer) return;
    // Qt stacks override cursors; popping ours before pushing another keeps at most one of ours
    // there.
    if (currentPointer != vbDefault) QApplication::restoreOverrideCursor();
    currentPointer = pointer;
    if (pointer == vbHourglass) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (pointer != vbDefault) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

int mousePointer() { return currentPointer; }

PointerFor::PointerFor(int pointer) : previous_(currentPointer) { setMousePointer(pointer); }
PointerFor::~PointerFor() { setMousePointer(previous_); }

// A local static is built on first use, whatever the order of static initialisation.
static std::function<void()>& endHandler() {
    static std::function<void()> h;
    return h;
}

void End() {
    if (endHandler()) {
        // A set handler replaces the exit entirely.
        endHandler()();
        return;
    }
    QCoreApplication::exit(0);
}

void setEndHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

}  // namespace forms
