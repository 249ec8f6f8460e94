#pragma once
// The small pieces every form uses: events, the error guard, twips, colours,
// key codes, DoEvents, the busy pointer, the program folder, End.
#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/vb/error.h"

class QColor;
class QWidget;

namespace forms {

// ---- Text: the system's texts are UTF-8 std::string; Qt's are QString ----
// Qt takes a U+FEFF at a text's start for a byte-order mark and drops it; in
// a value it is a character of the value, shown and given back.
inline QString qs(const std::string& s) {
    if (s.compare(0, 3, "\xEF\xBB\xBF") != 0) return QString::fromStdString(s);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
}
inline std::string ss(const QString& s) { return s.toStdString(); }

// ---- Design sizes: 15 twips to a pixel (96 dpi) ----
constexpr int twipsPerPixel = 15;
constexpr int px(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / twipsPerPixel; }
constexpr int twips(int pixels) { return pixels * twipsPerPixel; }
// Places a control at a design place in twips (left, top, width, height).
// Use it where a window's behaviour depends on exact geometry; layouts elsewhere.
void place(QWidget& w, int left, int top, int width, int height);
void place(QWidget& w, int left, int top);  // keeps the size

// ---- The error guard ----
namespace detail {
void showError(const std::string& description) noexcept;
}
// Runs one action of an event handler. A run-time error (vb::VbError, or any
// std::exception) that reaches it is shown with its description in a message
// box titled "信息提示" and ends the action, not the program. Returns whether
// the action ran to its end. Every event of the controls below runs through
// it; use it yourself for any other Qt connection you make.
template <class F>
bool guard(F&& action) noexcept {
    try {
        std::forward<F>(action)();
        return true;
    } catch (const vb::VbError& e) {
        detail::showError(e.description());
    } catch (const std::exception& e) {
        detail::showError(e.what());
    } catch (...) {
        detail::showError("未知错误");
    }
    return false;
}

// Raises a VbError; a shorthand for the platform's own errors.
[[noreturn]] void raise(int number, const std::string& description);

// ---- Events ----
// An event of a control, in VB's shape: assign a handler, the control raises
// it. The handler runs through guard(). Arguments passed by reference
// (int& keyAscii, int& cancel) let the handler change them.
//     Command1.Click = [this] { Command1_Click(); };
//     Text1.KeyPress = [this](int& keyAscii) { Text1_KeyPress(keyAscii); };
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    template <class F>
    Event& operator=(F&& f) {
        handler_ = Handler(std::forward<F>(f));
        return *this;
    }
    void clear() { handler_ = nullptr; }
    explicit operator bool() const noexcept { return static_cast<bool>(handler_); }
    // Raises the event (controls call this; a form may too).
    void operator()(Args... args) const {
        if (!handler_) return;
        Handler h = handler_;  // the handler may replace itself
        guard([&] { h(args...); });
    }

private:
    Handler handler_;
};

// ---- Colours: VB's long 0x00BBGGRR, and the system colours ----
using Color = std::uint32_t;
constexpr Color RGB(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr Color vbBlack = 0x000000;
inline constexpr Color vbWhite = 0xFFFFFF;
inline constexpr Color vbRed = 0x0000FF;
inline constexpr Color vbGreen = 0x00FF00;
inline constexpr Color vbBlue = 0xFF0000;
inline constexpr Color vbApplicationWorkspace = 0x8000000C;
inline constexpr Color vbButtonFace = 0x8000000F;
inline constexpr Color vbButtonText = 0x80000012;
inline constexpr Color vbWindowBackground = 0x80000005;
inline constexpr Color vbWindowText = 0x80000008;
inline constexpr Color vbHighlight = 0x8000000D;
QColor toQColor(Color c);
Color fromQColor(const QColor& c);

// ---- Keys: VB's key codes and shift masks ----
enum : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17,
    vbKeyMenu = 18, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34,
    vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40,
    vbKeyInsert = 45, vbKeyDelete = 46, vbKey0 = 48, vbKeyA = 65, vbKeyF1 = 112
};
enum : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// ---- The program ----
// Lets pending window events run (VB's DoEvents).
void DoEvents();
namespace detail {
// Whether window events are being run from inside the program's own work
// (DoEvents, or a command's wait for the menu to close).
bool eventsRunning();
// Marks such a run for its scope.
class RunningEvents {
public:
    RunningEvents();
    ~RunningEvents();
    RunningEvents(const RunningEvents&) = delete;
    RunningEvents& operator=(const RunningEvents&) = delete;
};
}  // namespace detail
// The folder of the executable, without a trailing separator (VB's App.Path).
std::string appPath();
// The screen's size in twips (VB's Screen.Width / Screen.Height).
int screenWidth();
int screenHeight();

// The screen pointer (Screen.MousePointer): vbDefault 0, vbHourglass 11.
enum : int { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };
void setMousePointer(int pointer);
int mousePointer();
// A pointer for a scope: the pointer that was there comes back when it ends.
class PointerFor {
public:
    explicit PointerFor(int pointer);
    ~PointerFor();
    PointerFor(const PointerFor&) = delete;
    PointerFor& operator=(const PointerFor&) = delete;

private:
    int previous_;
};

// The busy pointer for a scope: shows the hourglass.
class BusyCursor : public PointerFor {
public:
    BusyCursor() : PointerFor(vbHourglass) {}
};

// The event of a control that starts a command of the user (a click): its
// handler runs with the busy pointer, which shows from the click's first
// moment, however long the command takes.
template <class... Args>
class CommandEvent : public Event<Args...> {
public:
    using Event<Args...>::operator=;
    void operator()(Args... args) const {
        if (!*this) return;
        const BusyCursor busy;
        Event<Args...>::operator()(args...);
    }
};

// The ordinary pointer for a scope inside a busy one: a question, a dialog or
// a modal window shown while a command works takes clicks, so it shows the
// arrow.
class PointerLifted : public PointerFor {
public:
    PointerLifted() : PointerFor(vbDefault) {}
};

// Ends the program at once (VB's End): no unload handling runs. The handler
// is replaceable so tests can see the call; by default it leaves the event loop
// and exits.
void End();
void setEndHandler(std::function<void()> handler);  // nullptr restores the default

}  // namespace forms
