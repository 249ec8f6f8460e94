#pragma once
// MDIForm1: the main window: start-up,
// the menu bar, the toolbar, the one-child-window model, backup, help and exit.
// Other subsystems reach it through app::mainForm() (VB's MDIForm1.Fm_Open ...).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"
#include "platform/forms/interaction.h"
#include "platform/forms/mdi_frame.h"

class QAction;
class QMenu;
class QToolBar;

namespace forms {
class WorkProgress;
}

namespace app {

class MDIForm1 : public forms::MdiFrame {
public:
    MDIForm1();
    ~MDIForm1() override;

    // ---- start-up and exit ----
    // Opens clientRs, buyRs, productRs and counterRs, sets scopeCode to 1 and
    // loads the running numbers.
    void open_rs();
    // The exit command (menu "退出", toolbar "退出"): asks "确实要退出该系统吗？"
    // and ends the program at once on OK.
    void exit_Click();

    // ---- The window model ----
    // The window-opening rule. alreadyActive runs instead when the window is
    // already the active child. testActive false leaves out the already-active
    // test (the order chooser, the buying-frequency grid): the active window is
    // then closed by step 5 and opened afresh by step 7. Errors are ignored
    // step by step.
    void Fm_Open(const std::string& formName, const std::function<void()>& alreadyActive = {},
                 bool testActive = true);
    // Unloads the child window of that name when it is one of the 29 child
    // windows; any other text does nothing. Errors reach the caller.
    void Fm_Close(const std::string& formName);

    // ---- The toolbar ----
    void Tool_show_control();
    void statistic_Time();
    void search_A();
    void show_A();
    void order_A();
    void print_A();
    // The picture strip under the toolbar (495 twips, two lists that nothing
    // reads): hidden at start-up; the older evaluation window shows it again
    // when it unloads.
    QToolBar* Picture1 = nullptr;
    // The click of button 1 to 8 (its position).
    void Toolbar1_ButtonClick(int position);
    QToolBar* Toolbar1 = nullptr;
    // Buttons 1 to 8 (index 0 to 7).
    std::array<QAction*, 8> toolButtons{};

    // ---- backup and help ----
    void dataBackup1_Click(int index);
    void help_Click();
    forms::CommonDialog CommonDialog1;

    // ---- The menu tree ----
    // The menu item of that name ("show_stock"); nullptr for an unknown name.
    QAction* menuItem(std::string_view itemName) const;
    // The drop-down of a menu item that has one ("data_input").
    QMenu* menu(std::string_view itemName) const;
    // Runs the command of a menu item as choosing it does.
    void runMenuCommand(std::string_view itemName);

    // Opening the drop-down of "营销管理".
    void data_input_Click();
    // The window commands.
    void management_client_Click();
    void show_whole_client_Click();
    void maintain_order_Click();
    void maintain_product_Click();
    void whole_show_product_Click();
    void show_sales_Click();
    void show_stock_Click();
    void show_stock3_Click();
    void show_return_Click();
    void show_out_of_Bank_Click();
    void show_on_use_Bank_Click();
    void statistic_achievement_Click();
    void maintain_Data1_Click();
    void maintain_Data2_Click();
    void maintain_Data3_Click();
    // The commands that prepare data before they open a window.
    void count_stock2_Click();
    void no_Sales_stock1_Click();
    void no_Sales_stock2_Click();
    void no_Sales_stock3_Click();
    void data_statistic1_Click();
    void proporation_analysis_Click(int item);  // 1 to 6, as the item names number them
    void distribution_analysis_Click(int item);  // 1 地区分布, 2 行业分布
    void Input_Data_Click(int index);            // 1, 2 or 3

protected:
    void Form_Load() override;

private:
    void buildToolbar();
    void buildMenus();
    // Start-up steps 4 (after the lock) to 10, on the database file in folder.
    void startOnDatabase(const std::string& database, const std::string& folder);
    // The next step of the start-up, said in its window (while it runs).
    void startingStep(const std::string& text);
    // The start-up's window measures the step's read of table by its rows.
    void measureStartingRead(const std::string& table);
    forms::WorkProgress* starting_ = nullptr;
    // A window command's guard: the window is connected (its form registered or loaded).
    static bool connected(std::string_view formName);
    // Steps 4 to 7 of Fm_Open for a window whose steps 1 to 3 the caller ran.
    void openSteps(const std::string& formName, const std::string& previous, bool maximise = true);
    void runAnalysis(int item);
    void openStockOut(const std::string& formName, ado::RecordsetPtr& journal, const char* statement,
                      bool maximise);

    std::map<std::string, QAction*, std::less<>> items_;
    std::map<std::string, QMenu*, std::less<>> menus_;
    std::map<std::string, std::function<void()>, std::less<>> builtIn_;
    std::map<std::string, std::string, std::less<>> paths_;
};

// The loaded main window, or nullptr.
MDIForm1* mainForm();

}  // namespace app
