/*
 * Gives Qt widgets the properties, events and error behaviour of Visual Basic controls. Qt signals
 * and overridden mouse and key handlers are turned into hooks such as Click, Change and DblClick,
 * while the setters clamp or reject values before passing them to Qt. The combo and list boxes
 * share a quiet_ flag that holds those hooks back while code rebuilds their entries. The detail
 * helpers translate colours, key codes and characters between the two worlds. An application-wide
 * event filter, installed at start-up, looks after focus drawing and decides which window becomes
 * active when another closes.
 */
#include "platform/forms/controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace forms {

// ---- detail ----

namespace detail {

// Widgets paint their background from different palette roles: plain ones from Window, text and
// list areas from Base, buttons from Button. Setting all three makes one call work for each kind,
// and backColor() can read back whichever role applies.
void setBackColor(QWidget* w, Color c) {
    QPalette p = w->palette();
    const QColor q = toQColor(c);
    p.setColor(QPalette::Window, q);
    p.setColor(QPalette::Base, q);
    p.setColor(QPalette::Button, q);
    w->setPalette(p);
    // Without this a plain widget such as a label lets its parent show through and ignores the
    // Window colour.
    w->setAutoFillBackground(true);
}

Color backColor(const QWidget* w) {
    const QPalette::ColorRole role =
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ? QPalette::Base
                                                                                          : QPalette::Window;
    return fromQColor(w->palette().color(role));
}

// The three roles cover labels, text fields and buttons. They are set alike, which is why
// foreColor() may read WindowText whatever the widget is.
void setForeColor(QWidget* w, Color c) {
    QPalette p = w->palette();
    const QColor q = toQColor(c);
    p.setColor(QPalette::WindowText, q);
    p.setColor(QPalette::Text, q);
    p.setColor(QPalette::ButtonText, q);
    w->setPalette(p);
}

Color foreColor(const QWidget* w) { return fromQColor(w->palette().color(QPalette::WindowText)); }

// Qt itself would silently ignore or postpone setFocus() on a hidden or disabled widget; here the
// caller gets an error instead. isVisible() is also false while a parent is hidden, so a control
// on a window not yet shown is refused.
void setFocusOrRaise(QWidget* w) {
    if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
        forms::raise(vb::err::InvalidProcedureCall, "无效的过程调用或参数");
    w->setFocus(Qt::OtherFocusReason);
}

int vbKeyCode(const QKeyEvent* e) {
    const int k = e->key();
    // Qt numbers letters and digits by their upper-case ASCII codes, as VB does, so they pass
    // unchanged: the A key gives 65 with or without Shift.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    // Function keys are consecutive in both numberings, so the offset carries over: F5 becomes
    // vbKeyF1 + 4.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    // 0 stands for a key without a counterpart in this table.
    default: return 0;
    }
}

// The masks are combined as bits, so Ctrl+Shift gives vbShiftMask | vbCtrlMask; other modifiers,
// such as Meta and the keypad flag, are dropped.
int vbShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

// Returns the character a key press types, or 0 when it types none. Enter, Backspace, Escape and
// Tab are settled by key first, so their codes don't depend on what text the platform attaches to
// the event.
int vbKeyAscii(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty()) return 0;
    // Converting to UCS-4 first keeps a character outside the basic plane whole instead of
    // returning half a surrogate pair. The result is a Unicode code point and can exceed 255.
    const char32_t c = t.toUcs4().value(0);
    if (c == 127) return 0;  // Delete is no character
    // Control codes count only while Ctrl is held, so Ctrl+C can arrive as 3.
    if (c < 32 && !(e->modifiers() & Qt::ControlModifier)) return 0;
    return int(c);
}

// Builds the event to pass on when the typed character has been exchanged for c. The new text is
// what an edit field inserts; type, modifiers and repeat state are kept from the original.
QKeyEvent replacedKey(const QKeyEvent* e, int c) {
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    int key = e->key();
    // The key must agree with the new character. 'b' (98) becomes Key_A + 1, since Qt has only
    // upper-case letter keys; 'B' (66) and the rest of printable ASCII equal their key values.
    // Anything else is Key_unknown and is carried by the text alone.
    if (c == 13) key = Qt::Key_Return;
    else if (c == 8) key = Qt::Key_Backspace;
    else if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
    else if (c >= 32 && c < 127) key = c;
    else key = Qt::Key_unknown;
    return QKeyEvent(e->type(), key, e->modifiers(), text, e->isAutoRepeat(), ushort(e->count()));
}

// When a window is activated again or a popup closes, Qt hands the focus back to the control that
// already had it. To the user nothing moved, so these reasons are told apart from a real change.
bool countsAsFocusChange(Qt::FocusReason r) {
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

}  // namespace detail

// ---- The focus, in every window ----

namespace {

// The focus is drawn wherever it is, as on the platform the system was made
// for (Qt draws it only once a key has moved it); and when the active window
// closes (a question answered, a dialog or a form gone), the window the user
// was in before becomes active again, so the keys go to a control of a window
// the user sees.
class FocusRules : public QObject {
public:
    // Sees the events of every object in the application, so it must stay cheap, and it returns
    // false throughout so that each event still reaches its target.
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::FocusIn:
            // Styles draw the focus rectangle only while the window carries this attribute, so it
            // is set again at each focus change.
            if (auto* w = qobject_cast<QWidget*>(o)) w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            break;
        case QEvent::WindowActivate:
            // Child widgets receive WindowActivate as well; only the window itself is recorded.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) noteActive(w);
            break;
        case QEvent::Hide:
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && !passing(w->windowType())) closing(w);
            break;
        default: break;
        }
        return false;
    }

private:
    // Menus, tooltips and the splash screen take no part.
    static bool passing(Qt::WindowType t) { return t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen; }
    // Keeps order_ sorted from least to most recently active, each window once: with A, B, C
    // recorded, activating A gives B, C, A. Entries of destroyed windows are dropped on the way.
    void noteActive(QWidget* w) {
        std::erase_if(order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
        order_.emplace_back(w);
    }
    void closing(QWidget* w) {
        const QWidget* active = QApplication::activeWindow();
        // If a different window is active, the one being hidden was in the background and the
        // user's place doesn't change. No active window at all is treated as the active one having
        // gone.
        if (active && active != w) return;
        // Once the hiding is done, and whatever the closing shows next has shown.
        QPointer<QWidget> gone(w);
        // The QPointer turns null if the window is deleted before the queued call runs, so the
        // lambda never holds a dangling pointer.
        QMetaObject::invokeMethod(this, [this, gone] { activateUnder(gone.data()); }, Qt::QueuedConnection);
    }
    void activateUnder(const QWidget* gone) {
        const QWidget* active = QApplication::activeWindow();
        // Another visible window has taken over in the meantime, for instance a form opened by the
        // closing one; it keeps the activation.
        if (active && active != gone && active->isVisible()) return;
        // Searches from the most recent window backwards. With main window, form and dialog
        // recorded in that order, closing the dialog activates the form, or the main window if the
        // form is hidden or minimized.
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            QWidget* w = it->data();
            if (w && w != gone && w->isVisible() && !w->isMinimized()) {
                w->activateWindow();
                return;
            }
        }
    }
    // Windows in order of activation, the latest last. They aren't owned: QPointer lets them be
    // destroyed at any time.
    std::vector<QPointer<QWidget>> order_;
};

void installFocusRules() {
    static FocusRules* rules = nullptr;
    // The static pointer keeps a second call from installing a second filter, and without an
    // application object there is nothing to install on.
    if (rules || !qApp) return;
    rules = new FocusRules;  // for the whole run
    qApp->installEventFilter(rules);
}

}  // namespace

// Qt runs this while the application object is being constructed, so no window has to ask for the
// focus rules.
Q_COREAPP_STARTUP_FUNCTION(installFocusRules)

// ---- TextBox ----

TextBox::TextBox(const std::string& text) {
    // The text is set before the signal is connected, so the initial content raises no Change.
    QLineEdit::setText(qs(text));
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

// QLineEdit emits textChanged only if the text really differs, so assigning the same text raises
// no Change.
void TextBox::setText(const std::string& t) { QLineEdit::setText(qs(t)); }

int TextBox::widthToShow(const QString& text) const {
    // A line edit keeps 2 pixels on either side of its text and one for the
    // cursor, and shows the text whole only when the font's overhang at both
    // ends fits as well; the style adds its frame around that.
    const QFontMetrics fm(font());
    const QMargins margins = textMargins();
    // Bearings are negative where a glyph reaches beyond its advance, hence the sign change;
    // positive ones add nothing. With an advance of 60, both bearings at -1 and no margins, the
    // content is 60 + 4 + 1 + 1 + 1 = 67 pixels.
    const int content = fm.horizontalAdvance(text) + 2 * 2 + 1 + std::max(0, -fm.minLeftBearing()) +
                        std::max(0, -fm.minRightBearing()) + margins.left() + margins.right();
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(content, fm.height()), this).width();
}

// Qt reports -1 as selection start when nothing is selected; the caret position takes its place.
int TextBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

// Drops any selection, so SelStart has to be set before SelLength when selecting from code.
void TextBox::setSelStart(int start) {
    deselect();
    setCursorPosition(std::clamp(start, 0, int(text().size())));
}

int TextBox::SelLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }

void TextBox::setSelLength(int length) {
    const int start = SelStart();
    // The length is cut at the end of the text: with 5 characters, a start of 3 and a length of
    // 10, 2 characters are selected.
    const int n = std::clamp(length, 0, int(text().size()) - start);
    if (n <= 0) {
        deselect();
        // The caret may stand at the far end of the old selection; moving it back keeps SelStart
        // unchanged when the length becomes 0.
        setCursorPosition(start);
    } else {
        setSelection(start, n);
    }
}

void TextBox::focusInEvent(QFocusEvent* e) {
    Control<QLineEdit>::focusInEvent(e);
    if (!detail::countsAsFocusChange(e->reason())) return;
    if (selectAllOnFocus_) selectAll();
    // A mouse press that gave the focus would place the caret and drop the
    // selection the focus handling made: keep it, as VB did.
    focusByMouse_ = e->reason() == Qt::MouseFocusReason;
    // -1 records that nothing was selected, in which case the coming press leaves the caret where
    // the user clicked.
    focusSelStart_ = hasSelectedText() ? selectionStart() : -1;
    focusSelLength_ = SelLength();
}

void TextBox::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    // Qt gives the focus before it delivers the press. The flag is cleared at once, so only that
    // first press restores the selection and later clicks place the caret normally.
    if (focusByMouse_) {
        focusByMouse_ = false;
        if (focusSelStart_ >= 0) setSelection(focusSelStart_, focusSelLength_);
    }
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    // Letting go outside the box cancels the Click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Click();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    DblClick();
}

void TextBox::afterKeyPress(QKeyEvent* e, int keyAscii) {
    // Enter is used up here and never reaches QLineEdit, so returnPressed isn't emitted in this
    // mode.
    if (keyAscii == 13 && enterMovesNext_) {
        focusNextChild();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- TextArea ----

TextArea::TextArea(const std::string& text) {
    setTabChangesFocus(true);
    setPlainText(qs(text));
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { Change(); });
}

void TextArea::setText(const std::string& t) {
    // setPlainText() would report a change and reset caret and undo history even for identical
    // text.
    if (qs(t) == toPlainText()) return;
    setPlainText(qs(t));
}

int TextArea::SelStart() const { return textCursor().selectionStart(); }

void TextArea::setSelStart(int start) {
    QTextCursor c = textCursor();
    // Moves anchor and caret together, which also drops the selection.
    c.setPosition(std::clamp(start, 0, int(toPlainText().size())));
    setTextCursor(c);
}

int TextArea::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextArea::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The anchor stays at the start while the caret moves. With 10 characters, a start of 7 and a
    // length of 5, the end is cut from 12 to 10; a negative length selects nothing.
    c.setPosition(std::clamp(start + length, start, int(toPlainText().size())), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextArea::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) Click();
}

// ---- Label ----

Label::Label(const std::string& caption) {
    QLabel::setText(qs(caption));
    // Qt would otherwise guess the format and render a caption that looks like markup as rich
    // text.
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const std::string& c) {
    setText(qs(c));
    if (autoSize_) adjustSize();
}

void Label::setBorder(bool on) {
    setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(1);
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) {
        // The fixed policy keeps a layout from stretching the label beyond the size its caption
        // needs.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        adjustSize();
    }
}

void Label::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    DblClick();
}

// ---- CommandButton / OptionButton / CheckBox ----

CommandButton::CommandButton(const std::string& caption) {
    setText(qs(caption));
    // In a dialog, an auto-default button would be pressed by Enter in another field.
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

// Treats width as a minimum. With a text advance of 90, a frame width of 2 and a button margin of
// 6 the caption needs 100, so 80 becomes 100 while 120 stays.
void CommandButton::setWidthForCaption(int width) {
    const QStyle* s = style();
    const int caption = fontMetrics().horizontalAdvance(text()) +
                        2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) +
                        s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    setFixedWidth(std::max(width, caption));
}

void CommandButton::afterKeyPress(QKeyEvent* e, int keyAscii) {
    // Once a press: a key held down does not press it again.
    if (keyAscii == 13) {
        // Repeats are accepted as well, so a held Enter doesn't travel on to the parent widget.
        e->accept();
        if (!e->isAutoRepeat()) click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

OptionButton::OptionButton(const std::string& caption) {
    setText(qs(caption));
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also comes from the button being switched off; only the newly chosen one reports
        // a Click.
        if (on) Click();
    });
}

CheckBox::CheckBox(const std::string& caption) {
    setText(qs(caption));
    // stateChanged follows changes made by code too, so setValue() raises Click whenever the state
    // really changes.
    QObject::connect(this, &QCheckBox::stateChanged, this, [this](int) { Click(); });
}

int CheckBox::Value() const {
    switch (checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::setValue(int v) {
    if (v == vbGrayed) setTristate(true);
    // Any value other than vbChecked and vbGrayed clears the box.
    setCheckState(v == vbChecked ? Qt::Checked : v == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// ---- ComboBox ----

ComboBox::ComboBox(ComboStyle style) {
    setEditable(style == ComboStyle::DropdownCombo);
    // Text typed and confirmed with Enter doesn't become a list entry.
    setInsertPolicy(QComboBox::NoInsert);
    // activated comes only from the user's choice, not from setCurrentIndex(), which is why
    // setListIndex() calls Click() itself. textEdited below is likewise limited to typing, so
    // setText() calls Change() itself.
    QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!quiet_) Click();
    });
    if (isEditable())
        QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!quiet_) Change();
        });
}

void ComboBox::setText(const std::string& t) {
    if (isEditable()) {
        if (currentText() == qs(t)) return;
        setEditText(qs(t));
        Change();
    } else {
        // Without an edit field only an existing entry can be shown; text that matches none leaves
        // the choice as it was.
        const int i = findText(qs(t), Qt::MatchExactly);
        if (i >= 0) setListIndex(i);
    }
}

void ComboBox::AddItem(const std::string& item, int index) {
    quiet_ = true;
    const QSignalBlocker block(this);
    const int before = currentIndex();
    const QString edit = currentText();
    insertItem(index < 0 ? count() : index, qs(item));
    // Qt makes the first entry added to an empty list current. If nothing was chosen before, that
    // is undone, and the text typed in the edit field is put back because resetting the index
    // clears it. A negative index appends.
    if (before < 0) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(edit);
    }
    quiet_ = false;
}

void ComboBox::RemoveItem(int index) {
    // Checked before quiet_ is set, so a rejected index doesn't touch the flag.
    if (index < 0 || index >= count()) forms::raise(vb::err::InvalidProcedureCall, "无效的过程调用或参数");
    quiet_ = true;
    const QSignalBlocker block(this);
    removeItem(index);
    quiet_ = false;
}

void ComboBox::Clear() {
    quiet_ = true;
    const QSignalBlocker block(this);
    const QString edit = currentText();
    clear();
    if (isEditable()) setEditText(QString());
    (void)edit;
    quiet_ = false;
}

std::string ComboBox::List(int index) const { return index >= 0 && index < count() ? ss(itemText(index)) : std::string(); }

void ComboBox::setList(int index, const std::string& item) {
    // An index equal to the count appends; any other index outside the list is ignored.
    if (index >= 0 && index < count()) setItemText(index, qs(item));
    else if (index == count()) AddItem(item);
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= count()) forms::raise(380, "无效的属性值");
    if (index == currentIndex()) return;
    {
        // The blocker ends with the inner block, so signals flow again by the time the Click
        // handler runs.
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    Click();
}

// ---- ListBox ----

ListBox::ListBox(bool tickBoxes) : ticks_(tickBoxes) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Unlike the combo box signal, this one also follows setCurrentRow(), so setListIndex() raises
    // Click without calling it.
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!quiet_) Click();
    });
    QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { DblClick(); });
    QObject::connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!quiet_ && ticks_) ItemCheck(row(item));
    });
}

void ListBox::AddItem(const std::string& text, int index) {
    quiet_ = true;
    auto* item = new QListWidgetItem(qs(text));
    // The tick box is set up before the item joins the list, so this raises no itemChanged.
    if (ticks_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    insertItem(index < 0 ? count() : index, item);
    quiet_ = false;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) forms::raise(vb::err::InvalidProcedureCall, "无效的过程调用或参数");
    quiet_ = true;
    // takeItem() hands over ownership, so the item must be deleted here. Qt may move the current
    // row to a neighbour, which quiet_ keeps from counting as a Click.
    delete takeItem(index);
    quiet_ = false;
}

void ListBox::Clear() {
    quiet_ = true;
    clear();
    quiet_ = false;
}

std::string ListBox::List(int index) const {
    const QListWidgetItem* i = item(index);
    return i ? ss(i->text()) : std::string();
}

void ListBox::setList(int index, const std::string& text) {
    if (QListWidgetItem* i = item(index)) i->setText(qs(text));
    else if (index == count()) AddItem(text);
}

// Qt makes the first entry current when a list without one takes the focus;
// a list keeps no current entry (ListIndex -1, no Click) until the user picks one.
void ListBox::focusInEvent(QFocusEvent* e) {
    // Must be read before the base handler, which may make the first entry current. quiet_ stays
    // set until that has been undone, so neither step raises Click.
    const bool noneChosen = currentRow() < 0;
    quiet_ = true;
    Control<QListWidget>::focusInEvent(e);
    if (noneChosen && currentRow() >= 0 && !currentItem()->isSelected()) setCurrentRow(-1);
    quiet_ = false;
}

void ListBox::setListIndex(int index) {
    if (index < -1 || index >= count()) forms::raise(380, "无效的属性值");
    // -1 leaves no current entry. Choosing the row that is already current emits nothing, so no
    // Click follows.
    setCurrentRow(index);
}

std::string ListBox::Text() const {
    const QListWidgetItem* i = currentItem();
    return i ? ss(i->text()) : std::string();
}

bool ListBox::Selected(int index) const {
    const QListWidgetItem* i = item(index);
    if (!i) return false;
    // In a list with tick boxes "selected" means ticked, whatever row is highlighted; SelCount()
    // therefore counts ticks there.
    return ticks_ ? i->checkState() == Qt::Checked : i->isSelected();
}

void ListBox::setSelected(int index, bool on) {
    QListWidgetItem* i = item(index);
    if (!i) forms::raise(vb::err::InvalidProcedureCall, "无效的过程调用或参数");
    if (ticks_) i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    else i->setSelected(on);
}

int ListBox::SelCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i) n += Selected(i) ? 1 : 0;
    return n;
}

void ListBox::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

// ---- Frame / Panel ----

Frame::Frame(const std::string& caption) { setTitle(qs(caption)); }

Panel::Panel(Color background) {
    setFrameStyle(QFrame::NoFrame);
    setBackColor(background);
}

void Panel::setBorder(bool on) { setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame); }

void Panel::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) Click();
}

// ---- UpDown ----

UpDown::UpDown() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // A held button keeps sending clicked, so the value runs on. Refusing the focus leaves it
        // in the field the user is editing.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(px(255));
        layout->addWidget(b);
    }
    QObject::connect(up_, &QToolButton::clicked, this, [this] { clickUp(); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { clickDown(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void UpDown::setValue(int v) {
    if (wrap_) {
        // Passing one end lands exactly on the other, without carrying the excess: with 0 to 10,
        // both 11 and 13 give 0, and -1 gives 10.
        if (v > max_) v = min_;
        if (v < min_) v = max_;
    } else {
        // The bounds may be given in reverse order: with min_ 10 and max_ 0, a value of 12 becomes
        // 10.
        v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    }
    if (v == value_) return;
    value_ = v;
    Change();
}

void UpDown::step(int delta) { setValue(value_ + delta); }

void UpDown::clickUp() {
    // The value moves first, so an UpClick handler reads the new one and Change comes before
    // UpClick. At a bound without wrapping Change stays out, but UpClick is still raised.
    step(increment_);
    UpClick();
}

void UpDown::clickDown() {
    step(-increment_);
    DownClick();
}

// ---- ScrollBar ----

ScrollBar::ScrollBar(Qt::Orientation o) {
    setOrientation(o);
    setTracking(false);  // the value changes when the thumb is released
    QObject::connect(this, &QScrollBar::valueChanged, this, [this](int) { Change(); });
    // sliderMoved reports while the thumb is being dragged, so Scroll comes during the drag and
    // Change once it ends.
    QObject::connect(this, &QScrollBar::sliderMoved, this, [this](int) { Scroll(); });
}

// ---- Timer ----

Timer::Timer(int intervalMs, bool enabled) : interval_(intervalMs), enabled_(enabled) {
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // A Tick handler that opens a dialog runs a nested event loop in which the timer goes on
        // firing. Those timeouts are dropped, not queued, so Tick never overlaps itself.
        if (running_) return;
        running_ = true;
        Tick();
        running_ = false;
    });
    update();
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    update();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    update();
}

void Timer::update() {
    // start() begins a full new interval, so setting the interval or enabling again restarts the
    // wait. An interval of 0 stops the timer, where Qt on its own would fire at every pass of the
    // event loop.
    if (enabled_ && interval_ > 0) timer_.start(interval_);
    else timer_.stop();
}

}  // namespace forms
