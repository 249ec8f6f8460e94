#pragma once
// The DataWindow operations: the public procedures a list window
// offers to the main window's toolbar and menus and to the list tools. A child
// form implements the interface beside forms::Form:
//
//     class stockFm1 : public forms::Form, public app::DataWindow {
//     public:
//         void Fm_Activate_stockFm1();                 // its refresh procedure
//         void refresh() override { Fm_Activate_stockFm1(); }
//         void Time_AA() override; void data_search() override; ...
//     };
//
// Which window offers which operation is fixed by the window table
// (app/window_table.h): the toolbar calls only the operations marked there, so
// a window overrides exactly those; the others keep the empty defaults.
// Nothing is passed in a call: each operation acts on the shared recordsets and
// globals (data/shared_rs.h, data/globals.h).
#include <string>
#include <string_view>

namespace forms {
class Form;
}

namespace app {

class DataWindow {
public:
    virtual ~DataWindow() = default;
    // The refresh procedure, "Fm_Activate_" followed by the form name
    // (Fm_Activate_mainatin3 in maintainFm3, Fm_Activate_stock_returnFm2 in
    // stock_ReturnFm2): show the data set that scopeCode names.
    virtual void refresh() = 0;
    virtual void data_whole_show() {}  // "全库显示"
    virtual void data_search() {}      // "查询"
    virtual void data_order() {}       // "顺序排序" / "倒序排序" (sortDirection set before)
    virtual void data_print() {}       // "打印"
    virtual void Time_AA() {}          // "统计时间"

    // What one of this window's controls shows, for a report or another
    // window that prints or shows it (a period box, a total label). Each
    // window answers for the controls that others read; any other name gives "".
    virtual std::string controlText(std::string_view controlName) const {
        (void)controlName;
        return {};
    }
};

// The customer evaluation window statisticFm1: the six analyses
// that the menu "客户评估" › "最有价值客户分析" runs in it.
class EvaluationWindow : public DataWindow {
public:
    virtual void proporation_analysis1() = 0;  // ratio analysis by turnover
    virtual void proportion_analysis2() = 0;   // ratio analysis by margin profit
    virtual void proportion_analysis3() = 0;   // ratio analysis by quantity
    virtual void statistic_percent1() = 0;     // ranking by turnover
    virtual void statistic_percent2() = 0;     // ranking by margin profit
    virtual void statistic_percent3() = 0;     // ranking by quantity
};

// The DataWindow operations of a form, or nullptr when it offers none.
DataWindow* dataWindow(forms::Form* form);
// The loaded form of that name (exact, case-sensitive) as a DataWindow, or nullptr.
DataWindow* dataWindow(std::string_view formName);

// What the control of that name shows in the loaded window of that name; ""
// when the window is not loaded or does not answer for the control. Never
// loads the window.
std::string controlText(std::string_view formName, std::string_view controlName);

// Calls the refresh procedure of the loaded window of that name, when it is
// one; otherwise does nothing. The period and sort dialogs use it with
// currentWindowName; errors of the refresh reach the caller.
void refreshWindow(std::string_view formName);

}  // namespace app
