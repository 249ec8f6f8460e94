/*
 * Saves and deletes purchase lines, keeping the product's stock and the customer's totals in step
 * with them, and also finds orders spelled in several ways and remakes the empty lines copy. Each
 * write runs in one transaction and first reads the stored line, because its quantity, product and
 * customer are needed once the row has changed or gone. The stock moves next, and
 * orderClientTotals comes last, since it sums whatever buyList then holds. An OrderWrite gathers
 * the serials of the touched rows on the way, and the window rereads those rows.
 */
#include "sales/order_ops.h"

#include <algorithm>

#include "data/numbers.h"
#include "platform/vb/error.h"
#include "platform/vb/keys.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"
#include "sales/line_rules.h"
#include "sales/rows.h"

using vb::Variant;

namespace {

using salesline::storedNumber;


// The values of a purchase line as stored.
struct StoredLine {
    // Kept as Variants, so that a product made again from the line gets these values as stored,
    // not as converted text or numbers.
    Variant productNo, name, specText, origin, maker, unit, price, quantity, discount, cost, paid;
    std::string orderNo;               // as stored
    std::string clientNo, productKey;  // trimmed
};

// Fields are read by position: the Select list and the indexes below must change together. The
// raise for a missing row leaves the caller's transaction body before that line has written
// anything.
StoredLine readLine(ado::Connection& db, std::int64_t serial) {
    ado::RecordsetPtr rs = ado::Recordset::open(
        db,
        "Select 客户编号, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 折扣, 成本, 订单号, 实付 From buyList "
        "Where 流水号 = ?",
        {Variant(static_cast<long long>(serial))});
    if (rs->EOF_()) throw vb::VbError(vb::err::RowDeleted, "这条购物记录已不在 buyList 中，没有写入任何数据。");
    StoredLine l;
    l.clientNo = vb::trimmedText(rs->Fields(0).Value());
    l.productNo = rs->Fields(1).Value();
    l.productKey = vb::trimmedText(l.productNo);
    l.name = rs->Fields(2).Value();
    l.specText = rs->Fields(3).Value();
    l.origin = rs->Fields(4).Value();
    l.maker = rs->Fields(5).Value();
    l.unit = rs->Fields(6).Value();
    l.price = rs->Fields(7).Value();
    l.quantity = rs->Fields(8).Value();
    l.discount = rs->Fields(9).Value();
    l.cost = rs->Fields(10).Value();
    l.orderNo = vb::textOf(rs->Fields(11).Value());
    l.paid = rs->Fields(12).Value();
    return l;
}

// Keeps the order of first arrival. An order with two lines of one product reports that product's
// row once.
void addOnce(std::vector<std::int64_t>& ids, std::int64_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Raises the product's stock by quantity, written from the stored stock; a
// product that is gone is made again from the line, holding that quantity.
// A line without a product number (empty or blanks alone) names no product:
// nothing comes back and nothing is made. Returns whether the product was
// there.
bool giveBack(ado::Connection& db, const StoredLine& line, double quantity, OrderWrite& w) {
    if (vb::numberKey(line.productKey).empty()) return false;
    if (const std::int64_t row = salesrows::firstProductRow(db, line.productKey)) {
        // Added inside the statement, so no stock figure read earlier is written back. Without Nz
        // an empty stock plus 5 would stay empty.
        db.Execute("Update productTable Set 数量 = Nz(数量, 0) + ? Where 流水号 = ?",
                   {Variant(quantity), Variant(static_cast<long long>(row))});
        addOnce(w.products, row);
        return true;
    }
    // The new product is dated today, not with the line's date, and holds the quantity passed in,
    // which on a save is only the part given back.
    db.Execute(
        "Insert Into productTable (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 折扣, 成本) "
        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Variant::date(vb::Today()), line.productNo, line.name, line.specText, line.origin, line.maker, line.unit,
         line.price, Variant(quantity), line.discount, line.cost});
    // The insert hands back no serial, so the highest one is taken as the new row's; this counts
    // on serials rising with each insert.
    for (std::int64_t made : salesrows::serialsOf(db, "Select Max(流水号) From productTable", {})) addOnce(w.products, made);
    return false;
}

// Must run on the line as read before the write, so that oldQuantity is the former quantity. Both
// found flags stay false until the later steps set them.
OrderWrite describe(const StoredLine& line, std::int64_t serial) {
    OrderWrite w;
    w.orderNo = line.orderNo;
    w.clientNo = line.clientNo;
    w.productNo = line.productKey;
    w.oldQuantity = storedNumber(line.quantity);
    w.lines.push_back(serial);
    return w;
}

// The line was read before the delete, so giveBack can still use its values. A return line of -2
// lowers the stock by 2.
void deleteLine(ado::Connection& db, std::int64_t serial, const StoredLine& line, OrderWrite& w) {
    db.Execute("Delete From buyList Where 流水号 = ?", {Variant(static_cast<long long>(serial))});
    w.productFound = giveBack(db, line, storedNumber(line.quantity), w);
}

}  // namespace

// The caller must rule out a spend of 0. The text is cut, not rounded: profit 1 on spend 3 gives
// 33.33333, cut to 5 characters, so "33.33%".
std::string orderRateText(double spend, double profit) {
    const float r = static_cast<float>(100 * (profit / spend));
    const std::string t = vb::singleText(r);
    int n = 6;
    if (r < 1) n = 3;
    else if (r < 10) n = 4;
    else if (r < 100) n = 5;
    return vb::Left(t, n) + "%";
}

// The totals are summed afresh rather than adjusted by the change, so the result does not depend
// on what clientTable held before.
bool orderClientTotals(ado::Connection& db, const std::string& clientNo, std::vector<std::int64_t>& clients) {
    bool found = false;
    ado::inTransaction(db, [&] {
        // The customer and its lines by the rule the card compares numbers by.
        const NumberCondition customer = numberCondition(db, "clientTable", "客户编号", clientNo);
        // These rows serve twice: none means an unknown customer and nothing written, otherwise
        // they are the rows reported in clients.
        const std::vector<std::int64_t> rows =
            salesrows::serialsOf(db, "Select 流水号 From clientTable Where " + customer.text, customer.params);
        if (rows.empty()) return;
        found = true;
        // Min over an empty table yields one Null; the test relies on serialsOf leaving it out. A
        // customer without lines while others have some takes the other branch and gets "0%" as
        // well.
        if (salesrows::serialsOf(db, "Select Min(流水号) From buyList", {}).empty()) {
            db.Execute("Update clientTable Set 消费合计 = 0, 差额利润 = 0, 购买数 = 0 Where " + customer.text,
                       customer.params);
        } else {
            const NumberCondition lines = numberCondition(db, "buyList", "客户编号", clientNo);
            vb::Sum spends, profits, quantities;
            for (ado::RecordsetPtr rs = ado::Recordset::open(
                     db, "Select 实付, 差额利润, 数量 From buyList Where " + lines.text + " Order By 流水号", lines.params);
                 !rs->EOF_(); rs->MoveNext()) {
                spends += storedNumber(rs->Fields(0).Value());
                profits += storedNumber(rs->Fields(1).Value());
                quantities += storedNumber(rs->Fields(2).Value());
            }
            const double spend = spends.value(), profit = profits.value(), quantity = quantities.value();
            // Guards the division: a sale of 100 and a return of -100 sum to 0.
            const std::string rate = spend == 0 ? std::string("0%") : orderRateText(spend, profit);
            ado::Params values = {Variant(spend), Variant(profit), Variant(quantity), Variant(rate)};
            // Parameters bind by position: the four new values first, then those of the Where
            // condition.
            values.insert(values.end(), customer.params.begin(), customer.params.end());
            db.Execute("Update clientTable Set 消费合计 = ?, 差额利润 = ?, 购买数 = ?, 差额利润率 = ? Where " + customer.text,
                       values);
        }
        for (std::int64_t id : rows) addOnce(clients, id);
    });
    return found;
}

OrderWrite saveOrderLine(ado::Connection& db, std::int64_t serial, const OrderLineEdit& edit) {
    OrderWrite w;
    ado::inTransaction(db, [&] {
        const StoredLine line = readLine(db, serial);
        w = describe(line, serial);
        // The values the user left as shown are not written: the line keeps them.
        std::string set = "品名 = ?, 产地 = ?, 规格 = ?, 厂家 = ?, 计量单位 = ?, 折扣 = ?";
        // Values bind by position, so they must stand in the order their fields enter set.
        ado::Params values = {Variant(edit.name),  Variant(edit.origin), Variant(edit.specText),
                              Variant(edit.maker), Variant(edit.unit),   Variant(edit.discount)};
        // Extends the field list and the values together, which keeps them aligned. The field name
        // goes into the SQL text itself, so pass column names only.
        const auto put = [&](const char* field, const Variant& v) {
            set += std::string(", ") + field + " = ?";
            values.push_back(v);
        };
        if (edit.date) put("日期", *edit.date);
        if (edit.price) put("单价", Variant(*edit.price));
        if (edit.quantity) put("数量", Variant(*edit.quantity));
        if (edit.total) put("合计", Variant(*edit.total));
        if (edit.paid) put("实付", Variant(*edit.paid));
        // The margin and the stock need a figure even where the edit holds none, so the stored one
        // stands in.
        const double quantity = edit.quantity ? *edit.quantity : w.oldQuantity;
        const double paid = edit.paid ? *edit.paid : storedNumber(line.paid);
        // Written on every save, from the stored cost, whether or not an amount was edited.
        put("差额利润", Variant(salesline::lineProfit(paid, quantity, storedNumber(line.cost))));
        values.push_back(Variant(static_cast<long long>(serial)));
        // With 5 stored and 8 wanted, back is -3 and a stock of 10 becomes 7; with 3 wanted it is
        // 2 and the stock becomes 12.
        db.Execute("Update buyList Set " + set + " Where 流水号 = ?", values);
        // What the line took from the stock before, less what it takes now.
        const double back = w.oldQuantity - quantity;
        if (const std::int64_t row = salesrows::firstProductRow(db, line.productKey)) {
            db.Execute("Update productTable Set 数量 = Nz(数量, 0) + ? Where 流水号 = ?",
                       {Variant(back), Variant(static_cast<long long>(row))});
            w.products.push_back(row);
            w.productFound = true;
        } else if (back > 0) {
            // A product deleted meanwhile comes back only with what the line gives back.
            giveBack(db, line, back, w);
        }
        // Runs after the line's update, so that the sums include the new amounts.
        w.clientFound = orderClientTotals(db, line.clientNo, w.clients);
    });
    return w;
}

OrderWrite deleteOrderLine(ado::Connection& db, std::int64_t serial) {
    OrderWrite w;
    ado::inTransaction(db, [&] {
        const StoredLine line = readLine(db, serial);
        w = describe(line, serial);
        deleteLine(db, serial, line, w);
        w.clientFound = orderClientTotals(db, line.clientNo, w.clients);
    });
    return w;
}

OrderWrite deleteOrder(ado::Connection& db, const std::vector<std::string>& spellings) {
    OrderWrite w;
    // No spelling names no order: the result's empty lines tell the caller that nothing was
    // deleted.
    if (spellings.empty()) return w;
    std::string among;
    ado::Params params;
    for (const std::string& s : spellings) {
        // Three spellings give "?, ?, ?", one placeholder for each parameter.
        among += among.empty() ? "?" : ", ?";
        params.emplace_back(s);
    }
    ado::inTransaction(db, [&] {
        // The serials are collected before the first delete, so the loop does not walk a set that
        // it is changing.
        const std::vector<std::int64_t> serials = salesrows::serialsOf(
            db, "Select 流水号 From buyList Where 订单号 In (" + among + ") Order By 流水号", params);
        std::vector<std::string> customers;
        for (std::int64_t serial : serials) {
            const StoredLine line = readLine(db, serial);
            // Each pass overwrites these fields, so oldQuantity, like productFound, speaks of the
            // last line alone and is no total for the order.
            w.orderNo = line.orderNo;
            w.clientNo = line.clientNo;
            w.productNo = line.productKey;
            w.oldQuantity = storedNumber(line.quantity);
            w.lines.push_back(serial);
            deleteLine(db, serial, line, w);
            // One customer once, however its lines spell its number.
            if (std::none_of(customers.begin(), customers.end(),
                             [&](const std::string& c) { return vb::numberKey(c) == vb::numberKey(line.clientNo); }))
                customers.push_back(line.clientNo);
        }
        // Waits until all the lines are gone. Every customer must be visited, so the loop does not
        // stop at the first one found.
        for (const std::string& c : customers)
            if (orderClientTotals(db, c, w.clients)) w.clientFound = true;
    });
    return w;
}

// Reads the cells in place, without moving the set's current row. The keys are computed only if
// the first pass finds a text that could be a second spelling.
std::unordered_map<std::string, std::vector<std::string>> orderSpellings(ado::Recordset& numbers) {
    std::unordered_map<std::string, std::vector<std::string>> spellings;
    const long n = numbers.viewCount();
    // A text of printable ASCII alone is its own key up to the case of its
    // letters, which the distinct numbers already fold: only another text,
    // or a number stored as a number, can spell an order a second time.
    bool odd = false;
    for (long r = 0; r < n && !odd; ++r) {
        const Variant v = numbers.cell(r, 0);
        if (v.isNull()) continue;
        if (!v.isText()) odd = true;
        else
            for (const char c : v.text())
                if (c < '!' || c > '~') odd = true;
    }
    if (!odd) return spellings;
    for (long r = 0; r < n; ++r) {
        const Variant v = numbers.cell(r, 0);
        if (v.isNull()) continue;
        const std::string text = vb::textOf(v);
        // "A001" and "Ａ００１" meet under one key, giving a list of two.
        spellings[vb::numberKey(text)].push_back(text);
    }
    // Orders with one spelling are dropped, so an empty map means that no order needs grouping,
    // which the window tests to choose its statement.
    std::erase_if(spellings, [](const auto& entry) { return entry.second.size() < 2; });
    return spellings;
}

void resetOrderLinesCopy(ado::Connection& db) {
    ado::inTransaction(db, [&] {
        // Only the drop may fail quietly, as it does when there is no copy yet; an error in the
        // next two statements ends the transaction.
        vb::resumeNext([&] { db.Execute("Drop Table buyList3 "); });
        // Select Into takes over buyList's columns, so the copy follows its layout; the one row it
        // may bring is deleted next.
        db.Execute("Select Top 1 * Into buyList3 From buyList");
        db.Execute("Delete * From buyList3 ");
    });
}
