#pragma once
// The named forms of the stock-outs and the journals: each keeps its form
// name, caption and procedure names and is the shared design of its role
// for its kind (stock/stock_out.h).
#include "stock/stock_out.h"

// ---- entry windows ----
class stock_ReturnFm1 : public stockout::EntryWindow {
public:
    stock_ReturnFm1() : EntryWindow(stockout::Kind::Return) {}
    void Fm_Activate_stock_ReturnFm1() { Fm_Activate(); }
    bool writeRecord18(stockutil::RowValues& row, std::string& why) { return writeProductFields(row, why); }
};
class stock_out_of_BankFm1 : public stockout::EntryWindow {
public:
    stock_out_of_BankFm1() : EntryWindow(stockout::Kind::Transfer) {}
    void Fm_Activate_stock_out_of_BankFm1() { Fm_Activate(); }
    bool writeRecord23(stockutil::RowValues& row, std::string& why) { return writeProductFields(row, why); }
};
class stock_no_use_BankFm1 : public stockout::EntryWindow {
public:
    stock_no_use_BankFm1() : EntryWindow(stockout::Kind::Scrap) {}
    void Fm_Activate_stock_no_use_BankFm1() { Fm_Activate(); }
    bool writeRecord20(stockutil::RowValues& row, std::string& why) { return writeProductFields(row, why); }
};

// ---- quantity dialogs ----
class stock_ReturnFm3 : public stockout::QuantityDialog {
public:
    stock_ReturnFm3() : QuantityDialog(stockout::Kind::Return) {}
    void writeRecord(stockutil::RowValues& row) { writeQuantityFields(row); }
};
class stock_out_of_BankFm3 : public stockout::QuantityDialog {
public:
    stock_out_of_BankFm3() : QuantityDialog(stockout::Kind::Transfer) {}
    void writeRecord(stockutil::RowValues& row) { writeQuantityFields(row); }
};
class stock_no_use_BankFm3 : public stockout::QuantityDialog {
public:
    stock_no_use_BankFm3() : QuantityDialog(stockout::Kind::Scrap) {}
    void writeRecord(stockutil::RowValues& row) { writeQuantityFields(row); }
};

// ---- journal windows ----
class stock_ReturnFm2 : public stockout::JournalWindow {
public:
    stock_ReturnFm2() : JournalWindow(stockout::kindInfo(stockout::Kind::Return).journal) {}
    void Fm_Activate_stock_returnFm2() { Fm_Activate(); }
};
class stock_out_of_BankFm2 : public stockout::JournalWindow {
public:
    stock_out_of_BankFm2() : JournalWindow(stockout::kindInfo(stockout::Kind::Transfer).journal) {}
    void Fm_Activate_stock_out_of_BankFm2() { Fm_Activate(); }
};
class stock_no_use_BankFm2 : public stockout::JournalWindow {
public:
    stock_no_use_BankFm2() : JournalWindow(stockout::kindInfo(stockout::Kind::Scrap).journal) {}
    void Fm_Activate_stock_no_use_BankFm2() { Fm_Activate(); }
};

// ---- the stock-in journal ----
// stock_BankFm1 ("产品入库明细显示"): the journal of product_Bank, which the
// product register writes, with 删除 for one journal row (the product's
// stock stays as it is) and 打印.
class stock_BankFm1 : public stockout::JournalWindow {
public:
    stock_BankFm1();
    void Fm_Activate_stock_BankFm1() { Fm_Activate(); }

    forms::CommandButton Command6{"删除"};
    forms::CommandButton Command7{"打印"};
    void Command6_Click();
    void Command7_Click() { data_print(); }
};
