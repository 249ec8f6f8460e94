#include "app/MDIForm1.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <filesystem>
#include <system_error>

#include "app/data_window.h"
#include "app/errors.h"
#include "app/manualFm1.h"
#include "app/menu_commands.h"
#include "app/replaced_recordsets.h"
#include "app/window_table.h"
#include "data/globals.h"
#include "data/schema.h"
#include "data/shared_rs.h"
#include "data/single_user.h"
#include "data/totals.h"
#include "platform/ado/folder.h"
#include "platform/ado/scan_progress.h"
#include "platform/forms/controls.h"
#include "platform/forms/long_work.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace app {

using forms::Form;

namespace {

// The guards of a window command: the recordset is open (and has rows). An
// error while testing counts as a failed guard. And a field's trimmed text.
using ado::fieldText;
using ado::hasRows;
using ado::isOpen;

// Clears the filter of a shared recordset variable (read when the step runs).
void clearFilter(ado::RecordsetPtr& rs) { rs->setFilter(""); }

const char* const kDatabaseFile = "TrovinClientBank.mdb";

// Runs steps of the start-up on the database; a lock of another program that
// they meet is said as the database in use.
template <class F>
void sayingWhenInUse(F&& steps) {
    try {
        std::forward<F>(steps)();
    } catch (const vb::VbError& e) {
        if (e.number() != vb::err::DatabaseLocked) throw;
        throw vb::VbError(vb::err::DatabaseLocked, data::kDatabaseBusyText);
    }
}

// The captions the import items give the import window.
const char* importCaption(int index) {
    switch (index) {
    case 1: return "数据导入--> 客户资料表(clientTable)";
    case 2: return "数据导入--> 购物明细表(buyList)";
    default: return "数据导入--> 销售库存表(productTable)";
    }
}

// ---- Backup: the copy, whole or not at all ----

namespace fs = std::filesystem;

// Whether two paths name one file (also through links and relative parts).
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    const fs::path ca = fs::weakly_canonical(a, ec);
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ca.empty() && ca == cb;
}

// Copies the open database to target, refusing the live database file itself.
// Returns what the command says of it: "备份成功！" or "备份失败！", and under
// it what failed (or what the disk did not confirm).
std::string copyDatabase(const std::string& source, const std::string& target,
                         const ado::Connection::BackupProgress& progress) {
    if (target.empty()) return "备份失败！";
    if (sameFile(target, source))
        return "备份失败！\n备份文件 '" + target + "' 就是正在使用的数据库本身，请选择另一个文件。";
    try {
        // Written beside the target and given its name only when whole: with
        // the tables the program opens at its start among the copy's.
        const std::string notice =
            dbConnection.backupTo(target, {"clientTable", "buyList", "productTable"}, progress);
        return notice.empty() ? "备份成功！" : "备份成功！\n" + notice;
    } catch (const vb::VbError& e) {
        // The target stays as it was.
        return "备份失败！\n" + e.description();
    }
}

}  // namespace

// ===========================================================================
// Design
// ===========================================================================

MDIForm1::MDIForm1() : forms::MdiFrame("MDIForm1") {
    setCaption("Tolvix 客户关系管理系统");
    setDesignSize(11880, 8070);
    buildToolbar();
    buildMenus();
}

MDIForm1::~MDIForm1() = default;

MDIForm1* mainForm() { return dynamic_cast<MDIForm1*>(forms::find("MDIForm1")); }

void MDIForm1::buildToolbar() {
    // CoolBar1's first band holds Toolbar1; its second band is empty.
    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStyle* st = QApplication::style();
    const struct {
        const char* caption;
        QStyle::StandardPixmap icon;
    } buttons[8] = {
        {"统计时间", QStyle::SP_FileDialogDetailedView},
        {"查询", QStyle::SP_FileDialogContentsView},
        {"全库显示", QStyle::SP_FileDialogListView},
        {"顺序排序", QStyle::SP_ArrowUp},
        {"倒序排序", QStyle::SP_ArrowDown},
        {"打印", QStyle::SP_DialogSaveButton},
        {"帮助", QStyle::SP_DialogHelpButton},
        {"退出", QStyle::SP_DialogCloseButton},
    };
    for (int i = 0; i < 8; ++i) {
        QAction* a = Toolbar1->addAction(st->standardIcon(buttons[i].icon), forms::qs(buttons[i].caption));
        a->setObjectName(QString("Toolbar1_Button%1").arg(i + 1));
        a->setToolTip(QString());
        const int position = i + 1;
        QObject::connect(a, &QAction::triggered, this,
                         [this, position] { forms::queueCommand(this, [this, position] { Toolbar1_ButtonClick(position); }); });
        toolButtons[size_t(i)] = a;
    }
    mainWindow()->addToolBarBreak();
    Picture1 = addToolBar("Picture1");
    Picture1->setObjectName("Picture1");
    auto* strip = new QWidget;
    strip->setFixedHeight(forms::px(495));
    auto* lists = new QHBoxLayout(strip);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(new forms::ListBox);
    lists->addWidget(new forms::ListBox);
    Picture1->addWidget(strip);
    Picture1->hide();
}

void MDIForm1::buildMenus() {
    // The tree, built from app::menuTree(). Each leaf runs
    // runMenuCommand(name): a command registered by a subsystem, else the
    // main window's own.
    std::vector<QMenu*> parents;  // the open drop-down at each depth
    for (const MenuItemInfo& item : menuTree()) {
        paths_[item.name] = item.captionPath;
        parents.resize(size_t(item.depth));
        QMenu* parent = item.depth > 0 ? parents.back() : nullptr;
        const std::string name = item.name;
        if (item.caption == "-") {
            if (parent) {
                QAction* sep = parent->addSeparator();
                sep->setObjectName(forms::qs(name));
                items_[name] = sep;
            }
            continue;
        }
        if (item.hasSubmenu) {
            QMenu* m = parent ? parent->addMenu(forms::qs(item.caption)) : addMenu(item.caption);
            m->setObjectName(forms::qs(name));
            m->menuAction()->setObjectName(forms::qs(name));
            menus_[name] = m;
            items_[name] = m->menuAction();
            parents.push_back(m);
            continue;
        }
        QAction* a = nullptr;
        // The command runs once the menu has left the screen.
        auto queued = [this, name] { forms::queueCommand(this, [this, name] { runMenuCommand(name); }); };
        if (parent) {
            a = forms::addItem(parent, item.caption, queued);
        } else {
            // "帮助" and "退出": plain items of the menu bar.
            a = menuBar()->addAction(forms::qs(item.caption));
            QObject::connect(a, &QAction::triggered, this, queued);
        }
        a->setObjectName(forms::qs(name));
        items_[name] = a;
    }
    // Opening the drop-down of "营销管理" is that item's command; "数据维护"
    // does nothing more than show its items.
    forms::onOpen(menus_.at("data_input"), [this] { runMenuCommand("data_input"); });

    auto& b = builtIn_;
    b["data_input"] = [this] { data_input_Click(); };
    b["management_client"] = [this] { management_client_Click(); };
    b["show_whole_client"] = [this] { show_whole_client_Click(); };
    b["maintain_order"] = [this] { maintain_order_Click(); };
    b["maintain_product"] = [this] { maintain_product_Click(); };
    b["whole_show_product"] = [this] { whole_show_product_Click(); };
    b["show_sales"] = [this] { show_sales_Click(); };
    b["show_stock"] = [this] { show_stock_Click(); };
    b["show_stock3"] = [this] { show_stock3_Click(); };
    b["count_stock2"] = [this] { count_stock2_Click(); };
    b["no_Sales_stock1"] = [this] { no_Sales_stock1_Click(); };
    b["no_Sales_stock2"] = [this] { no_Sales_stock2_Click(); };
    b["no_Sales_stock3"] = [this] { no_Sales_stock3_Click(); };
    b["show_return"] = [this] { show_return_Click(); };
    b["show_out_of_Bank"] = [this] { show_out_of_Bank_Click(); };
    b["show_on_use_Bank"] = [this] { show_on_use_Bank_Click(); };
    b["data_statistic1"] = [this] { data_statistic1_Click(); };
    for (int i = 1; i <= 6; ++i)
        b["proporation_analysis" + std::to_string(i)] = [this, i] { proporation_analysis_Click(i); };
    b["distribution_analysis1"] = [this] { distribution_analysis_Click(1); };
    b["distribution_analysis2"] = [this] { distribution_analysis_Click(2); };
    b["statistic_achievement"] = [this] { statistic_achievement_Click(); };
    b["maintain_Data1"] = [this] { maintain_Data1_Click(); };
    b["maintain_Data2"] = [this] { maintain_Data2_Click(); };
    b["maintain_Data3"] = [this] { maintain_Data3_Click(); };
    b["dataBackup1"] = [this] { dataBackup1_Click(1); };
    b["Input_Data1"] = [this] { Input_Data_Click(1); };
    b["Input_Data2"] = [this] { Input_Data_Click(2); };
    b["Input_Data3"] = [this] { Input_Data_Click(3); };
    b["help"] = [this] { help_Click(); };
    b["exit"] = [this] { exit_Click(); };
    // The commands (count_stock1, show_one_client1, show_one_client2,
    // show_product_client, show_one_sale_product, statistic_one_client,
    // count_Month, count_season, count_half_year, count_Year, buy_frequence,
    // statistic_achievement2) are registered by their subsystems.
}

QAction* MDIForm1::menuItem(std::string_view itemName) const {
    auto it = items_.find(itemName);
    return it == items_.end() ? nullptr : it->second;
}

QMenu* MDIForm1::menu(std::string_view itemName) const {
    auto it = menus_.find(itemName);
    return it == menus_.end() ? nullptr : it->second;
}

void MDIForm1::runMenuCommand(std::string_view itemName) {
    auto p = paths_.find(itemName);
    const std::string path = p == paths_.end() ? std::string() : p->second;
    // A command may read or write a whole table; the pointer says so until it is done.
    const forms::BusyCursor busy;
    if (const MenuCommand* cmd = registeredMenuCommand(itemName, path)) {
        MenuCommand c = *cmd;  // the command may register others
        c();
        return;
    }
    if (auto it = builtIn_.find(itemName); it != builtIn_.end()) it->second();
}

// ===========================================================================
// Start-up, exit
// ===========================================================================

void MDIForm1::Form_Load() {
    // A large shop takes seconds to open: a small window says what is being
    // done until the main window shows.
    forms::WorkProgress progress(Caption(), "正在打开数据库……", 4);
    starting_ = &progress;
    struct Started {
        forms::WorkProgress*& starting;
        ~Started() { starting = nullptr; }
    } started{starting_};
    // 1. The window centres itself on the screen as it loads (Form::Load).
    // 2, 3.
    safetyStock = 2;
    openState = "Open";
    // 4. The connection, on the database file in the program's folder. The
    // program's main sets appPath to the executable's folder first.
    const std::string folder = appPath.empty() ? forms::appPath() : appPath;
    const std::string database = folder + "/" + kDatabaseFile;
    // One program on a database: a second one stops here, before it reads or
    // writes anything, and leaves the first undisturbed.
    data::lockForThisRun(database);
    // A backup this program had begun when it was cut off left its copy
    // beside the backup's name.
    ado::clearCutOffBackups(database);
    // Another program's transaction on the file meets the start's first read,
    // its write probe or its first write: the start ends saying the database
    // is in use, not that the file is damaged or a write failed. Nothing has
    // been written then.
    sayingWhenInUse([&] { startOnDatabase(database, folder); });
    // 11. The customer card, by steps 1, 4 and 6 of the window-opening rule.
    startingStep("正在打开客户资料……");
    currentWindowName = "dataInputFm1";
    if (!showChild("dataInputFm1")) forms::raise(vb::err::InvalidProcedureCall, "找不到窗体 dataInputFm1");
    Tool_show_control();
}

void MDIForm1::startingStep(const std::string& text) {
    if (starting_) starting_->step(text);
}

void MDIForm1::measureStartingRead(const std::string& table) {
    if (!starting_) return;
    // The rows there are, counted from the table's own tree without reading
    // them; the read's whole scan then says how many it has passed.
    ado::RecordsetPtr count = ado::Recordset::open(dbConnection, "Select Count(*) As n From " + table);
    const double rows = count->RecordCount() > 0 ? vb::CDbl(count->Fields("n").Value()) : 0;
    if (rows <= 0) return;
    starting_->measure([rows] { return double(ado::rowsBeingScanned(dbConnection)) / rows; });
}

void MDIForm1::startOnDatabase(const std::string& database, const std::string& folder) {
    dbConnection.Open(database);
    forms::keepPaintedDuring(dbConnection);
    // A file that cannot be written is said to be so now, not as a damaged
    // file or at the first save.
    dbConnection.checkWritable();
    // A database made with narrower number texts gets the present widths.
    data::widenNumberTexts(dbConnection.handle());
    // 5.
    appPath = folder;
    // 6.
    open_rs();
    // 7.
    if (clientRs->RecordCount() == 0) {
        currentClientNo = "";
        currentCompany = "";
        currentContact = "";
    } else {
        currentClientNo = fieldText(*clientRs, "客户编号");
        currentCompany = fieldText(*clientRs, "单位名称");
        currentContact = fieldText(*clientRs, "联系人");
    }
    // 8.
    if (buyRs->RecordCount() == 0) {
        currentProductNo = "";
        currentOrderNo = "";
    } else {
        currentProductNo = fieldText(*buyRs, "产品编号");
        currentOrderNo = fieldText(*buyRs, "订单号");
    }
    // 9.
    rangeStart = vb::Variant("");
    rangeEnd = "";
    // 10. Every customer's totals from all purchase lines.
    startingStep("正在计算客户的消费合计……");
    clientSum_Count(clientRs, buyRs);
}

void MDIForm1::open_rs() {
    startingStep("正在读取客户资料……");
    reopen_rs(clientRs, "Select * From clientTable");
    scopeCode = vb::Variant(std::int16_t(1));
    startingStep("正在读取购物明细……");
    measureStartingRead("buyList");
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productRs, "Select * From productTable");
    reopen_rs(counterRs, "Select * From counterCode");
    if (counterRs->RecordCount() == 0) return;
    nextClientNo = counterRs->Fields("counterNum").Value();
    nextOrderNo = counterRs->Fields("counterNum2").Value();
    nextProductNo = vb::CLng(counterRs->Fields("counterNum3").Value());
}

void MDIForm1::exit_Click() {
    if (forms::MsgBox("确实要退出该系统吗？", forms::vbOKCancel | forms::vbQuestion, "信息提示") == forms::vbOK)
        forms::End();
}

// ===========================================================================
// The window model
// ===========================================================================

bool MDIForm1::connected(std::string_view formName) {
    return forms::isRegistered(formName) || forms::find(formName) != nullptr;
}

void MDIForm1::Fm_Open(const std::string& formName, const std::function<void()>& alreadyActive,
                       bool testActive) {
    step([&] { currentWindowName = formName; });
    std::string previous;
    step([&] { previous = activeChildName(); });
    if (testActive && previous == formName) {
        if (alreadyActive) step(alreadyActive);
        return;
    }
    openSteps(formName, previous);
}

void MDIForm1::openSteps(const std::string& formName, const std::string& previous, bool maximise) {
    // 4. Show it (loading it first when it is not loaded).
    std::string inUse;
    step([&] {
        try {
            if (!showChild(formName)) forms::raise(vb::err::InvalidProcedureCall, "找不到窗体 " + formName);
        } catch (const vb::VbError& e) {
            if (e.number() == vb::err::DatabaseLocked) inUse = e.description();
            throw;
        }
    });
    // A window that another program's lock kept from loading has waited the
    // one wait: it is said, and nothing more is tried (each further step
    // would wait again, and say nothing).
    if (!inUse.empty()) {
        step([&] { forms::MsgBox(inUse, forms::vbOKOnly | forms::vbExclamation, "信息提示"); });
        return;
    }
    // 5. Unload the previously active child: the new window has loaded first.
    step([&] { Fm_Close(previous); });
    // 6.
    step([&] { Tool_show_control(); });
    // 7. Maximise it; a window that step 5 closed (no already-active test) opens afresh.
    if (maximise) {
        step([&] {
            Form* f = child(formName);
            if (!f) f = showChild(formName);
            if (f) f->Maximize();
        });
    }
}

void MDIForm1::Fm_Close(const std::string& formName) {
    if (!isChildWindow(formName)) return;
    // The unload may reopen a shared recordset that the window staying active
    // shows: it then shows the recordset as the variable holds it now.
    const SharedRecordsetsBefore before;
    try {
        unloadChild(formName);
    } catch (...) {
        before.showCurrentIn(activeChild());
        throw;
    }
    before.showCurrentIn(activeChild());
}

// ===========================================================================
// The toolbar
// ===========================================================================

void MDIForm1::Tool_show_control() {
    const WindowRow* row = windowRow(currentWindowName);
    if (!row) return;
    toolButtons[0]->setEnabled(row->time);
    toolButtons[1]->setEnabled(row->search);
    toolButtons[2]->setEnabled(row->whole != WholeShow::No);
    toolButtons[3]->setEnabled(row->order);
    toolButtons[4]->setEnabled(row->order);
    toolButtons[5]->setEnabled(row->print);
}

void MDIForm1::Toolbar1_ButtonClick(int position) {
    switch (position) {
    case 1: statistic_Time(); break;
    case 2: search_A(); break;
    case 3: show_A(); break;
    case 4:
        sortDirection = 1;
        order_A();
        break;
    case 5:
        sortDirection = 2;
        order_A();
        break;
    case 6: print_A(); break;
    case 7: help_Click(); break;
    case 8: exit_Click(); break;
    default: break;
    }
}

namespace {
// The active child and its row, when its column of the window table says yes.
struct Target {
    Form* form = nullptr;
    DataWindow* window = nullptr;
    const WindowRow* row = nullptr;
};
template <class Pred>
Target dispatchTarget(const MDIForm1& frame, Pred offers) {
    Target t;
    step([&] {
        Form* f = frame.activeChild();
        if (!f) return;
        const WindowRow* row = windowRow(f->name());
        if (!row || !offers(*row)) return;
        t = {f, dataWindow(f), row};
    });
    return t;
}
}  // namespace

void MDIForm1::statistic_Time() {
    Target t = dispatchTarget(*this, [](const WindowRow& r) { return r.time; });
    if (!t.window) return;
    if (t.row->name == "statisticFm2") step([] { openState = "Open"; });
    step([&] { t.window->Time_AA(); });
}

void MDIForm1::search_A() {
    Target t = dispatchTarget(*this, [](const WindowRow& r) { return r.search; });
    if (!t.window) return;
    step([&] { t.window->data_search(); });
}

void MDIForm1::show_A() {
    Target t = dispatchTarget(*this, [](const WindowRow& r) { return r.whole != WholeShow::No; });
    if (!t.window) return;
    if (t.row->name == "statisticFm2") step([] { openState = "Open"; });
    step([&] { t.window->data_whole_show(); });
    // The refresh runs even when data_whole_show failed.
    if (t.row->whole == WholeShow::ThenRefresh) step([&] { t.window->refresh(); });
}

void MDIForm1::order_A() {
    Target t = dispatchTarget(*this, [](const WindowRow& r) { return r.order; });
    if (!t.window) return;
    step([&] { t.window->data_order(); });
}

void MDIForm1::print_A() {
    Target t = dispatchTarget(*this, [](const WindowRow& r) { return r.print; });
    if (!t.window) return;
    step([&] { t.window->data_print(); });
}

// ===========================================================================
// Backup and help
// ===========================================================================

void MDIForm1::dataBackup1_Click(int /*index*/) {
    // 1. Nothing to do without a customer (counting the rows of the filter).
    if (clientRs->RecordCount() == 0) return;
    // 2, 3. The save dialog; from here every step runs even after a failure.
    step([&] {
        CommonDialog1.Filter = "所有文件|*.*|mdb文件|*.mdb";
        CommonDialog1.FilterIndex = 2;
        CommonDialog1.DefaultExt = "mdb";
        CommonDialog1.DialogTitle = "选择目标文件";
        CommonDialog1.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly |
                              forms::cdlOFNPathMustExist | forms::cdlOFNNoReadOnlyReturn;
        CommonDialog1.CancelError = true;
    });
    // 4, 5. Cancel (or any failure of the dialog) ends the command silently.
    if (!step([&] { CommonDialog1.ShowSave(); })) return;
    // 6.
    const std::string target = CommonDialog1.FileName;
    const std::string source = appPath + "/" + kDatabaseFile;
    // 7, 8. Never onto the live database file, never a half-written copy.
    // The copy and its check read the whole file: a window says which of
    // the two runs and how far, from the moment the dialog is gone, and
    // goes before the message.
    std::string said;
    {
        forms::WorkProgress window("数据备份", "正在复制数据库……", 1000);
        window.report("正在复制数据库……", 0);
        said = copyDatabase(source, target, [&](ado::Connection::BackupStage stage, double done) {
            window.report(stage == ado::Connection::BackupStage::Copying ? "正在复制数据库……" : "正在检查备份……", done);
        });
    }
    step([&] { forms::MsgBox(said, forms::vbOKOnly, "信息提示"); });
}

void MDIForm1::help_Click() {
    // A window already open is only brought to the front.
    forms::load<manualFm1>().Show();
}

// ===========================================================================
// The window commands
// ===========================================================================

void MDIForm1::data_input_Click() { scopeCode = vb::Variant(std::int16_t(1)); }

void MDIForm1::management_client_Click() {
    if (!connected("dataInputFm1")) return;
    Fm_Open("dataInputFm1", [] {
        step([] { clearFilter(clientRs); });
        step([] { clearFilter(buyRs); });
        step([] { clearFilter(productRs); });
    });
}

void MDIForm1::show_whole_client_Click() {
    const std::string name = "userInfoFm1";
    if (!connected(name)) return;
    if (!hasRows(clientRs)) return;
    step([&] { currentWindowName = name; });
    std::string previous;
    step([&] { previous = activeChildName(); });
    // The previous child is unloaded before the test of step 3.
    step([&] { Fm_Close(previous); });
    if (previous == name) {
        // The customer list was just unloaded: calling its procedures loads it afresh.
        step([&] {
            Form* f = showChild(name);
            if (f) f->Maximize();
            if (DataWindow* dw = dataWindow(f)) dw->data_whole_show();
        });
        step([&] {
            if (DataWindow* dw = dataWindow(name)) dw->refresh();
        });
        return;
    }
    step([&] {
        if (!showChild(name)) forms::raise(vb::err::InvalidProcedureCall, "找不到窗体 " + name);
    });
    step([&] { Tool_show_control(); });
    step([&] { maximizeChild(name); });
}

void MDIForm1::maintain_order_Click() {
    if (!connected("paybackFm1")) return;
    Fm_Open("paybackFm1", [] { step([] { clearFilter(buyRs); }); });
}

void MDIForm1::maintain_product_Click() {
    if (!connected("productRegisterFm1")) return;
    Fm_Open("productRegisterFm1", [] { step([] { clearFilter(productRs); }); });
}

void MDIForm1::whole_show_product_Click() {
    const std::string name = "stock_BankFm1";
    if (!connected(name)) return;
    // The active child is read before anything is set.
    std::string previous;
    step([&] { previous = activeChildName(); });
    if (previous == name) {
        step([] { scopeCode = vb::Variant(std::int16_t(15)); });
        step([] { clearFilter(productBankRs); });
        step([&] { refreshWindow(name); });
        return;
    }
    step([&] { currentWindowName = name; });
    openSteps(name, previous);
}

void MDIForm1::show_sales_Click() {
    const std::string name = "statisticFm2";
    if (!connected(name)) return;
    Fm_Open(name, [name] {
        step([] { scopeCode = vb::Variant(std::int16_t(2)); });
        step([] { clearFilter(buyRs); });
        step([] { openState = "Open"; });
        step([&] {
            if (DataWindow* dw = dataWindow(name)) dw->data_whole_show();
        });
        step([&] { refreshWindow(name); });
    });
}

void MDIForm1::show_stock_Click() {
    const std::string name = "stockFm1";
    if (!connected(name)) return;
    step([] { gridTouched = 0; });
    Fm_Open(name, [name] {
        step([] { scopeCode = vb::Variant(std::int16_t(3)); });
        step([] { clearFilter(productRs); });
        step([] { productRs->Requery(); });
        step([&] { refreshWindow(name); });
    });
}

void MDIForm1::show_stock3_Click() {
    const std::string name = "StockFm2";
    if (!connected(name)) return;
    // Already shown: the list is filtered anew with the threshold of now.
    Fm_Open(name, [name] {
        step([] { clearFilter(productRs); });
        step([&] { refreshWindow(name); });
    });
}

namespace {
// The three journal windows: gridTouched cleared first; when already active,
// the base code, the filter of the journal cleared and the refresh.
void openJournal(MDIForm1& frame, const std::string& name, std::int16_t code, ado::RecordsetPtr& journal) {
    step([] { gridTouched = 0; });
    frame.Fm_Open(name, [name, code, &journal] {
        step([&] { scopeCode = vb::Variant(code); });
        step([&] { clearFilter(journal); });
        step([&] { refreshWindow(name); });
    });
}
}  // namespace

void MDIForm1::show_return_Click() {
    if (!connected("stock_ReturnFm2")) return;
    openJournal(*this, "stock_ReturnFm2", 18, returnRs);
}

void MDIForm1::show_out_of_Bank_Click() {
    if (!connected("stock_out_of_BankFm2")) return;
    openJournal(*this, "stock_out_of_BankFm2", 23, outOfBankRs);
}

void MDIForm1::show_on_use_Bank_Click() {
    if (!connected("stock_no_use_BankFm2")) return;
    openJournal(*this, "stock_no_use_BankFm2", 20, noUseRs);
}

void MDIForm1::statistic_achievement_Click() {
    const std::string name = "statisticFm3";
    if (!connected(name)) return;
    if (!isOpen(clientRs)) return;  // rows are not tested
    step([] { clearFilter(clientRs); });
    Fm_Open(name, [name] {
        step([] { scopeCode = vb::Variant(std::int16_t(11)); });
        step([] { clearFilter(clientRs); });
        step([&] { refreshWindow(name); });
    });
}

void MDIForm1::maintain_Data1_Click() {
    if (!connected("maintainFm1")) return;
    if (!hasRows(clientRs)) return;
    Fm_Open("maintainFm1", [] { step([] { clearFilter(clientRs); }); });
}

void MDIForm1::maintain_Data2_Click() {
    if (!connected("maintainFm2")) return;
    if (!hasRows(clientRs)) return;  // the customer recordset, in all three
    Fm_Open("maintainFm2", [] { step([] { clearFilter(buyRs); }); });
}

void MDIForm1::maintain_Data3_Click() {
    if (!connected("maintainFm3")) return;
    if (!hasRows(clientRs)) return;
    Fm_Open("maintainFm3", [] { step([] { clearFilter(productRs); }); });
}

// ===========================================================================
// The commands that prepare data
// ===========================================================================

void MDIForm1::count_stock2_Click() {
    const std::string name = "stock_CountFm1";
    if (!connected(name)) return;
    step([] {
        if (stockCountRs->State() != ado::adStateOpen) reopen_rs(stockCountRs, "Select * From stock_Count_Bank");
    });
    Fm_Open(name);
}

void MDIForm1::no_Sales_stock1_Click() {
    const std::string name = "stock_ReturnFm1";
    if (!connected(name)) return;
    if (!isOpen(productRs)) return;
    step([] {
        if (returnRs->State() != ado::adStateOpen) reopen_rs(returnRs, "Select * From return_Bank");
    });
    Fm_Open(name, [] { step([] { clearFilter(productRs); }); });
}

// "调拨" and "报废": the window, its journal and whether it ends maximised
// (the transfer window is brought to the top of the child windows instead).
void MDIForm1::openStockOut(const std::string& name, ado::RecordsetPtr& journal, const char* statement,
                            bool maximise) {
    if (!hasRows(productRs)) return;
    std::string previous;
    step([&] { previous = activeChildName(); });
    if (previous == name) {
        step([] { clearFilter(productRs); });
        return;
    }
    step([&] {
        if (journal->State() != ado::adStateOpen) reopen_rs(journal, statement);
    });
    if (!isOpen(journal)) return;
    step([&] { currentWindowName = name; });
    openSteps(name, previous, maximise);
    if (!maximise) step([&] {
        if (Form* f = child(name)) f->BringToTop();
    });
}

void MDIForm1::no_Sales_stock2_Click() {
    if (!connected("stock_out_of_BankFm1")) return;
    openStockOut("stock_out_of_BankFm1", outOfBankRs, "Select * From out_of_Bank", false);
}

void MDIForm1::no_Sales_stock3_Click() {
    if (!connected("stock_no_use_BankFm1")) return;
    openStockOut("stock_no_use_BankFm1", noUseRs, "Select * From no_use_Bank", true);
}

void MDIForm1::data_statistic1_Click() {
    const std::string name = "statisticFm1";
    if (!connected(name)) return;
    step([&] { currentWindowName = name; });
    // The toolbar is set before the test, also when the window is already active.
    step([&] { Tool_show_control(); });
    std::string previous;
    step([&] { previous = activeChildName(); });
    if (previous == name) {
        step([&] {
            if (DataWindow* dw = dataWindow(name)) dw->data_whole_show();
        });
        step([&] { refreshWindow(name); });
        return;
    }
    step([&] {
        if (!showChild(name)) forms::raise(vb::err::InvalidProcedureCall, "找不到窗体 " + name);
    });
    step([&] { Fm_Close(previous); });
    step([&] { maximizeChild(name); });
}

void MDIForm1::runAnalysis(int item) {
    auto* ev = dynamic_cast<EvaluationWindow*>(child("statisticFm1"));
    if (!ev) return;
    switch (item) {
    case 1: ev->proporation_analysis1(); break;
    case 2: ev->statistic_percent1(); break;
    case 3: ev->proportion_analysis2(); break;
    case 4: ev->statistic_percent2(); break;
    case 5: ev->proportion_analysis3(); break;
    case 6: ev->statistic_percent3(); break;
    default: break;
    }
}

void MDIForm1::proporation_analysis_Click(int item) {
    const std::string name = "statisticFm1";
    if (!connected(name)) return;
    if (item == 1) {
        // "营业额" › "比率分析": no handling of its own; clientRs keeps its filter.
        if (clientRs->State() != ado::adStateOpen) return;
        currentWindowName = name;
        const std::string previous = activeChildName();
        if (previous != name) {
            if (!showChild(name)) forms::raise(vb::err::InvalidProcedureCall, "找不到窗体 " + name);
            Fm_Close(previous);
        }
        runAnalysis(item);
        Tool_show_control();
        maximizeChild(name);
        return;
    }
    // The other five ignore errors step by step and clear the filter first.
    if (!isOpen(clientRs)) return;
    step([] { clearFilter(clientRs); });
    step([&] { currentWindowName = name; });
    std::string previous;
    step([&] { previous = activeChildName(); });
    if (previous != name) {
        step([&] {
            if (!showChild(name)) forms::raise(vb::err::InvalidProcedureCall, "找不到窗体 " + name);
        });
        step([&] { Fm_Close(previous); });
    }
    step([&] { runAnalysis(item); });
    step([&] { Tool_show_control(); });
    step([&] { maximizeChild(name); });
}

void MDIForm1::distribution_analysis_Click(int item) {
    const std::string name = item == 1 ? "clientPlaceFm1" : "clientlineFm1";
    if (!connected(name)) return;
    if (!hasRows(clientRs)) return;
    step([] { clearFilter(clientRs); });
    step([] { activateGuard = 1; });
    // A stand-alone window: the active child and the toolbar stay as they were.
    step([&] { forms::show(name); });
}

void MDIForm1::Input_Data_Click(int index) {
    // No handling of its own: an error is shown and ends the command.
    if (!connected("FileInputFm2")) return;
    importTargetCode = std::int16_t(index);
    Form* f = forms::load("FileInputFm2");
    if (!f) return;
    f->setCaption(importCaption(index));
    f->Show();
}

}  // namespace app
