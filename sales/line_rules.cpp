/*
 * Works out a purchase line's stored figures in a chain, where the discount and total give the
 * paid amount and that gives the profit, and turns checkout's margin rate into text.
 */
#include "sales/line_rules.h"

#include "platform/ado/ado.h"
#include "platform/vb/variant.h"

namespace salesline {

double storedNumber(const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    return vb::Val(v);
}

void writeLineFigures(ado::Recordset& rs, double price, double quantity, double cost, const std::string& discount) {
    const double d = discountOf(discount);
    const double total = lineTotal(price, quantity);
    const double paid = linePaid(d, total);
    rs.Fields("折扣") = vb::Variant(discountText(d));
    rs.Fields("合计") = vb::Variant(total);
    rs.Fields("实付") = vb::Variant(paid);
    rs.Fields("差额利润") = vb::Variant(lineProfit(paid, quantity, cost));
}

double discountOf(const std::string& text) {
    const std::string d = vb::Trim(text);
    if (d == "0" || d.empty()) return 100;
    const double v = vb::Val(d);
    return v > 0 && v < 100 ? v : 100;
}

std::string discountText(double discount) {
    const std::string n = vb::numText(discount);
    return discount < 0 ? n : " " + n;
}

std::string checkoutRateText(double spend, double profit) {
    const double r = spend == 0 ? 0 : 100 * profit / spend;
    if (r == 0) return "0%";
    std::string n = vb::numText(r);
    // Cutting exponent text to a few characters would lose the exponent and show a tiny rate as a
    // large one.
    if (n.find('E') != std::string::npos && r > -1 && r < 1) n = r > 0 ? "0.00" : "-0.0";
    std::int64_t keep = 6;
    if (r < 0 || r < 10) keep = 4;
    else if (r < 100) keep = 5;
    // The text is cut, not rounded: spend 3 and profit 2 give 66.666..., keep is 5, and the result
    // is "66.66%".
    return vb::Left(n, keep) + "%";
}

}  // namespace salesline
