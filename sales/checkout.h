#pragma once
// Checkout apart from the purchase form: the cart becomes one order of
// buyList, the order counter moves past it, the customer's four totals are
// recomputed over all of the customer's lines, each product's stock goes down
// by its line's quantity and the cart is emptied, all in one transaction.
//
// The stock is written as 数量 = 数量 − quantity and the totals are summed
// from the lines stored at that moment, so a change another program made
// after the form read its data is kept. A failure rolls everything back and
// raises: nothing is written, the cart is kept, and a retry writes the order
// once.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"

// The cart's lines: its fields from the second on (buyList's, in buyList's
// order; the first, 流水号, is the database's) and one row of values each.
struct CartLines {
    std::vector<std::string> fields;
    std::vector<std::vector<vb::Variant>> rows;
};

struct CheckoutResult {
    long long orderNo = 0;      // the number every new line carries
    long long nextOrderNo = 0;  // counterNum2 as now stored
    // The customer's sums and rate as stored.
    double spend = 0, profit = 0, bought = 0;
    std::string rate;
    // The rows written (流水号), for the windows to read again.
    std::vector<std::int64_t> lines;     // new buyList rows
    std::vector<std::int64_t> products;  // productTable rows whose stock went down
    std::vector<std::int64_t> clients;   // clientTable rows whose totals were written
    std::int64_t counter = 0;            // the counterCode row of counterNum2
};

// Why checkoutCart does not settle a cart, in the user's words: the first
// line whose product productTable no longer holds, or whose quantity is not
// above 0. A cart the user can mend, not a failure; an empty cart is none.
class CheckoutRefused : public vb::VbError {
public:
    explicit CheckoutRefused(const std::string& refusal);
};

// Settles the cart for the customer clientNo (trimmed, as the lines carry it)
// under the first order number from firstOrderNo on that buyList does not
// hold yet. Raises CheckoutRefused, or another error when the cart's fields
// are not buyList's or counterCode has no row, before writing anything.
CheckoutResult checkoutCart(ado::Connection& db, const std::string& clientNo, long long firstOrderNo,
                            const CartLines& cart);

// Saves the cart as the purchase form's grid holds it (a recordset over
// buyCart on db): its pending edits are written, then every row of its view
// gets the line rules again from its own 单价, 数量, 成本 and 折扣 (the
// discount in its stored form, 合计, 实付, 差额利润), all in one transaction.
// On failure nothing is written and the error is raised; the recordset may
// hold half-applied values, which the caller reads again from buyCart.
void saveCartLines(ado::Connection& db, ado::Recordset& cart);
