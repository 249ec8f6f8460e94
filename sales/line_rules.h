#pragma once
// The arithmetic of one purchase line and the margin-rate text of checkout,
// shared by the line boxes and the cart grid of the purchase form so that both
// apply one rule.
#include <string>

namespace ado {
class Recordset;
}
namespace vb {
class Variant;
}

namespace salesline {

// A stored number of a line or a product (数量, 单价, 成本, 实付, a sum): an
// empty field counts as 0, a text is read by Val.
double storedNumber(const vb::Variant& v);

// The discount a text stands for: its numeric value when that lies strictly
// between 0 and 100, otherwise 100 (full price). "0", "", blanks, a text that
// does not start with a number, a negative number, 100 and more give 100.
double discountOf(const std::string& text);
// The stored form of a discount: the number's text with one blank before a
// number that is not negative (" 95", " 100", " 95.5").
std::string discountText(double discount);

// 合计 = 单价 × 数量.
inline double lineTotal(double price, double quantity) { return price * quantity; }
// 实付 = 折扣 × 合计 ÷ 100: the product first, then the division.
inline double linePaid(double discount, double total) { return discount * total / 100; }
// 差额利润 = 实付 − 数量 × 成本.
inline double lineProfit(double paid, double quantity, double cost) { return paid - quantity * cost; }

// Writes the figures of the current line of rs that follow from its price,
// quantity, cost and discount text: 折扣 in its stored form, 合计, 实付 and
// 差额利润. It does not save the row.
void writeLineFigures(ado::Recordset& rs, double price, double quantity, double cost, const std::string& discount);

// The 差额利润率 that checkout stores for a customer whose lines sum to spend
// S and margin profit P: r = 100 × P ÷ S (0 when S is 0), its number text cut
// to 4 characters when r < 10 (a negative r included), 5 when r < 100, 6
// beyond, "0" for r = 0; then "%". S = 0 gives "0%". A rate so small that its
// text would take the exponent form counts as "0.00" ("-0.0" when negative).
std::string checkoutRateText(double spend, double profit);

}  // namespace salesline
