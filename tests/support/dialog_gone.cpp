/*
 * Notes how the screen stands when file work begins. A filter on the whole application records a
 * dialog's hiding and the windows painted after it, while a SQLite layer calls back at openings
 * and writes; a test joins the two by calling workBegins() from that callback. The callback is
 * shared by the whole file, so a second FileWrites takes it over from the first.
 */
#include "tests/support/dialog_gone.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <stdexcept>

#include "tests/support/file_layer.h"

namespace testsupport {

// The script is held by reference and asked anew at each event, so it must outlive this object.
DialogGone::DialogGone(ScriptedInteraction& script) : DialogGone([&script] { return script.dialog(); }) {
    script.showDialogs();
}

DialogGone::DialogGone(std::function<QWidget*()> dialog) : dialog_(std::move(dialog)) {
    qApp->installEventFilter(this);
}

DialogGone::~DialogGone() { qApp->removeEventFilter(this); }

bool DialogGone::eventFilter(QObject* o, QEvent* e) {
    QWidget* dialog = dialog_();
    if (dialog && o == dialog && e->type() == QEvent::Hide) {
        answered_ = true;
        // Paints from before the hiding do not count; another hiding starts the record again.
        painted_.clear();
    } else if (answered_ && e->type() == QEvent::Paint) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w != dialog) painted_.insert(w);
    }
    return false;
}

void DialogGone::workBegins() {
    QWidget* dialog = dialog_();
    // Without an answer or a dialog to find, seen stays false, so a later call can still take the
    // note.
    if (seen || !answered_ || !dialog) return;
    seen = true;
    dialogShown = dialog->isVisible();
    // The windows shown under the dialog's place.
    const QRect place(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
    int under = 0;
    paintedOver = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == dialog || !w->isVisible() || !QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(place))
            continue;
        ++under;
        if (!painted_.contains(w)) paintedOver = false;
    }
    // With no window under the dialog, the loop leaves paintedOver true though nothing was
    // checked.
    if (under == 0) paintedOver = false;
}

namespace {

std::function<void()> whenNoted;
const sqlite3_io_methods* systemMethods = nullptr;
sqlite3_io_methods notingMethods;

int notingWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (whenNoted) whenNoted();
    return systemMethods->xWrite(f, data, amount, offset);
}

int notingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (whenNoted) whenNoted();
    sqlite3_vfs* sys = systemFileLayer();
    const int rc = sys->xOpen(sys, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods) return rc;
    // The table is copied once, at the first file opened, and shared by later files.
    if (!systemMethods) {
        systemMethods = file->pMethods;
        notingMethods = *systemMethods;
        notingMethods.xWrite = notingWrite;
    }
    // The system layer gives every file of this platform the same methods.
    if (file->pMethods == systemMethods) file->pMethods = &notingMethods;
    return rc;
}

// One layer for the whole run: a connection opened through it may outlive
// the FileWrites that made it the default.
sqlite3_vfs& notingLayer() {
    static sqlite3_vfs layer = [] {
        sqlite3_vfs v = standInFileLayer("write-noting");
        v.xOpen = notingOpen;
        return v;
    }();
    return layer;
}

}  // namespace

FileWrites::FileWrites(std::function<void()> noted) {
    whenNoted = std::move(noted);
    if (sqlite3_vfs_register(&notingLayer(), 1) != SQLITE_OK) throw std::runtime_error("cannot register a file layer");
}

FileWrites::~FileWrites() {
    // Connections still open through the layer keep calling notingWrite, which without a callback
    // only passes the write on.
    whenNoted = nullptr;
    sqlite3_vfs_unregister(&notingLayer());
    sqlite3_vfs_register(systemFileLayer(), 1);
}

}  // namespace testsupport
