/*
 * Carries a form through its life: a registered factory builds it, Load runs Form_Load, Show puts
 * it in an MDI sub-window or a window of its own, and Unload asks Form_Unload before letting it
 * go. The list of loaded forms and each form's loaded_ flag change together, and lookups by name
 * go through that list. Closing the window takes the same path as Unload, so a form can refuse.
 * Unloading only schedules the deletion, because the form's own code may still be running;
 * discardAll deletes at once and asks nobody.
 */
#include "platform/forms/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <map>

#include "platform/forms/fonts.h"
#include "platform/forms/long_work.h"
#include "platform/forms/mdi_frame.h"

namespace forms {

namespace {

std::vector<Form*>& loadedList() {
    static std::vector<Form*> list;
    return list;
}

// Built at first use, so registerForm also works while other static objects are still being
// initialised. std::less<> allows lookup by string_view without building a string.
std::map<std::string, FormFactory, std::less<>>& factories() {
    static std::map<std::string, FormFactory, std::less<>> map;
    return map;
}

void forget(Form* f) {
    auto& l = loadedList();
    l.erase(std::remove(l.begin(), l.end(), f), l.end());
}

// The top-level form that was activated last; dialogs of the Interaction
// service are no forms, so returning from them does not activate again.
QPointer<Form> lastActiveTop;

}  // namespace

Form::Form(std::string name, FormKind kind)
    : QWidget(nullptr),
      name_(std::move(name)),
      kind_(kind),
      state_(kind == FormKind::Child ? WindowState::Maximized : WindowState::Normal) {
    initialise();
    setObjectName(qs(name_));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form() {
    if (loaded_) forget(this);
    if (MdiFrame* frame = mainFrame(); frame && frame != this) frame->childGone(this);
}

std::string Form::Caption() const { return caption_; }

void Form::setCaption(const std::string& caption) {
    caption_ = caption;
    setWindowTitle(qs(caption));
    if (sub_) sub_->setWindowTitle(qs(caption));
    // The main window's title carries a maximised child's caption.
    if (MdiFrame* frame = mainFrame(); frame == this) frame->mergeMaximisedChild();
}

void Form::setDesignSize(int widthTwips, int heightTwips) {
    designSize_ = QSize(px(widthTwips), px(heightTwips));
    if (sub_) sub_->resize(designSize_);
    else resize(designSize_);
    if (fixedBorder_) setFixedSize(designSize_);
}

void Form::setWindowState(WindowState s) {
    state_ = s;
    // While the form is not visible the state is only remembered and the next Show applies it;
    // showNormal() and its like would make a hidden form appear.
    if (!Visible()) return;
    QWidget* w = sub_ ? static_cast<QWidget*>(sub_) : this;
    switch (s) {
    case WindowState::Maximized: w->showMaximized(); break;
    case WindowState::Minimized: w->showMinimized(); break;
    case WindowState::Normal: w->showNormal(); break;
    }
}

void Form::setFixedBorder(bool fixed) {
    fixedBorder_ = fixed;
    if (fixed) setFixedSize(designSize_.isValid() ? designSize_ : size());
    applyWindowFlags();
}

void Form::setStayOnTop(bool onTop) {
    onTop_ = onTop;
    applyWindowFlags();
}

void Form::applyWindowFlags() {
    // Inside the main window the sub-window carries the frame; top-level flags would take the form
    // out of it.
    if (isChild() && mainFrame()) return;
    Qt::WindowFlags f = Qt::Window;
    if (fixedBorder_)
        f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (onTop_) f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a visible widget, so it has to be shown again.
    const bool wasVisible = isVisible();
    setWindowFlags(f);
    if (wasVisible) show();
}

void Form::centreOnScreen() {
    if (sub_ || (isChild() && mainFrame())) return;
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect r = s->geometry();
    const QSize size = frameGeometry().size();
    // The screen's origin counts on a second monitor: with x 1920 and width 1920, a form 800 wide
    // goes to 1920 + (1920 - 800) / 2 = 2480.
    move(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2);
}

void Form::Load() {
    if (loaded_) return;
    // Set before Form_Load runs, so a Load or find of this form from inside it meets the loaded
    // form instead of starting a second load.
    loaded_ = true;
    loadedList().push_back(this);
    try {
        Form_Load();
    } catch (...) {
        // A failed Form_Load takes back the registration and schedules the deletion; the caller
        // gets the exception and must drop its pointer.
        loaded_ = false;
        forget(this);
        if (MdiFrame* frame = mainFrame(); frame && frame != this) frame->childGone(this);
        discardLater();
        throw;
    }
    // Comes after Form_Load, which may still change the size.
    centreOnScreen();
}

void Form::discardLater() {
    if (!sub_) {
        hide();
        deleteLater();
        return;
    }
    // Hidden, the child's place is painted afresh with the rest of what the
    // command changed. Its deletion comes at a later pass of the event loop,
    // after that painting, and would mark the place it had for painting once
    // more: a window that takes no room has no place to mark.
    sub_->hide();
    sub_->setGeometry(QRect(sub_->pos(), QSize(0, 0)));
    // The form is the sub-window's widget and is deleted with it.
    sub_->deleteLater();
}

void Form::showAsChild(MdiFrame* frame) {
    const MdiFrame::ShowingChild showing(*frame);
    // Made at the first show and reused by later ones. setWidget makes the form a child of the
    // sub-window, which from then on stands for it in sizing, hiding and deletion.
    if (!sub_) {
        sub_ = new QMdiSubWindow;
        sub_->setAttribute(Qt::WA_DeleteOnClose, false);
        sub_->setWidget(this);
        sub_->setWindowTitle(windowTitle());
        frame->mdiArea()->addSubWindow(sub_);
        frame->watch(sub_);
        if (designSize_.isValid()) sub_->resize(designSize_);
    }
    switch (state_) {
    case WindowState::Maximized: sub_->showMaximized(); break;
    case WindowState::Minimized: sub_->showMinimized(); break;
    case WindowState::Normal: sub_->show(); break;
    }
    sub_->raise();
    frame->mdiArea()->setActiveSubWindow(sub_);
    frame->childActivated(this);
}

void Form::showAsTopLevel() {
    switch (state_) {
    case WindowState::Maximized: showMaximized(); break;
    case WindowState::Minimized: showMinimized(); break;
    case WindowState::Normal: show(); break;
    }
    raise();
    activateWindow();
}

void Form::Show() {
    Load();
    MdiFrame* frame = mainFrame();
    if (isChild() && frame && frame != this) showAsChild(frame);
    else showAsTopLevel();
    if (hidesMain_ && frame && frame != this && !frame->isHidden()) frame->Hide();
}

void Form::ShowModal() {
    Load();
    const bool top = !(isChild() && mainFrame());
    if (top) {
        // A change of modality takes effect only when the window is next shown, so a visible form
        // is hidden first. A child in the main window gets no modality, just the loop that holds
        // the caller.
        if (isVisible()) hide();
        setWindowModality(Qt::ApplicationModal);
    }
    Show();
    // The form may be unloaded and deleted while the loop runs, so members are touched afterwards
    // only through this pointer.
    QPointer<Form> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    // Code run by Show may already have hidden or unloaded the form; nothing would then end the
    // loop.
    if (!isHidden() && loaded_) {
        const Answering answering;
        loop.exec(QEventLoop::DialogExec);
    }
    if (self) {
        self->modalLoop_ = nullptr;
        if (top && self->loaded_) self->setWindowModality(Qt::NonModal);
    }
}

void Form::Hide() {
    if (MdiFrame* frame = mainFrame(); frame && frame != this) frame->childGone(this);
    if (sub_) sub_->hide();
    else hide();
    // Ends a waiting ShowModal while the form stays loaded, so its caller can still read it.
    if (modalLoop_) modalLoop_->quit();
}

bool Form::Unload() {
    if (!loaded_) return true;
    // An Unload called again from Form_Unload or from the owned forms' unloading gets false
    // instead of running twice.
    if (unloading_) return false;
    unloading_ = true;
    // Clears the flag on every way out, exceptions included. The flag still exists then, as
    // discardLater only schedules the deletion.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{unloading_};
    // Owned forms go first; if this step or Form_Unload refuses, this form stays loaded and
    // registered.
    if (!unloadOwnedForms()) return false;
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel) return false;
    loaded_ = false;
    forget(this);
    MdiFrame* frame = mainFrame();
    if (frame && frame != this) frame->childGone(this);
    if (lastActiveTop == this) lastActiveTop = nullptr;
    // Show the main window first, so the program does not end with the last window.
    if (hidesMain_ && frame && frame != this && frame->isLoaded() && frame->isHidden()) frame->Show();
    if (modalLoop_) modalLoop_->quit();
    discardLater();
    return true;
}

bool Form::Visible() const {
    // Hide acts on the sub-window, so that is the one to ask.
    if (sub_) return !sub_->isHidden();
    return loaded_ && !isHidden();
}

void Form::Maximize() { setWindowState(WindowState::Maximized); }

void Form::BringToTop() {
    if (sub_) {
        sub_->raise();
        if (MdiFrame* frame = mainFrame()) frame->mdiArea()->setActiveSubWindow(sub_);
    } else {
        raise();
        activateWindow();
    }
}

void Form::runActivate() {
    guard([this] { Form_Activate(); });
}

void Form::closeEvent(QCloseEvent* e) {
    if (!loaded_) {
        e->accept();
        return;
    }
    bool done = false;
    guard([&] { done = Unload(); });
    // done is true only after Unload succeeded, so a refusal keeps the window open.
    if (done) e->accept();
    else e->ignore();
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isWindow() && loaded_ && lastActiveTop != this) {
        // Noted before Form_Activate runs, so a window that handler opens and closes does not
        // trigger it again. Going from form A to form B and back runs it for each; A to a message
        // box and back does not.
        lastActiveTop = this;
        runActivate();
    }
    return QWidget::event(e);
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Resizes before Load, such as those made in a constructor, do not reach Form_Resize.
    if (loaded_) guard([this] { Form_Resize(); });
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Also catches a hide that did not come through Hide(), which would otherwise leave ShowModal
    // waiting.
    if (modalLoop_) modalLoop_->quit();
}

// ---- registry ----

void registerForm(const std::string& name, FormFactory factory) { factories()[name] = std::move(factory); }

bool isRegistered(std::string_view name) { return factories().find(name) != factories().end(); }

void unregisterForm(std::string_view name) {
    if (auto it = factories().find(name); it != factories().end()) factories().erase(it);
}

Form* find(std::string_view name) {
    for (Form* f : loadedList())
        if (f->name() == name) return f;
    return nullptr;
}

// Gives one loaded form per name: a second call returns the first one's form. An unregistered name
// gives nullptr.
Form* load(std::string_view name) {
    if (Form* f = find(name)) return f;
    auto it = factories().find(name);
    if (it == factories().end()) return nullptr;
    Form* f = it->second();
    f->Load();
    return f;
}

Form* show(std::string_view name) {
    Form* f = load(name);
    if (f) f->Show();
    return f;
}

// Returns a copy, so a caller can unload forms while walking it.
std::vector<Form*> loadedForms() { return loadedList(); }

std::vector<std::string> registeredFormNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories()) names.push_back(name);
    return names;
}

// Makes a new form at each call, neither loaded nor listed: find and discardAll do not see it
// until its Load.
Form* construct(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

void discardAll() {
    // The list is copied and emptied first, and loaded_ cleared below, so the destructors do not
    // search it while the loop runs.
    std::vector<Form*> all = loadedList();
    loadedList().clear();
    // Children first: the main window's area owns their sub-windows.
    std::stable_partition(all.begin(), all.end(), [](Form* f) { return f->subWindow() != nullptr; });
    for (Form* f : all) {
        f->loaded_ = false;
        // Deleting the sub-window deletes the form inside it.
        if (QMdiSubWindow* s = f->subWindow()) delete s;
        else delete f;
    }
    // Carries out deletions that earlier unloads left for the event loop, which may not run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace forms
