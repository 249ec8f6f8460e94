/*
 * Hosts the program's child forms in a QMdiArea inside an embedded QMainWindow, and gives a
 * maximised child's icon, buttons and title to the frame. Children are looked up by name among the
 * loaded forms on each call, so no list of them is kept here. Activation signals, the events of
 * watched subwindows and the end of a ShowingChild scope all lead to mergeMaximisedChild, which
 * works out the merged child afresh and updates buttons and caption. A form must be reported
 * through childGone when it goes, because lastActivated_ is a plain pointer.
 */
#include "platform/forms/mdi_frame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

namespace {
// The first frame constructed holds this place until it is destroyed; a further frame neither
// takes it over nor clears it.
MdiFrame* theFrame = nullptr;
}

MdiFrame* mainFrame() { return theFrame; }

MdiFrame::MdiFrame(std::string name) : Form(std::move(name), FormKind::TopLevel) {
    window_ = new QMainWindow(this);
    // QMainWindow makes itself a top-level window even when given a parent; plain widget flags let
    // it sit in this form's layout.
    window_->setWindowFlags(Qt::Widget);
    area_ = new QMdiArea(window_);
    area_->setBackground(toQColor(vbApplicationWorkspace));
    // A child that reaches past the area, maximised ones included (they keep
    // their least size), is scrolled into view rather than cut at its edge.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    window_->setCentralWidget(area_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window_);
    // The merge comes before the null test, so the buttons and title are brought up to date even
    // when no subwindow is active.
    QObject::connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        mergeMaximisedChild();
        if (!w) return;  // the main window lost the focus: the active child stays
        if (auto* f = dynamic_cast<Form*>(w->widget())) childActivated(f);
    });
    // A maximised child draws no title bar of its own: the frame carries it.
    setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar);
    if (!theFrame) theFrame = this;
}

MdiFrame::~MdiFrame() {
    if (theFrame == this) theFrame = nullptr;
}

// QMainWindow creates the bar on first request, so the result is not null.
QMenuBar* MdiFrame::menuBar() const { return window_->menuBar(); }

QMenu* MdiFrame::addMenu(const std::string& caption) { return window_->menuBar()->addMenu(qs(caption)); }

QToolBar* MdiFrame::addToolBar(const std::string& title) {
    QToolBar* bar = window_->addToolBar(qs(title));
    bar->setMovable(false);
    return bar;
}

// Uses currentSubWindow, which still names the child while the main window is inactive, where
// activeSubWindow would give null. A hidden subwindow or a form no longer loaded counts as no
// active child.
Form* MdiFrame::activeChild() const {
    QMdiSubWindow* s = area_->currentSubWindow();
    if (!s || s->isHidden()) return nullptr;
    auto* f = dynamic_cast<Form*>(s->widget());
    return f && f->isLoaded() ? f : nullptr;
}

std::string MdiFrame::activeChildName() const {
    Form* f = activeChild();
    return f ? f->name() : std::string();
}

// Returns a copy, so callers can unload forms while looping over it without disturbing the
// iteration.
std::vector<Form*> MdiFrame::children() const {
    std::vector<Form*> out;
    for (Form* f : loadedForms())
        if (f != this && f->isChild()) out.push_back(f);
    return out;
}

Form* MdiFrame::child(std::string_view name) const {
    for (Form* f : children())
        if (f->name() == name) return f;
    return nullptr;
}

Form* MdiFrame::showChild(std::string_view name) {
    Form* f = child(name);
    if (!f) {
        if (forms::find(name)) return nullptr;  // a loaded form of that name that is no child
        f = forms::load(name);
        if (!f) return nullptr;
    }
    f->Show();
    return f;
}

void MdiFrame::hideChild(std::string_view name) {
    if (Form* f = child(name)) f->Hide();
}

void MdiFrame::maximizeChild(std::string_view name) {
    if (Form* f = child(name)) f->Maximize();
}

// False means either that the child refused to unload or that no child has this name.
bool MdiFrame::unloadChild(std::string_view name) {
    Form* f = child(name);
    return f && f->Unload();
}

// Stops at the first refusal and does not bring back what has gone: if the second of three
// children refuses, the first is already unloaded and the third is untouched.
bool MdiFrame::unloadOwnedForms() {
    for (Form* f : children())
        if (!f->Unload()) return false;
    return true;
}

// Merges at once as well, since the subwindow may already be maximised and would then send no
// further state change.
void MdiFrame::watch(QMdiSubWindow* sub) {
    sub->installEventFilter(this);
    mergeMaximisedChild();
}

bool MdiFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
        if (qobject_cast<QMdiSubWindow*>(watched)) mergeMaximisedChild();
        break;
    default: break;
    }
    // The events are only observed here; the base class still decides whether they are swallowed.
    return Form::eventFilter(watched, event);
}

void MdiFrame::makeChildButtons() {
    QStyle* st = style();
    auto button = [](QWidget* parent, const char* name, const QIcon& icon, const QString& tip) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        // A click must not take the keyboard focus away from the child it acts on.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Made without a parent; setCornerWidget below hands both corners to the menu bar, which then
    // owns them.
    leftCorner_ = new QWidget;
    auto* left = new QHBoxLayout(leftCorner_);
    left->setContentsMargins(0, 0, 0, 0);
    menuButton_ = button(leftCorner_, "childMenuButton", QIcon(), QString());
    left->addWidget(menuButton_);
    rightCorner_ = new QWidget;
    auto* right = new QHBoxLayout(rightCorner_);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    minimizeButton_ = button(rightCorner_, "childMinimizeButton", st->standardIcon(QStyle::SP_TitleBarMinButton),
                             QStringLiteral("最小化"));
    restoreButton_ = button(rightCorner_, "childRestoreButton", st->standardIcon(QStyle::SP_TitleBarNormalButton),
                            QStringLiteral("还原"));
    closeButton_ = button(rightCorner_, "childCloseButton", st->standardIcon(QStyle::SP_TitleBarCloseButton),
                          QStringLiteral("关闭"));
    right->addWidget(minimizeButton_);
    right->addWidget(restoreButton_);
    right->addWidget(closeButton_);
    // Each acts on the child merged at the moment of the click.
    QObject::connect(menuButton_, &QToolButton::clicked, this, [this] {
        if (merged_ && merged_->systemMenu())
            merged_->systemMenu()->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
    });
    QObject::connect(minimizeButton_, &QToolButton::clicked, this, [this] {
        if (merged_) merged_->showMinimized();
    });
    QObject::connect(restoreButton_, &QToolButton::clicked, this, [this] {
        if (merged_) merged_->showNormal();
    });
    // Closing runs the child's unload handling, as its own close box does.
    QObject::connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (merged_) merged_->close();
    });
    window_->menuBar()->setCornerWidget(leftCorner_, Qt::TopLeftCorner);
    window_->menuBar()->setCornerWidget(rightCorner_, Qt::TopRightCorner);
}

// The current child is preferred; failing that, the first shown maximised one in the area's list
// is taken, so a normal child in front does not hide the buttons of a maximised one behind it.
void MdiFrame::mergeMaximisedChild() {
    auto shownMaximised = [](QMdiSubWindow* s) { return s && !s->isHidden() && s->isMaximized(); };
    QMdiSubWindow* sub = area_->currentSubWindow();
    if (!shownMaximised(sub)) {
        sub = nullptr;
        for (QMdiSubWindow* s : area_->subWindowList())
            if (shownMaximised(s)) {
                sub = s;
                break;
            }
    }
    merged_ = sub;
    // While a child is shown, the area restores the maximised child before it
    // maximises the new one: the buttons stay until the showing has ended.
    if (sub || showingChild_ == 0) showChildButtons(sub);
    const QString own = qs(Caption());
    // With the caption "Main" and a child titled "Orders" this gives "Main - [Orders]". The title
    // follows even while showingChild_ holds the buttons back.
    setWindowTitle(sub ? own + QStringLiteral(" - [") + sub->windowTitle() + QStringLiteral("]") : own);
}

void MdiFrame::showChildButtons(QMdiSubWindow* sub) {
    if (sub && !rightCorner_) makeChildButtons();
    if (!rightCorner_) return;
    if (sub) {
        QIcon icon = sub->windowIcon();
        if (icon.isNull()) {
            // Kept per style so that its cacheKey stays the same from call to call and the
            // comparison below can skip setIcon.
            if (styleMenuIconOf_ != style()) {
                styleMenuIcon_ = style()->standardIcon(QStyle::SP_TitleBarMenuButton);
                styleMenuIconOf_ = style();
            }
            icon = styleMenuIcon_;
        }
        if (icon.cacheKey() != menuButton_->icon().cacheKey()) menuButton_->setIcon(icon);
    }
    const bool shown = sub != nullptr;
    // The icon is handled before this return, because going from one maximised child to another
    // changes the icon but not the visibility.
    if (buttonsShown_ == int(shown)) return;
    // The menu bar is laid out again only when its buttons come or go: each
    // new layout of it lays out and repaints the whole main window.
    buttonsShown_ = int(shown);
    leftCorner_->setVisible(shown);
    rightCorner_->setVisible(shown);
    window_->menuBar()->adjustSize();
    window_->menuBar()->updateGeometry();
}

// A counter rather than a flag, so showings may nest; the outermost one to end does the merge that
// settles the buttons.
MdiFrame::ShowingChild::ShowingChild(MdiFrame& frame) : frame_(frame) { ++frame_.showingChild_; }

MdiFrame::ShowingChild::~ShowingChild() {
    if (--frame_.showingChild_ == 0) frame_.mergeMaximisedChild();
}

void MdiFrame::childActivated(Form* f) {
    if (f == lastActivated_ || !f->isLoaded() || !f->Visible()) return;
    // Set before the handler runs, so a repeated activation of the same form from within it stops
    // at the test above. A form turned away there is not remembered, and its next activation still
    // counts.
    lastActivated_ = f;
    f->runActivate();
}

void MdiFrame::childGone(Form* f) {
    // Without this, a new form allocated at the same address would pass for already activated and
    // miss its Activate.
    if (lastActivated_ == f) lastActivated_ = nullptr;
}

QAction* addItem(QMenu* menu, const std::string& caption, std::function<void()> handler) {
    QAction* a = menu->addAction(qs(caption));
    // The action is also the connection's context, so the handler goes when the action does. An
    // empty handler leaves an item that does nothing.
    QObject::connect(a, &QAction::triggered, a, [h = std::move(handler)] {
        if (h) guard(h);
    });
    return a;
}

void onOpen(QMenu* menu, std::function<void()> handler) {
    // aboutToShow comes just before the menu appears, so the handler can still change its items.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [h = std::move(handler)] {
        if (h) guard(h);
    });
}

}  // namespace forms
