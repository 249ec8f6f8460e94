#pragma once
// The writes of order maintenance, apart from its window: a purchase line
// saved with its product's stock moved and its customer's totals recomputed,
// and a line or a whole order deleted with the stock given back.
//
// Each runs in one transaction on the values stored at that moment: the
// line's quantity before the write, the product's stock and the customer's
// lines are read and written inside it (the stock as 数量 = 数量 + change), so
// nothing that a window read earlier is written back. A failure rolls the
// whole write back and raises; nothing is half-written.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ado/ado.h"

// What the line editor writes into a line. The keys (订单号, 客户编号,
// 产品编号) and 成本 keep their stored values; 差额利润 follows from 实付,
// 数量 and the stored 成本. A value left empty is one the user left as the
// editor showed it: the line keeps what it stores there (an empty 单价 stays
// empty, a stored 实付 keeps its every digit).
struct OrderLineEdit {
    std::optional<vb::Variant> date;  // 日期, a date value
    std::string name, origin, specText, maker, unit;
    std::optional<double> price;
    std::optional<double> quantity;
    std::optional<double> total;  // 合计
    std::string discount;
    std::optional<double> paid;  // 实付
};

// What a write of order maintenance did, and the rows it changed (their
// 流水号), so that the windows read exactly those again.
struct OrderWrite {
    std::string orderNo;       // the line's 订单号 as stored
    std::string clientNo;      // the line's 客户编号 as stored, trimmed
    std::string productNo;     // the line's 产品编号 as stored, trimmed
    double oldQuantity = 0;    // the line's 数量 as stored before the write
    bool productFound = false;  // the product was in productTable (else it was made again, or nothing moved)
    bool clientFound = false;   // the customer was in clientTable and its totals were recomputed
    std::vector<std::int64_t> lines;     // buyList rows written or deleted
    std::vector<std::int64_t> products;  // productTable rows changed or made
    std::vector<std::int64_t> clients;   // clientTable rows whose totals were written
};

// Writes the edit into the line of that 流水号 and moves its product's stock
// by the stored quantity minus the new one (a raised quantity lowers the
// stock). A product that is gone is made again from the line, holding the
// quantity that comes back, only when some comes back. Then the line's
// customer's totals are recomputed (orderClientTotals). A line that is gone
// raises (nothing written).
OrderWrite saveOrderLine(ado::Connection& db, std::int64_t serial, const OrderLineEdit& edit);

// Deletes the line of that 流水号 and gives its stored quantity back to its
// product (made again from the line when it is gone), then recomputes the
// line's customer's totals. A line that is gone raises (nothing written).
OrderWrite deleteOrderLine(ado::Connection& db, std::int64_t serial);

// Deletes every line of the order, in 流水号 order, each given back as by
// deleteOrderLine, then recomputes the totals of each of the order's
// customers once. The order is the lines whose 订单号 is one of its
// spellings (orderSpellings). The result names the last line's customer and
// product.
OrderWrite deleteOrder(ado::Connection& db, const std::vector<std::string>& spellings);

// An order number is told apart by its vb::numberKey, as the customer and
// product numbers are: "A001", "a001 " and "Ａ００１" are one order, and the
// numbers of blanks alone (the empty one too) are the one order of no
// number. The statement of the order list, one row per distinct 订单号, and
// that of one row per order, read only where some order is spelled two
// ways (it reads every line's key).
inline constexpr const char* kOrderNumbersStatement = "Select distinct 订单号 From buyList ";
inline constexpr const char* kOneRowPerOrderStatement =
    "Select Min(订单号) As 订单号 From buyList Group By NumberKey(订单号) Order By 1 COLLATE NOCASE";

// The orders spelled more than one way among the distinct order numbers of a
// set (its first column, as kOrderNumbersStatement reads them): each key
// with its spellings in the set's order. None where every order has one
// spelling, which one pass over the texts tells.
std::unordered_map<std::string, std::vector<std::string>> orderSpellings(ado::Recordset& numbers);

// Order maintenance's own recomputation of one customer's totals from the
// lines buyList holds, the customer and its lines found by the number's
// vb::numberKey: 消费合计 = Σ 实付, 差额利润 = Σ 差额利润, 购买数 = Σ 数量
// (in 流水号 order, an empty value counting as 0), and 差额利润率 =
// orderRateText, or "0%" when Σ 实付 is 0. When buyList holds no line at all
// the three sums become 0 and 差额利润率 stays. A customer that is not in
// clientTable is not written: false. Runs inside the caller's transaction
// (or on its own); the 流水号 of the rows written are added to clients.
bool orderClientTotals(ado::Connection& db, const std::string& clientNo, std::vector<std::int64_t>& clients);

// The window's margin-rate text: r = 100 × (profit ÷ spend) as a single,
// its 7-digit text cut to 3 characters when r < 1, 4 when r < 10, 5 when
// r < 100 and 6 beyond, then "%".
std::string orderRateText(double spend, double profit);

// The empty copy of buyList that order maintenance shows as the lines of no
// order: buyList3 dropped (a copy that is not there is no failure), made
// again from buyList's first row and emptied, in one transaction. On
// failure the copy is as it was before and the error is raised.
void resetOrderLinesCopy(ado::Connection& db);
