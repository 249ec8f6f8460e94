/*
 * Settles a cart as one order and, separately, stores a cart edited in its grid, each in a single
 * transaction. The small helpers only read and judge; checkoutCart calls them before its first
 * write, so a refusal has nothing to undo. The writes then follow a fixed order: order lines,
 * order counter, customer totals, stock, and last the emptying of the cart. The totals depend on
 * the new lines being in buyList already, so that order matters. The ids of the rows touched are
 * gathered on the way and handed back in the result.
 */
#include "sales/checkout.h"

#include <algorithm>

#include "data/numbers.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"
#include "sales/line_rules.h"
#include "sales/rows.h"

using vb::Variant;

namespace {

using salesline::storedNumber;

const char* const cartTable = "buyCart";


// Finds a field's position in the cart, comparing names by compareText. It throws instead of
// returning a marker, so callers index a row with the result unchecked.
int fieldOf(const CartLines& cart, const char* name) {
    for (std::size_t i = 0; i < cart.fields.size(); ++i)
        if (vb::compareText(cart.fields[i], name) == 0) return static_cast<int>(i);
    throw vb::VbError(vb::err::ItemNotFound, std::string("购物表中没有字段 ") + name + "，不能结算！");
}

// buyList must have exactly one more column than the cart, its leading 流水号, and the rest must
// match in order: cart field 0 against column 1, field 1 against column 2.
void requireBuyListFields(ado::Connection& db, const CartLines& cart) {
    // The columns change only with the schema: compared once for each state of it.
    std::string question = "the cart's fields are buyList's:";
    // The separator keeps field lists apart that would otherwise join to the same text, such as
    // "ab","c" and "a","bc", since each list needs its own kept answer.
    for (const std::string& f : cart.fields) question += f + '\x1f';
    bool same = db.schemaAnswer(question, [&] {
        const std::vector<ado::FieldInfo> lines = db.tableFields("buyList");
        bool fits = lines.size() == cart.fields.size() + 1;
        for (std::size_t i = 0; fits && i < cart.fields.size(); ++i)
            fits = vb::compareText(lines[i + 1].name, cart.fields[i]) == 0;
        return fits;
    });
    // Row widths are data, not schema, so they are checked on each call outside the kept answer.
    // Later code indexes rows by column without a bounds check and relies on this.
    for (const auto& row : cart.rows) same = same && row.size() == cart.fields.size();
    if (!same) throw vb::VbError(vb::err::MultiStep, "购物表 buyCart 与 buyList 的字段不一致，不能结算！");
}

// The query selects the constant 1, so a Null result can only mean that no line carries the
// number.
bool orderNoTaken(ado::Connection& db, const std::string& orderNo) {
    return !db.keptCommand("Select 1 From buyList Where 订单号 = ?").Scalar({Variant(orderNo)}).isNull();
}

// The trimmed product number of each cart line.
std::vector<std::string> cartProducts(const CartLines& cart) {
    // The list has one entry for each cart row in cart order; refusalOf and the stock step pair
    // it, or the ids found from it, with the rows by index.
    const int productCol = fieldOf(cart, "产品编号");
    std::vector<std::string> products;
    products.reserve(cart.rows.size());
    for (const auto& row : cart.rows) products.push_back(vb::trimmedText(row[std::size_t(productCol)]));
    return products;
}

// The refusal of the cart whose lines' products stand on those first rows
// of productTable (0: none).
std::string refusalOf(const CartLines& cart, const std::vector<std::string>& products,
                      const std::vector<std::int64_t>& rows) {
    const int quantityCol = fieldOf(cart, "数量");
    // The first line that fails decides the text, and on one line a missing product is named
    // before a bad quantity. An empty cart passes through to the empty string.
    for (std::size_t r = 0; r < cart.rows.size(); ++r) {
        const std::string& p = products[r];
        if (rows[r] == 0) return "产品“" + p + "”已不在产品表中，不能结算！";
        if (storedNumber(cart.rows[r][std::size_t(quantityCol)]) <= 0) return "产品“" + p + "”的数量不大于0，不能结算！";
    }
    return "";
}

}  // namespace

CheckoutRefused::CheckoutRefused(const std::string& refusal) : vb::VbError(vb::err::InvalidProcedureCall, refusal) {}

CheckoutResult checkoutCart(ado::Connection& db, const std::string& clientNo, long long firstOrderNo,
                            const CartLines& cart) {
    // Filled inside the transaction but returned only after it has ended; when a step throws, the
    // caller gets no half-filled result.
    CheckoutResult result;
    const std::string client = vb::Trim(clientNo);
    ado::inTransaction(db, [&] {
        requireBuyListFields(db, cart);
        // Each line's product, found once for the refusal and the stock-out:
        // nothing in between writes a product's number.
        const std::vector<std::string> products = cartProducts(cart);
        const std::vector<std::int64_t> productRows = salesrows::firstProductRows(db, products);
        if (const std::string refusal = refusalOf(cart, products, productRows); !refusal.empty())
            throw CheckoutRefused(refusal);
        // Ordered by 流水号, so the front entry is the lowest id. Only that counter row is updated
        // below, even if the table holds several.
        const std::vector<std::int64_t> counters =
            salesrows::serialsOf(db, "Select 流水号 From counterCode Order By 流水号", {});
        if (counters.empty()) throw vb::VbError(vb::err::BofOrEof, "计数器表 counterCode 中没有记录，不能结算！");

        // The lines, field by field in position, under one free order number.
        long long orderNo = firstOrderNo;
        while (orderNoTaken(db, std::to_string(orderNo))) ++orderNo;
        // With firstOrderNo 105 and orders 105 and 106 already stored, the search ends at 107, and
        // 108 becomes the next number.
        const std::string orderText = std::to_string(orderNo);
        const int orderCol = fieldOf(cart, "订单号"), clientCol = fieldOf(cart, "客户编号");
        std::string columns, marks;
        // Names and marks grow together, so three fields a, b, c give "a, b, c" and "?, ?, ?" and
        // each value binds by its position in the row.
        for (const std::string& f : cart.fields) {
            columns += (columns.empty() ? "" : ", ") + f;
            marks += marks.empty() ? "?" : ", ?";
        }
        // Prepared once for all the lines: a cart of fifty lines is fifty runs, not fifty translations.
        ado::Command insert(db, "Insert Into buyList (" + columns + ") Values (" + marks + ")");
        for (const auto& row : cart.rows) {
            // A copy, since the cart is const: the order number and customer replace whatever the
            // cart line held in those two positions.
            ado::Params values(row.begin(), row.end());
            values[std::size_t(orderCol)] = Variant(orderText);
            values[std::size_t(clientCol)] = Variant(client);
            insert.Execute(values);
        }
        // The number was free before the insert, so reading back by it finds the lines of this
        // order.
        result.orderNo = orderNo;
        result.lines =
            salesrows::serialsOf(db, "Select 流水号 From buyList Where 订单号 = ? Order By 流水号", {Variant(orderText)});

        // The order counter, past the number used.
        result.nextOrderNo = orderNo + 1;
        result.counter = counters.front();
        db.Execute("Update counterCode Set counterNum2 = ? Where 流水号 = ?",
                   {Variant(result.nextOrderNo), Variant(static_cast<long long>(result.counter))});

        // The customer's four totals over all of the customer's lines, as
        // stored now, the customer and its lines found by the card's rule.
        const NumberCondition lines = numberCondition(db, "buyList", "客户编号", client);
        // Summed after the insert, so this order counts in the totals.
        ado::RecordsetPtr sums = ado::Recordset::open(
            db, "Select Sum(实付), Sum(差额利润), Sum(数量) From buyList Where " + lines.text, lines.params);
        result.spend = storedNumber(sums->Fields(0).Value());
        result.profit = storedNumber(sums->Fields(1).Value());
        result.bought = storedNumber(sums->Fields(2).Value());
        result.rate = salesline::checkoutRateText(result.spend, result.profit);
        const NumberCondition customer = numberCondition(db, "clientTable", "客户编号", client);
        // The parameters follow the marks in the statement: the four new values first, then those
        // of the condition.
        ado::Params values = {Variant(result.spend), Variant(result.profit), Variant(result.bought), Variant(result.rate)};
        values.insert(values.end(), customer.params.begin(), customer.params.end());
        db.Execute("Update clientTable Set 消费合计 = ?, 差额利润 = ?, 购买数 = ?, 差额利润率 = ? Where " + customer.text,
                   values);
        // The condition may match more than one customer row; each one got the totals, and each id
        // is returned.
        result.clients = salesrows::serialsOf(db, "Select 流水号 From clientTable Where " + customer.text, customer.params);

        // The stock of each line's product (its first row), from the stored stock.
        const int quantityCol = fieldOf(cart, "数量");
        // A Null stock counts as 0, so taking 3 from it stores -3. Two lines of one product both
        // count: a stock of 10 with lines of 2 and 3 goes to 8, then 5.
        ado::Command lowerStock(db, "Update productTable Set 数量 = Nz(数量, 0) - ? Where 流水号 = ?");
        for (std::size_t r = 0; r < cart.rows.size(); ++r) {
            const std::int64_t product = productRows[r];
            lowerStock.Execute({Variant(storedNumber(cart.rows[r][std::size_t(quantityCol)])),
                                Variant(static_cast<long long>(product))});
            // A product on several lines is reported once.
            if (std::find(result.products.begin(), result.products.end(), product) == result.products.end())
                result.products.push_back(product);
        }

        // The cart, emptied with the order it became.
        db.Execute(std::string("Delete * From ") + cartTable);
    });
    return result;
}

void saveCartLines(ado::Connection& db, ado::Recordset& cart) {
    ado::inTransaction(db, [&] {
        // The pending edits go first, within the same transaction, so that a failure while the
        // figures are recomputed takes them back too.
        cart.UpdateBatch();
        for (long r = 0; r < cart.viewCount(); ++r) {
            // The figures are written to the current row, so the cart is moved along its view and
            // ends on the last row.
            cart.setCurrentViewRow(r);
            salesline::writeLineFigures(cart, storedNumber(cart.Fields("单价").Value()),
                                        storedNumber(cart.Fields("数量").Value()),
                                        storedNumber(cart.Fields("成本").Value()),
                                        vb::textOf(cart.Fields("折扣").Value()));
            cart.Update();
        }
    });
}
