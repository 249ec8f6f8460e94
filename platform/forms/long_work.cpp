#include "platform/forms/long_work.h"

#include <sqlite3.h>

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/ado/ado.h"
#include "platform/forms/core.h"
#include "platform/forms/mdi_frame.h"

namespace forms {

namespace {

// ---- Commands queued behind the events in hand ----

// The busy pointer of the commands queued and not yet ended: shown by the
// first, taken back by the last, unless something else changed the pointer
// meanwhile.
int commandsWaiting = 0;
bool pointerOfWaiting = false;

struct Waiting {
    Waiting() {
        if (commandsWaiting++ == 0 && mousePointer() == vbDefault) {
            setMousePointer(vbHourglass);
            pointerOfWaiting = true;
        }
    }
    ~Waiting() {
        if (--commandsWaiting > 0 || !pointerOfWaiting) return;
        pointerOfWaiting = false;
        if (mousePointer() == vbHourglass) setMousePointer(vbDefault);
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

bool commandRunning = false;

// The window events but the user's input run once, so that the menu leaves
// the screen and what it covered is painted again; then every window shown
// paints itself whole, so that the wait shows the windows as they are.
void letWindowsRepaint() {
    const detail::RunningEvents running;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized()) w->repaint();
}

void runQueued(QPointer<QObject> context, std::shared_ptr<Waiting> waiting, std::function<void()> command) {
    if (!context) return;
    if (commandRunning) {
        // One command at a time: a command queued while another runs (a
        // second click taken by the first one's repaint) runs after it.
        QMetaObject::invokeMethod(
            context.data(), [context, waiting, command] { runQueued(context, waiting, command); },
            Qt::QueuedConnection);
        return;
    }
    commandRunning = true;
    struct Ended {
        ~Ended() { commandRunning = false; }
    } ended;
    letWindowsRepaint();
    if (!context) return;
    const BusyCursor busy;
    guard(command);
}

// ---- Keeping the windows painted ----

constexpr auto kPaintEvery = std::chrono::milliseconds(100);
// SQLite's virtual machine instructions between two calls of keepPainted.
constexpr int kInstructionsBetween = 1000;

int onProgress(void*) {
    keepPainted();
    return 0;  // never interrupts the statement
}

// The bar's units to a step: a step measured part-way moves it within.
constexpr int kPartsOfStep = 100;

// A progress window's place: centred over the main window, or while that is
// not shown over the screen's middle, where the main window opens.
void placeOverMainWindow(QWidget& w) {
    QRect over;
    if (QWidget* frame = mainFrame(); frame && frame->isVisible()) over = frame->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) over = screen->geometry();
    if (over.isEmpty()) return;
    w.move(over.center() - QPoint(w.width() / 2, w.height() / 2));
}

// Puts on the screen what the window last painted, without painting it:
// its handlers may be in the middle of the work that goes on.
void flushLastPicture(QWidget* w) {
    QWindow* window = w->windowHandle();
    QBackingStore* store = w->backingStore();
    if (!window || !store || !window->isExposed() || window->surfaceType() != QSurface::RasterSurface) return;
    store->flush(QRegion(QRect(QPoint(0, 0), store->size())), window);
}

}  // namespace

void queueCommand(QObject* context, std::function<void()> command) {
    auto waiting = std::make_shared<Waiting>();
    QPointer<QObject> guarded(context);
    QMetaObject::invokeMethod(
        context, [guarded, waiting, command = std::move(command)] { runQueued(guarded, waiting, command); },
        Qt::QueuedConnection);
}

void leaveBeforeWork(QWidget& dialog) {
    if (!dialog.isVisible()) return;
    dialog.hide();
    letWindowsRepaint();
}

Answering::Answering() { lifted_.emplace(); }

Answering::~Answering() {
    lifted_.reset();
    // The dialog has been hidden by now; the command's work follows at once,
    // without an event loop that would paint what it covered.
    if (mousePointer() == vbHourglass) letWindowsRepaint();
}

void keepPaintedDuring(ado::Connection& connection) {
    if (sqlite3* db = connection.handle()) sqlite3_progress_handler(db, kInstructionsBetween, onProgress, nullptr);
}

void keepPainted() {
    static auto last = std::chrono::steady_clock::time_point();
    static bool inside = false;
    // While an event loop runs (a question, a dialog, DoEvents) the windows
    // paint themselves; and only a wait shows the busy pointer.
    if (inside || mousePointer() != vbHourglass || detail::eventsRunning()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < kPaintEvery) return;
    last = now;
    inside = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* progress = dynamic_cast<WorkProgress*>(w)) progress->paintNow();
        else flushLastPicture(w);
    }
    inside = false;
}

// ---- WorkProgress ----

WorkProgress::WorkProgress(const std::string& title, const std::string& text, int steps)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label_(new QLabel(qs(text))),
      bar_(new QProgressBar),
      previousPointer_(mousePointer()) {
    setObjectName("WorkProgress");
    setWindowTitle(qs(title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(360), px(300), px(360), px(300));
    layout->setSpacing(px(150));
    label_->setMinimumWidth(px(4800));
    layout->addWidget(label_);
    bar_->setRange(0, (steps > 0 ? steps : 1) * kPartsOfStep);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    setWindowModality(Qt::ApplicationModal);
    setMousePointer(vbHourglass);
    adjustSize();
    placeOverMainWindow(*this);
    show();
    // Shown at once: the window system is given the moments it takes to put
    // the window on the screen (no input is taken meanwhile), so that what it
    // says first is on the screen before the work moves on: a program's first
    // window may take a window manager most of a second.
    {
        const detail::RunningEvents running;
        QDeadlineTimer deadline(1500);
        while (windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    paintNow();
}

WorkProgress::~WorkProgress() {
    hide();
    setMousePointer(previousPointer_);
}

void WorkProgress::step(const std::string& text) {
    measure_ = nullptr;
    label_->setText(qs(text));
    if (done() < steps()) showValue((done() + 1) * kPartsOfStep);
    paintNow();
}

void WorkProgress::report(const std::string& text, double done) {
    measure_ = nullptr;
    const QString said = qs(text);
    if (label_->text() != said) label_->setText(said);
    showValue(int(std::lround(std::clamp(done, 0.0, 1.0) * steps())) * kPartsOfStep);
    bar_->setTextVisible(true);
    DoEvents();
}

void WorkProgress::measure(std::function<double()> partOfStep) { measure_ = std::move(partOfStep); }

std::string WorkProgress::text() const { return ss(label_->text()); }
int WorkProgress::done() const { return bar_->value() / kPartsOfStep; }
int WorkProgress::steps() const { return bar_->maximum() / kPartsOfStep; }

void WorkProgress::showValue(int value) {
    if (bar_->value() != value) bar_->setValue(value);
}

void WorkProgress::paintNow() {
    // Painting the window itself is safe during any work: it shows its own
    // text and bar only. A measured step moves the bar within it, never to
    // the step's end (the next step says it is done).
    if (measure_ && done() < steps()) {
        const double part = std::clamp(measure_(), 0.0, 1.0);
        showValue(done() * kPartsOfStep + int(part * (kPartsOfStep - 1)));
    }
    repaint();
}

// The work ends the window, not the user.
void WorkProgress::closeEvent(QCloseEvent* e) { e->ignore(); }

}  // namespace forms
