#pragma once
// The MDI main window: a form holding a QMainWindow (menu bar, tool bars) whose
// centre is the QMdiArea of the child windows. A maximised child has no title
// bar of its own inside the frame: its caption joins the frame's title
// ("Tolvix … - [营销管理]") and its system menu, minimise, restore and close
// buttons stand at the two ends of the frame's menu bar, as MDI programs show
// a maximised document.
#include <QIcon>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/form.h"

class QMdiArea;
class QToolButton;
class QMenu;
class QMenuBar;
class QToolBar;
class QAction;

namespace forms {

class MdiFrame : public Form {
public:
    explicit MdiFrame(std::string name = "MDIForm1");
    ~MdiFrame() override;

    QMainWindow* mainWindow() const { return window_; }
    QMdiArea* mdiArea() const { return area_; }
    QMenuBar* menuBar() const;
    // A menu of the menu bar, and a tool bar docked at the top.
    QMenu* addMenu(const std::string& caption);
    QToolBar* addToolBar(const std::string& title);

    // The active child: the child window that has the focus among the children
    // (it stays the active child while a dialog, the help window or another
    // top-level window has the focus); nullptr / "" when none is shown.
    Form* activeChild() const;
    std::string activeChildName() const;
    // The loaded child windows (shown or hidden), in loading order.
    std::vector<Form*> children() const;
    // The loaded child window of that name (exact, case-sensitive), or nullptr.
    Form* child(std::string_view name) const;

    // Shows a child by form name, loading a registered form first when it is
    // not loaded; it becomes the active child. nullptr for an unknown name.
    Form* showChild(std::string_view name);
    // These act on a loaded child of that exact name and do nothing otherwise.
    void hideChild(std::string_view name);
    void maximizeChild(std::string_view name);
    // Unloads it (its unload handling runs); false when there is no such loaded
    // child or its unload was cancelled.
    bool unloadChild(std::string_view name);

    // The child shown maximised whose caption and buttons the frame carries
    // now, or nullptr.
    QMdiSubWindow* mergedChild() const { return merged_; }
    // The buttons in the menu bar for the maximised child (nullptr before the
    // first maximised child): the system menu on the left; minimise, restore
    // and close on the right.
    QToolButton* childMenuButton() const { return menuButton_; }
    QToolButton* childMinimizeButton() const { return minimizeButton_; }
    QToolButton* childRestoreButton() const { return restoreButton_; }
    QToolButton* childCloseButton() const { return closeButton_; }

protected:
    bool unloadOwnedForms() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Form;
    void childActivated(Form* f);
    void childGone(Form* f);
    // Follows a child's sub-window: its showing, hiding, caption and state.
    void watch(QMdiSubWindow* sub);
    // Puts the caption and buttons of the maximised child shown (if any) into
    // the frame, or takes them out.
    void mergeMaximisedChild();
    void makeChildButtons();
    // Shows the buttons of that maximised child, or hides them for none.
    void showChildButtons(QMdiSubWindow* sub);
    // Held while a child window is shown: the frame settles its buttons once
    // the showing has ended.
    class ShowingChild {
    public:
        explicit ShowingChild(MdiFrame& frame);
        ~ShowingChild();
        ShowingChild(const ShowingChild&) = delete;
        ShowingChild& operator=(const ShowingChild&) = delete;

    private:
        MdiFrame& frame_;
    };

    QMainWindow* window_;
    QMdiArea* area_;
    Form* lastActivated_ = nullptr;
    QPointer<QMdiSubWindow> merged_;
    QWidget* leftCorner_ = nullptr;
    QWidget* rightCorner_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    // The style's own window-menu icon, read from the style once: it is asked
    // for at every show, hide and state change of a child.
    QIcon styleMenuIcon_;
    QPointer<QStyle> styleMenuIconOf_;
    QToolButton* minimizeButton_ = nullptr;
    QToolButton* restoreButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    // Whether the buttons are shown (1) or hidden (0); -1 before they are made.
    int buttonsShown_ = -1;
    int showingChild_ = 0;
};

// The program's main window (the MdiFrame made first and still alive), or nullptr.
MdiFrame* mainFrame();

// A menu item whose click runs the handler (through guard()).
//     forms::addItem(menu, "退出", [this] { exit_Click(); });
QAction* addItem(QMenu* menu, const std::string& caption, std::function<void()> handler);
// Runs a handler, through guard(), when a menu is about to open (VB's click of
// a top-level menu).
void onOpen(QMenu* menu, std::function<void()> handler);

}  // namespace forms
