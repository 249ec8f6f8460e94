#pragma once
// Stock that leaves other than by sale: returns (退货), transfers (调拨) and
// scrap (报废), and the journals that list them and the stock-in journal.
//
// The three kinds are one design told by a table (kindInfo): each has an entry
// window where the user finds a product (EntryWindow), a quantity dialog that
// writes one journal row and lowers the product's stock in one transaction
// (QuantityDialog), and a journal window (JournalWindow). The named forms
// (stock_ReturnFm1, stock_out_of_BankFm3, ...) are thin classes over these
// bases (stock/stock_out_forms.h); the stock-in journal window stock_BankFm1
// is a journal window with a delete command of its own.
#include <string>

#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"
#include "stock/stock_common.h"

namespace stockout {

// What a journal window shows and prints: its whole journal and its period copy.
struct JournalInfo {
    const char* form;             // "stock_ReturnFm2"
    const char* caption;          // "产品退货表显示"
    const char* statement;        // "Select * From return_Bank"
    ado::RecordsetPtr* whole;     // returnRs
    ado::RecordsetPtr* period;    // returnPeriodRs
    int wholeCode, periodCode;    // 18, 19
    const char* reportTitle;      // "产 品 退 货 表"
    const char* wholeReport;      // "showprint_rs18"
    const char* periodReport;     // "showprint_rs19"
    const char* wholeShowSort;    // the sort "全库显示" leaves before the refresh: "品名" (or "日期")
};

enum class Kind { Return, Transfer, Scrap };

struct KindInfo {
    Kind kind;
    const char* caption;          // entry window, its panel title and the dialog: "产品退货"
    const char* entryForm;        // "stock_ReturnFm1"
    const char* action;           // the entry window's stock-out button: "退货"
    const char* dialogForm;       // "stock_ReturnFm3"
    const char* quantityLabel;    // "退货数量"
    const char* amountLabel;      // "退 货 款"
    const char* amountField;      // "退货款"
    const char* limitMessage;     // followed by the stock
    const char* zeroMessage;
    const char* question;
    // A product field the journal cannot take: the transfer and scrap windows
    // say so themselves, the return window hands the description to its dialog.
    bool writeSaysFailure;
    // A search whose filter cannot be set: the return and transfer windows say
    // "日期输入错误…", the scrap window shows the error itself.
    bool searchShowsError;
    JournalInfo journal;
};

const KindInfo& kindInfo(Kind kind);
// The stock-in journal window's table row.
const JournalInfo& stockInJournal();

// ===========================================================================
// The journal window: the whole journal or its period copy in a read-only
// grid, the first and last 日期 above it, the position box and the record
// buttons, and the list operations of the toolbar.
// ===========================================================================
class JournalWindow : public forms::Form, public app::DataWindow {
public:
    explicit JournalWindow(const JournalInfo& info);

    // The refresh: the grid on the data set of scopeCode, the position box,
    // the date boxes and journalStart/journalEnd.
    void Fm_Activate();
    void refresh() override { Fm_Activate(); }
    void Time_AA() override;
    void data_whole_show() override;
    void data_search() override;
    void data_order() override;
    void data_print() override;

    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();
    void Text2_Change();
    void Text3_Change();

    const JournalInfo& info() const { return info_; }

protected:
    void Form_Load() override;
    // The recordset of the current code: the whole journal, its period copy,
    // or nullptr for any other code.
    ado::RecordsetPtr* shown() const;
    // Where the window's own buttons go under the grid.
    QVBoxLayout* body_ = nullptr;

private:
    const JournalInfo& info_;
};

class QuantityDialog;

// ===========================================================================
// The entry window: products in a read-only grid with search, record buttons
// and 全库显示; a record panel that always shows the product on the current
// row of productRs, with its stock; and the button that opens the quantity
// dialog.
// ===========================================================================
class EntryWindow : public forms::Form, public app::DataWindow {
public:
    explicit EntryWindow(Kind kind);

    // The refresh, run by the load (skipped once after openState "Close").
    void Fm_Activate();
    void refresh() override { Fm_Activate(); }
    void data_order() override;
    // Boxes 0 to 6 and 10 emptied, "0" in 7 to 9 (box 0 then shows today).
    void clearRecord();
    // The panel from the current row of productRs.
    void displayRecord();
    // The product fields of a new journal row, from the panel as it stands:
    // 日期 from box 0 (today), 品名 to 计量单位 from boxes 2 to 6 trimmed, 成本
    // read from box 8 as a typed number (Val: "12.5元" is 12.5, "" or letters
    // 0); 产品编号 is the product on the current row of productRs, the one
    // whose stock falls, whatever box 1 says. False when the journal cannot
    // take one of them: why then holds the description (and the transfer and
    // scrap windows have said so).
    bool writeProductFields(stockutil::RowValues& row, std::string& why);

    // ---- controls ----
    forms::Label Label2{"产品查询"};
    forms::TextBox Text4;
    forms::CommandButton Command2{"查询"};
    forms::TextBox Text1, Text3;
    forms::Label Label4{"销售产品库存"};
    forms::DataGrid DataGrid1;
    forms::TextBox Text5;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::CommandButton Command3{"全库显示"};
    forms::Label Label3;
    forms::ControlArray<forms::Label> Label1{"日    期", "产品编号", "品    名", "规    格", "产    地", "厂    家",
                                             "计量单位", "数    量", "成    本", "折    扣", "单    价"};
    forms::ControlArray<forms::TextBox> Text2{11};
    forms::ControlArray<forms::Label> Label6{"原销售库存数", "加减销售库存数", "现有销售库存数"};
    forms::ControlArray<forms::Label> Label7{3};
    forms::CommandButton Command5;

    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void DataGrid1_Click();
    void DataGrid1_RowColChange();
    void Text1_Change();
    void Text3_Change();
    void Text2_Change(int index);
    void Text2_KeyDown(int index, int& keyCode, int shift);
    void Text2_KeyPress(int index, int& keyAscii);
    void Text4_GotFocus();

    // The panel and the stock labels from the current row (all "0" and a
    // cleared panel without one); an open quantity dialog runs its quantity
    // step again for the product now current.
    void followProduct();

    const KindInfo& info() const { return info_; }

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    QuantityDialog* openDialog() const;

    const KindInfo& info_;
    bool refreshing_ = false;  // the refresh moves the list itself
};

// ===========================================================================
// The quantity dialog: quantity, amount and note; confirming writes the
// journal row and lowers the stock of the product current in productRs.
// ===========================================================================
class QuantityDialog : public forms::Form {
public:
    explicit QuantityDialog(Kind kind);

    // The journal row's own fields: 数量 = q, the amount from Text6(1), 说明
    // trimmed.
    void writeQuantityFields(stockutil::RowValues& row);
    // Runs on every change of the quantity: the limit test against the
    // product's stock, the change label of the entry window, the amount.
    void quantityStep();

    forms::Panel Picture5;
    forms::ControlArray<forms::Label> Label5{3};
    forms::ControlArray<forms::TextBox> Text6{3};
    forms::CommandButton Command1{"确认"};
    forms::CommandButton Command2{"取消"};

    void Command1_Click();
    void Command2_Click();
    void Text6_Change(int index);
    void Text6_GotFocus(int index);

    const KindInfo& info() const { return info_; }

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    EntryWindow* entry() const;
    // The limit message with the stock, then the quantity set to the stock.
    void refuseAbove(double stock);

    const KindInfo& info_;
};

}  // namespace stockout
