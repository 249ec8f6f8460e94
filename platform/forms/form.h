#pragma once
// The form base: one C++ class per form of the system, named as the
// form. The constructor is the designer (it makes and places the controls and
// wires their events); Form_Load, Form_Activate and Form_Unload are the load,
// activation and unload handling, run by the base in VB's order.
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/core.h"

class QMdiSubWindow;
class QEventLoop;

namespace forms {

class MdiFrame;

enum class FormKind {
    TopLevel,  // a stand-alone window (dialogs, report forms, the help window)
    Child      // a child window of the main window's MDI area
};

enum class WindowState { Normal, Minimized, Maximized };

class Form : public QWidget {
public:
    // name: the form's name as the system spells it ("dataInputFm1"); forms are
    // found by it, exactly and case-sensitively.
    explicit Form(std::string name, FormKind kind = FormKind::TopLevel);
    ~Form() override;

    const std::string& name() const { return name_; }
    FormKind kind() const { return kind_; }
    bool isChild() const { return kind_ == FormKind::Child; }

    // ---- design (call in the constructor) ----
    std::string Caption() const;
    void setCaption(const std::string& caption);
    // Design size in twips (the window's outer size as the design gives it).
    void setDesignSize(int widthTwips, int heightTwips);
    // How Show() shows the window: child windows are designed maximised.
    void setWindowState(WindowState s);
    WindowState windowState() const { return state_; }
    // A fixed single border without minimise and maximise buttons.
    void setFixedBorder(bool fixed);
    // Keeps the window above all other windows (SetWindowPos HWND_TOPMOST).
    void setStayOnTop(bool onTop);
    // A stand-alone window that hides the main window while it is shown and
    // shows it again when it unloads (the purchase form, the report forms).
    void setHidesMainWindow(bool hides) { hidesMain_ = hides; }

    // ---- lifecycle ----
    bool isLoaded() const { return loaded_; }
    // Runs the load handling once: Form_Load, then the form centres itself on
    // the screen. An error in Form_Load unloads the form again (without its
    // unload handling) and reaches the caller.
    void Load();
    // Loads when needed and shows the form. A child window becomes the active
    // child of the main window; a shown window is brought to the front.
    void Show();
    // Shows the form modally and returns when it is hidden or unloaded.
    void ShowModal();
    void Hide();
    // Runs Form_Unload(cancel); unless cancelled the form is closed and
    // destroyed (later, so the handler that unloads it may finish). Returns
    // false when cancelled. Form-level state goes with the instance: loading
    // the form again makes a new one.
    bool Unload();
    bool Visible() const;
    void Maximize();
    // Brings a child window to the top of the children (ZOrder 0); a top-level
    // window to the front.
    void BringToTop();
    // Centres the window on the screen (load does this itself).
    void centreOnScreen();

    // The MDI sub-window of a child form (nullptr before its first showing).
    QMdiSubWindow* subWindow() const { return sub_; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Resize() {}
    // The main window unloads its children first; false stops the unload.
    virtual bool unloadOwnedForms() { return true; }

    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    friend class MdiFrame;
    friend void discardAll();
    void runActivate();
    void applyWindowFlags();
    void showAsChild(MdiFrame* frame);
    // Hides the window and deletes it at the next pass of the event loop.
    void discardLater();
    void showAsTopLevel();

    std::string name_;
    std::string caption_;
    FormKind kind_;
    WindowState state_;
    QSize designSize_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool hidesMain_ = false;
    bool fixedBorder_ = false;
    bool onTop_ = false;
    QMdiSubWindow* sub_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
};

// ---- The forms of the program (VB's Forms collection and form names) ----

using FormFactory = std::function<Form*()>;
// Registers a form class under its name, so a window can be opened by name
// from a library that does not include its header. Each subsystem registers
// its forms in one function that the program calls at start-up:
//     forms::registerForm<dataInputFm1>("dataInputFm1");
void registerForm(const std::string& name, FormFactory factory);
template <class T>
void registerForm(const std::string& name) {
    registerForm(name, [] { return static_cast<Form*>(new T()); });
}
bool isRegistered(std::string_view name);
// Forgets the registration of that name (for tests: a window of a subsystem
// not yet built).
void unregisterForm(std::string_view name);

// The loaded form of that name (exact, case-sensitive), or nullptr.
Form* find(std::string_view name);
// The loaded instance of a form class, or nullptr.
template <class T>
T* find();
// The loaded form of that name, loading a registered one when it is not
// loaded (its Form_Load runs); nullptr for a name that is not registered.
Form* load(std::string_view name);
// The instance of a form class, made and loaded when it is not loaded.
template <class T>
T& load();
// load(name) and Show(); nullptr for an unknown name.
Form* show(std::string_view name);
// Every loaded form, in loading order.
std::vector<Form*> loadedForms();
// The names of the registered forms, in name order.
std::vector<std::string> registeredFormNames();
// A registered form as its designer makes it, not loaded (no load handling
// runs), for looking at its design; nullptr for an unknown name. The caller
// deletes it.
Form* construct(std::string_view name);
// Destroys every loaded form without its unload handling (ends of tests).
void discardAll();

template <class T>
T* find() {
    for (Form* f : loadedForms())
        if (auto* t = dynamic_cast<T*>(f)) return t;
    return nullptr;
}

template <class T>
T& load() {
    if (T* t = find<T>()) return *t;
    T* t = new T();
    t->Load();
    return *t;
}

}  // namespace forms
