#include "data/totals.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "data/shared_rs.h"
#include "platform/vb/keys.h"
#include "platform/vb/sum.h"

namespace {

// A summed field: an empty value counts as 0.
double amount(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

// The customer number as the card and the grids tell numbers apart, so that
// a line that says "1001 " or "１００１" is the line of customer 1001.
std::string keyOf(std::string_view text) { return vb::numberKey(text); }

struct Sums {
    vb::Sum spend;     // Σ 实付
    vb::Sum profit;    // Σ 差额利润
    vb::Sum quantity;  // Σ 数量
};

// Sums by folded customer number, in one open-addressed table of slots over
// one array of entries: a shop's tens of thousands of customers stay compact
// enough for the cache, where a node per number would be a miss per line.
class SumsTable {
public:
    // The sums of key, new (all zero) when the key is new. The reference
    // holds until the next new key.
    Sums& operator[](const std::string& key) {
        if ((entries_.size() + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 1024 : slots_.size() * 2);
        const std::size_t h = std::hash<std::string>()(key);
        std::size_t i = h & (slots_.size() - 1);
        for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
            Entry& e = entries_[slots_[i] - 1];
            if (e.hash == h && e.key == key) return e.sums;
        }
        entries_.push_back({h, key, {}});
        slots_[i] = static_cast<std::uint32_t>(entries_.size());
        return entries_.back().sums;
    }
    const Sums* find(const std::string& key) const {
        if (slots_.empty()) return nullptr;
        const std::size_t h = std::hash<std::string>()(key);
        for (std::size_t i = h & (slots_.size() - 1); slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
            const Entry& e = entries_[slots_[i] - 1];
            if (e.hash == h && e.key == key) return &e.sums;
        }
        return nullptr;
    }

private:
    struct Entry {
        std::size_t hash;
        std::string key;
        Sums sums;
    };
    void rehash(std::size_t size) {
        slots_.assign(size, 0);
        for (std::size_t n = 0; n < entries_.size(); ++n) {
            std::size_t i = entries_[n].hash & (size - 1);
            while (slots_[i] != 0) i = (i + 1) & (size - 1);
            slots_[i] = static_cast<std::uint32_t>(n + 1);
        }
    }
    std::vector<std::uint32_t> slots_;  // entry index + 1, 0 for an empty slot
    std::vector<Entry> entries_;
};

// Σ per customer number over the lines of the recordset's current view, each
// sum taken in the view's row order. Lines without a number (Null, empty or
// blanks alone) belong to nobody.
SumsTable sumsByCustomer(ado::Recordset& lines) {
    const int keyCol = lines.Fields("客户编号").index();
    const int spendCol = lines.Fields("实付").index();
    const int profitCol = lines.Fields("差额利润").index();
    const int quantityCol = lines.Fields("数量").index();
    SumsTable sums;
    std::string lastText;  // the number of the line before, as it stands
    Sums* last = nullptr;
    const long n = lines.viewCount();
    for (long row = 0; row < n; ++row) {
        const vb::Variant key = lines.cell(row, keyCol);
        if (key.isNull())
            continue;
        std::string text = vb::textOf(key);
        if (!last || text != lastText) {  // the lines of one order stand together
            const std::string key = keyOf(text);
            if (key.empty()) continue;
            last = &sums[key];
            lastText = std::move(text);
        }
        last->spend += amount(lines.cell(row, spendCol));
        last->profit += amount(lines.cell(row, profitCol));
        last->quantity += amount(lines.cell(row, quantityCol));
    }
    return sums;
}

// Whether every row of the recordset's view holds a number or nothing in
// each of the columns.
bool onlyNumbers(ado::Recordset& rs, std::initializer_list<int> columns) {
    for (long r = 0, n = rs.viewCount(); r < n; ++r)
        for (int c : columns) {
            const vb::Variant v = rs.cell(r, c);
            if (!v.isNull() && !v.isEmpty() && !v.isNumber()) return false;
        }
    return true;
}

// Runs the writes of a walk over rs as one transaction. When one fails, the
// transaction is rolled back and rs re-read, so that it shows what the
// database holds, and the error goes on to the caller.
template <class Walk>
void writeInOneTransaction(ado::Recordset& rs, Walk&& walk) {
    try {
        ado::inTransaction(rs.connection(), walk);
    } catch (...) {
        if (rs.editing())
            vb::resumeNext([&] { rs.CancelUpdate(); });
        vb::resumeNext([&] { rs.Requery(); });
        throw;
    }
}

}  // namespace

std::string marginRateText(double spend, double profit) {
    if (spend == 0)
        return "0";
    const double r = 100 * (profit / spend);
    if (r == 0)
        return "0%";
    std::string text = vb::numText(r);
    if (std::fabs(r) < 1 && text.find('E') != std::string::npos)
        text = r < 0 ? "-0.0" : "0.00";
    const int length = r < 10 ? 4 : r < 100 ? 5 : 6;  // a negative rate keeps 4 as well
    return vb::Left(text, length) + "%";
}

void clientSum_Count(const ado::RecordsetPtr& clientRecordset, const ado::RecordsetPtr& lineRecordset) {
    ado::Recordset& customers = *clientRecordset;
    if (customers.State() != ado::adStateOpen || customers.RecordCount() == 0)
        return;
    ado::Recordset& lines = *lineRecordset;
    lines.setFilter("");
    {
        // A window that shows the customers answers each move of their grid
        // (the customer card steps back to the last row at the end): the walk
        // is told of nothing until it is done, so its cursor is its own.
        const ado::NoticesHeld quiet(customers);
        customers.MoveFirst();

        const SumsTable sums = sumsByCustomer(lines);
        const ado::Field number = customers.Fields("客户编号");
        const ado::Field spend = customers.Fields("消费合计");
        const ado::Field profit = customers.Fields("差额利润");
        const ado::Field quantity = customers.Fields("购买数");
        const ado::Field rate = customers.Fields("差额利润率");
        writeInOneTransaction(customers, [&] {
            for (; !customers.EOF_(); customers.MoveNext()) {
                Sums s;  // no lines, or a spend of 0: all zero
                const std::string key = keyOf(vb::textOf(number.Value()));
                const Sums* found = key.empty() ? nullptr : sums.find(key);
                if (found && found->spend.value() != 0)
                    s = *found;
                spend = s.spend.value();
                profit = s.profit.value();
                quantity = s.quantity.value();
                rate = marginRateText(s.spend.value(), s.profit.value());
                customers.Update();
            }
        });
    }
    lines.Requery();
}

void profit_Count() {
    ado::Recordset& lines = *buyRs;
    if (lines.RecordCount() == 0)
        return;
    const bool atStart = lines.BOF();
    const bool atEnd = lines.EOF_();
    const ado::Recordset::Bookmark kept = atStart || atEnd ? 0 : lines.getBookmark();

    const ado::Field paid = lines.Fields("实付");
    const ado::Field quantity = lines.Fields("数量");
    const ado::Field cost = lines.Fields("成本");
    const ado::Field profit = lines.Fields("差额利润");
    const ado::NoticesHeld quiet(lines);  // the walk's cursor is its own, as above
    writeInOneTransaction(lines, [&] {
        // Lines that hold numbers (or nothing) in the three fields get the
        // same values from one statement over the table; the cursor still
        // passes from the first line to the last, as the walk moves it.
        if (onlyNumbers(lines, {paid.index(), quantity.index(), cost.index()}) &&
            lines.UpdateAllRows("差额利润", "Nz(实付, 0) - Nz(数量, 0) * Nz(成本, 0)")) {
            lines.MoveFirst();
            lines.MoveLast();
            lines.MoveNext();
            return;
        }
        for (lines.MoveFirst(); !lines.EOF_(); lines.MoveNext()) {
            profit = amount(paid.Value()) - amount(quantity.Value()) * amount(cost.Value());
            lines.Update();
        }
    });
    if (atStart) {
        lines.MoveFirst();
        lines.MovePrevious();
    } else if (!atEnd) {
        lines.setBookmark(kept);
    }
}
