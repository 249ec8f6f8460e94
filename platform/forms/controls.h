#pragma once
// The controls of the forms, keeping VB's properties and events. Each control
// is the Qt widget it stands on (a TextBox is a QLineEdit), so Qt layouts take
// it directly; texts are UTF-8 std::string; every event runs through guard().
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/forms/core.h"

class QToolButton;

namespace forms {

namespace detail {
void setBackColor(QWidget* w, Color c);
Color backColor(const QWidget* w);
void setForeColor(QWidget* w, Color c);
Color foreColor(const QWidget* w);
void setFocusOrRaise(QWidget* w);
// VB's key code of a key event (0 for keys VB has no code for).
int vbKeyCode(const QKeyEvent* e);
int vbShift(Qt::KeyboardModifiers m);
// VB's KeyAscii of a key event (0 when the key gives no character).
int vbKeyAscii(const QKeyEvent* e);
// A copy of e that types the character c instead.
QKeyEvent replacedKey(const QKeyEvent* e, int c);
bool countsAsFocusChange(Qt::FocusReason r);
}  // namespace detail

// ---- What every control has ----
// Q is the Qt widget the control stands on.
template <class Q>
class Control : public Q {
public:
    using Q::Q;

    // VB's Index within its control array (-1 outside an array).
    int Index() const { return index_; }
    void setIndex(int i) { index_ = i; }

    void setBackColor(Color c) { detail::setBackColor(this, c); }
    Color BackColor() const { return detail::backColor(this); }
    void setForeColor(Color c) { detail::setForeColor(this, c); }
    Color ForeColor() const { return detail::foreColor(this); }
    void setToolTipText(const std::string& t) { this->setToolTip(qs(t)); }
    std::string ToolTipText() const { return ss(this->toolTip()); }
    bool Enabled() const { return this->isEnabled(); }
    bool Visible() const { return !this->isHidden(); }
    // Gives the focus to the control; a control that is not visible or not
    // enabled (or on a hidden window) raises error 5, as VB did.
    void SetFocus() { detail::setFocusOrRaise(this); }
    // Design place in twips.
    void Move(int left, int top, int width, int height) { place(*this, left, top, width, height); }

    Event<> GotFocus;
    Event<> LostFocus;
    // Key events: set keyCode / keyAscii to 0 to swallow the key; KeyPress may
    // also change keyAscii to type another character.
    Event<int&, int> KeyDown;  // (keyCode, shift: vbShiftMask | vbCtrlMask | vbAltMask)
    Event<int&> KeyPress;      // (keyAscii: 13 for Enter, 8 backspace, 27 Esc, else the character)
    Event<int&, int> KeyUp;

protected:
    void focusInEvent(QFocusEvent* e) override {
        Q::focusInEvent(e);
        if (detail::countsAsFocusChange(e->reason())) GotFocus();
    }
    void focusOutEvent(QFocusEvent* e) override {
        Q::focusOutEvent(e);
        if (detail::countsAsFocusChange(e->reason())) LostFocus();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (KeyDown) {
            int code = detail::vbKeyCode(e);
            if (code) {
                KeyDown(code, detail::vbShift(e->modifiers()));
                if (code == 0) {
                    e->accept();
                    return;
                }
            }
        }
        const int ascii = detail::vbKeyAscii(e);
        if (ascii && KeyPress) {
            int k = ascii;
            KeyPress(k);
            if (k == 0) {
                e->accept();
                return;
            }
            if (k != ascii) {
                QKeyEvent other = detail::replacedKey(e, k);
                afterKeyPress(&other, k);
                return;
            }
        }
        afterKeyPress(e, ascii);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (KeyUp) {
            int code = detail::vbKeyCode(e);
            if (code) {
                KeyUp(code, detail::vbShift(e->modifiers()));
                if (code == 0) return;
            }
        }
        Q::keyReleaseEvent(e);
    }
    // What a key does once the events let it through.
    virtual void afterKeyPress(QKeyEvent* e, int /*keyAscii*/) { Q::keyPressEvent(e); }

private:
    int index_ = -1;
};

// ---- TextBox ----
class TextBox : public Control<QLineEdit> {
public:
    explicit TextBox(const std::string& text = std::string());

    std::string Text() const { return ss(text()); }
    void setText(const std::string& t);  // raises Change when the text differs
    // Selection in characters (VB's SelStart / SelLength / SelText).
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    std::string SelText() const { return ss(selectedText()); }
    void selectAll_() { selectAll(); }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    void setMaxLength(int n) { QLineEdit::setMaxLength(n > 0 ? n : 32767); }  // 0: no limit
    // The width the box needs to show `text` whole in its font, its frame and
    // margins included (for a box sized to the longest text it shows).
    int widthToShow(const QString& text) const;

    // Behaviour a form turns on for its entry fields (both off by default):
    void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
    // Enter moves the focus to the next control in tab order (after KeyPress,
    // which can swallow the key or move the focus itself).
    void setEnterMovesNext(bool on) { enterMovesNext_ = on; }

    Event<> Change;  // typed or set by the program
    CommandEvent<> Click;
    CommandEvent<> DblClick;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void afterKeyPress(QKeyEvent* e, int keyAscii) override;

private:
    bool selectAllOnFocus_ = false;
    bool enterMovesNext_ = false;
    bool focusByMouse_ = false;
    int focusSelStart_ = -1, focusSelLength_ = 0;
};

// ---- A text box of several lines (MultiLine = True, with scroll bars) ----
// Tab moves on to the next control, as in a text box of one line.
class TextArea : public Control<QPlainTextEdit> {
public:
    explicit TextArea(const std::string& text = std::string());
    std::string Text() const { return ss(toPlainText()); }
    void setText(const std::string& t);
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    Event<> Change;
    CommandEvent<> Click;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool settingText_ = false;
};

// ---- Label ----
class Label : public Control<QLabel> {
public:
    explicit Label(const std::string& caption = std::string());
    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& c);
    // BorderStyle 1 (fixed single).
    void setBorder(bool on);
    // Sizes itself to its caption.
    void setAutoSize(bool on);
    CommandEvent<> Click;
    CommandEvent<> DblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool autoSize_ = false;
};

// ---- CommandButton ----
class CommandButton : public Control<QPushButton> {
public:
    explicit CommandButton(const std::string& caption = std::string());
    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& c) { setText(qs(c)); }
    // Gives the button `width` pixels, or more where its caption needs more:
    // the style's least width of a button (80 px) would widen a row of short
    // captions past their design.
    void setWidthForCaption(int width);
    CommandEvent<> Click;  // also by click() (what a test calls)

protected:
    // Enter presses the button that has the focus, as Space does.
    void afterKeyPress(QKeyEvent* e, int keyAscii) override;
};

// ---- OptionButton: exclusive within its container ----
class OptionButton : public Control<QRadioButton> {
public:
    explicit OptionButton(const std::string& caption = std::string());
    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& c) { setText(qs(c)); }
    bool Value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }
    CommandEvent<> Click;  // when it becomes selected, by the user or the program
};

// ---- CheckBox: Value vbUnchecked 0, vbChecked 1, vbGrayed 2 ----
enum : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };
class CheckBox : public Control<QCheckBox> {
public:
    explicit CheckBox(const std::string& caption = std::string());
    std::string Caption() const { return ss(text()); }
    void setCaption(const std::string& c) { setText(qs(c)); }
    int Value() const;
    void setValue(int v);
    CommandEvent<> Click;  // whenever Value changes
};

// ---- ComboBox ----
enum class ComboStyle {
    DropdownCombo,  // Style 0: a text box with a list
    DropdownList    // Style 2: choose from the list only
};
class ComboBox : public Control<QComboBox> {
public:
    explicit ComboBox(ComboStyle style = ComboStyle::DropdownCombo);
    std::string Text() const { return ss(currentText()); }
    // Style 0: the edit text (raises Change). Style 2: selects the entry of
    // that text, when there is one.
    void setText(const std::string& t);
    void AddItem(const std::string& item, int index = -1);  // ListIndex stays as it was
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    std::string List(int index) const;
    void setList(int index, const std::string& item);
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);  // raises Click; -1 selects nothing
    CommandEvent<> Click;   // an entry chosen by the user or ListIndex set
    Event<> Change;  // the edit text typed or set (style 0)

private:
    bool quiet_ = false;
};

// ---- ListBox (with a tick box per entry where a window needs one) ----
class ListBox : public Control<QListWidget> {
public:
    explicit ListBox(bool tickBoxes = false);
    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    std::string List(int index) const;
    void setList(int index, const std::string& item);
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index);  // raises Click when it changes
    std::string Text() const;      // the current entry's text
    // Tick-box lists: whether the entry is ticked. Others: whether it is selected.
    bool Selected(int index) const;
    void setSelected(int index, bool on);
    int SelCount() const;
    void setMultiSelect(bool on);
    bool tickBoxes() const { return ticks_; }
    CommandEvent<> Click;          // the current entry changed (user or ListIndex)
    CommandEvent<> DblClick;
    Event<int> ItemCheck;   // a tick box changed (index)

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    bool ticks_;
    bool quiet_ = false;
};

// ---- Frame: a group box; disabling it disables what it holds ----
class Frame : public Control<QGroupBox> {
public:
    explicit Frame(const std::string& caption = std::string());
    std::string Caption() const { return ss(title()); }
    void setCaption(const std::string& c) { setTitle(qs(c)); }
};

// ---- Panel: a plain container (the windows' grey picture boxes that hold controls) ----
class Panel : public Control<QFrame> {
public:
    explicit Panel(Color background = vbButtonFace);
    void setBorder(bool on);
    CommandEvent<> Click;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// ---- UpDown stepper (ComCtl2.UpDown) ----
class UpDown : public Control<QWidget> {
public:
    UpDown();
    int Value() const { return value_; }
    void setValue(int v);  // within Min..Max (or wrapped); raises Change when it changes
    int Min() const { return min_; }
    void setMin(int v) { min_ = v; }
    int Max() const { return max_; }
    void setMax(int v) { max_ = v; }
    int Increment() const { return increment_; }
    void setIncrement(int v) { increment_ = v; }
    void setWrap(bool w) { wrap_ = w; }
    // Presses an arrow as the user does.
    void clickUp();
    void clickDown();
    Event<> UpClick;
    Event<> DownClick;
    Event<> Change;

private:
    void step(int delta);
    QToolButton* up_;
    QToolButton* down_;
    int value_ = 0, min_ = 0, max_ = 10, increment_ = 1;
    bool wrap_ = false;
};

// ---- Scroll bars ----
class ScrollBar : public Control<QScrollBar> {
public:
    explicit ScrollBar(Qt::Orientation o);
    int Min() const { return minimum(); }
    void setMin(int v) { setMinimum(v); }
    int Max() const { return maximum(); }
    void setMax(int v) { setMaximum(v); }
    int SmallChange() const { return singleStep(); }
    void setSmallChange(int v) { setSingleStep(v); }
    int LargeChange() const { return pageStep(); }
    void setLargeChange(int v) { setPageStep(v); }
    int Value() const { return value(); }
    void setValue(int v) { QScrollBar::setValue(v); }  // raises Change when it changes
    Event<> Change;  // the value changed (arrows, page, released thumb, program)
    Event<> Scroll;  // the thumb is being dragged
};
class HScrollBar : public ScrollBar {
public:
    HScrollBar() : ScrollBar(Qt::Horizontal) {}
};
class VScrollBar : public ScrollBar {
public:
    VScrollBar() : ScrollBar(Qt::Vertical) {}
};

// ---- Timer: ticks every Interval ms while Enabled (Interval 0 never ticks).
// It keeps ticking while a message or input box is open; a tick whose handler
// is still running (say, showing an error) is skipped.
class Timer : public QObject {
public:
    explicit Timer(int intervalMs = 0, bool enabled = true);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    Event<> Tick;  // VB's Timer event

private:
    void update();
    QTimer timer_;
    int interval_;
    bool enabled_;
    bool running_ = false;
};

// ---- Control arrays: Text3[0] .. Text3[16] ----
//     forms::ControlArray<forms::TextBox> Text3{17};
//     forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
//     Text3.on(&forms::TextBox::KeyPress, [this](int index, int& keyAscii) { Text3_KeyPress(index, keyAscii); });
// An index outside the array raises VbError 340, as VB did.
template <class T>
class ControlArray {
public:
    explicit ControlArray(int count, int lowerBound = 0) : lower_(lowerBound) {
        for (int i = 0; i < count; ++i) add(std::make_unique<T>());
    }
    // One element per text (caption or text).
    ControlArray(std::initializer_list<const char*> texts) {
        for (const char* t : texts) add(std::make_unique<T>(std::string(t)));
    }

    T& operator[](int index) { return *items_.at(slot(index)); }
    const T& operator[](int index) const { return *items_.at(slot(index)); }
    int count() const { return int(items_.size()); }
    int LBound() const { return lower_; }
    int UBound() const { return lower_ + count() - 1; }
    bool contains(int index) const { return index >= lower_ && index <= UBound(); }

    // Sets the handler of one event of every element; it receives the index first.
    template <class C, class... A, class F>
    void on(Event<A...> C::*event, F handler) {
        setEach<C, A...>(event, handler);
    }
    template <class C, class... A, class F>
    void on(CommandEvent<A...> C::*event, F handler) {
        setEach<C, A...>(event, handler);
    }

    struct iterator {
        typename std::vector<std::unique_ptr<T>>::iterator it;
        T& operator*() const { return **it; }
        iterator& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it != o.it; }
    };
    iterator begin() { return {items_.begin()}; }
    iterator end() { return {items_.end()}; }

private:
    template <class C, class... A, class E, class F>
    void setEach(E C::*event, F handler) {
        static_assert(std::is_base_of_v<C, T>, "an event of the array's control");
        for (int i = 0; i < count(); ++i) {
            const int index = lower_ + i;
            (items_[size_t(i)].get()->*event) = [handler, index](A... args) { handler(index, args...); };
        }
    }
    size_t slot(int index) const {
        if (!contains(index)) forms::raise(340, "控件数组元素“" + std::to_string(index) + "”不存在");
        return size_t(index - lower_);
    }
    void add(std::unique_ptr<T> t) {
        if constexpr (requires { t->setIndex(0); }) t->setIndex(lower_ + count());
        items_.push_back(std::move(t));
    }
    int lower_ = 0;
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace forms
