#pragma once
// The child windows of MDIForm1 and the toolbar's window table: which of the
// 29 child windows offers which DataWindow operation.
// One table governs both the enabling of toolbar buttons 1 to 6
// (MDIForm1.Tool_show_control, by currentWindowName) and the dispatch of the
// five toolbar procedures (by the active child). Names compare exactly and
// case-sensitively.
#include <string_view>

namespace app {

// How "全库显示" treats a window that offers it.
enum class WholeShow {
    No,           // not offered
    ThenRefresh,  // data_whole_show, then the refresh procedure
    Only          // data_whole_show only (userInfoFm3 and the three maintenance windows)
};

struct WindowRow {
    std::string_view name;     // form name
    std::string_view caption;  // the window's caption (for reference; each form sets its own)
    bool time;                 // 1 "统计时间": Time_AA
    bool search;               // 2 "查询": data_search
    WholeShow whole;           // 3 "全库显示": data_whole_show (+ refresh)
    bool order;                // 4, 5 "顺序排序", "倒序排序": data_order
    bool print;                // 6 "打印": data_print
};

// The row of a child window, or nullptr for any other name ("" included).
const WindowRow* windowRow(std::string_view name);
// Whether the name is one of the 29 child windows of MDIForm1.
bool isChildWindow(std::string_view name);

// The 29 rows in which the main window lists its child windows.
struct WindowTable {
    const WindowRow* begin() const;
    const WindowRow* end() const;
};
WindowTable childWindows();

}  // namespace app
