#include "platform/forms/mdi_frame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace forms {

namespace {
MdiFrame* theFrame = nullptr;
}

MdiFrame* mainFrame() { return theFrame; }

MdiFrame::MdiFrame(std::string name) : Form(std::move(name), FormKind::TopLevel) {
    window_ = new QMainWindow(this);
    window_->setWindowFlags(Qt::Widget);
    area_ = new QMdiArea(window_);
    area_->setBackground(toQColor(vbApplicationWorkspace));
    window_->setCentralWidget(area_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window_);
    QObject::connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (!w) return;  // the main window lost the focus: the active child stays
        if (auto* f = dynamic_cast<Form*>(w->widget())) childActivated(f);
    });
    if (!theFrame) theFrame = this;
}

MdiFrame::~MdiFrame() {
    if (theFrame == this) theFrame = nullptr;
}

QMenuBar* MdiFrame::menuBar() const { return window_->menuBar(); }

QMenu* MdiFrame::addMenu(const std::string& caption) { return window_->menuBar()->addMenu(qs(caption)); }

QToolBar* MdiFrame::addToolBar(const std::string& title) {
    QToolBar* bar = window_->addToolBar(qs(title));
    bar->setMovable(false);
    return bar;
}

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

bool MdiFrame::unloadChild(std::string_view name) {
    Form* f = child(name);
    return f && f->Unload();
}

bool MdiFrame::unloadOwnedForms() {
    for (Form* f : children())
        if (!f->Unload()) return false;
    return true;
}

void MdiFrame::childActivated(Form* f) {
    if (f == lastActivated_ || !f->isLoaded() || !f->Visible()) return;
    lastActivated_ = f;
    f->runActivate();
}

void MdiFrame::childGone(Form* f) {
    if (lastActivated_ == f) lastActivated_ = nullptr;
}

QAction* addItem(QMenu* menu, const std::string& caption, std::function<void()> handler) {
    QAction* a = menu->addAction(qs(caption));
    QObject::connect(a, &QAction::triggered, a, [h = std::move(handler)] {
        if (h) guard(h);
    });
    return a;
}

void onOpen(QMenu* menu, std::function<void()> handler) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [h = std::move(handler)] {
        if (h) guard(h);
    });
}

}  // namespace forms
