/*
 * Holds the constant table of child windows and answers lookups by scanning it for an exact name.
 * windowRow, isChildWindow and the range given by childWindows() all read the same array, so they
 * cannot disagree. The rows last as long as the program, so a returned pointer stays valid.
 */
#include "app/window_table.h"

#include <iterator>

namespace app {

namespace {

// Short cell values for the table below. For example, stock_CountFm1 with N, Y, WR, Y, Y offers no
// time statistics, but does offer search, the whole show followed by a refresh, both sort orders
// and print.
constexpr bool Y = true;
constexpr bool N = false;
constexpr WholeShow WN = WholeShow::No;
constexpr WholeShow WR = WholeShow::ThenRefresh;
constexpr WholeShow WO = WholeShow::Only;

// The child windows with their captions, and the toolbar's window table.
constexpr WindowRow rows[] = {
    //  name                    caption                      time search whole order print
    {"dataInputFm1",         "营销管理",                 N, N, WN, N, N},
    {"userInfoFm1",          "客户资料显示",             Y, Y, WR, Y, Y},
    {"tempTable2Fm2",        "某客户购买产品清单",       N, N, WN, Y, Y},
    {"tempTable2Fm22",       "某客户订单购物清单",       N, N, WN, Y, Y},
    {"paybackFm1",           "订单维护",                 N, N, WN, N, N},
    {"productRegisterFm1",   "产品登录（入库）",         N, N, WN, N, N},
    {"stock_BankFm1",        "产品入库明细显示",         Y, Y, WR, Y, Y},
    {"statisticFm2",         "产品销售显示",             Y, Y, WR, Y, Y},
    {"tempTable1Fm1",        "购买某项产品的客户资料",   N, N, WN, N, Y},
    {"stockFm1",             "销售库存显示",             Y, Y, WR, Y, Y},
    {"goodsSalesFm2",        "某项产品销售显示",         N, N, WN, N, Y},
    {"StockFm2",             "底于库存安全数的商品",     N, N, WN, N, Y},
    {"stock_CountFm1",       "库存盘点",                 N, Y, WR, Y, Y},
    {"stock_ReturnFm1",      "产品退货",                 N, N, WN, Y, N},
    {"stock_out_of_BankFm1", "产品调拨",                 N, N, WN, Y, N},
    {"stock_no_use_BankFm1", "产品报废",                 N, N, WN, Y, N},
    {"stock_ReturnFm2",      "产品退货表显示",           Y, Y, WR, Y, Y},
    {"stock_out_of_BankFm2", "产品调拨表显示",           Y, Y, WR, Y, Y},
    {"stock_no_use_BankFm2", "产品报废表显示",           Y, Y, WR, Y, Y},
    {"statisticFm1",         "客户资料统计",             Y, N, WR, Y, Y},
    {"tempTable3Fm3",        "某客户购买产品清单",       N, N, WN, N, Y},
    {"saleroom_statistic",   "营业额统计",               N, N, WN, N, Y},
    {"buy_FrequenceFm1",     "购买频率统计",             N, N, WN, N, N},
    {"userInfoFm3",          "客户资料显示（购买频率）", N, Y, WO, Y, Y},
    {"statisticFm3",         "业务员业绩统计",           Y, N, WR, Y, Y},
    {"userInfoFm2",          "客户资料显示(业务员)",     N, Y, WR, Y, Y},
    {"maintainFm1",          "客户表维护",               N, N, WO, Y, N},
    {"maintainFm2",          "购物表维护",               N, N, WO, Y, N},
    {"maintainFm3",          "销售库存表维护",           N, N, WO, Y, N},
};

// Adding or removing a row stops the build here until this count is changed too.
static_assert(std::size(rows) == 29, "the main window has exactly 29 child windows");

}  // namespace

const WindowRow* windowRow(std::string_view name) {
    // The first match wins, so names must be unique: a second row with the same name would never
    // be returned.
    for (const WindowRow& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

bool isChildWindow(std::string_view name) { return windowRow(name) != nullptr; }

// WindowTable has no data of its own; begin and end point into the static array, so a range-for
// over childWindows() visits the rows in table order.
const WindowRow* WindowTable::begin() const { return std::begin(rows); }
const WindowRow* WindowTable::end() const { return std::end(rows); }
WindowTable childWindows() { return {}; }

}  // namespace app
